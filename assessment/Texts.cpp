// Compiled with Windows-1251 as the execution character set, so each literal below is stored
// as Windows-1251 bytes; a character that code page lacks fails the build.
#include "Texts.h"

namespace zorq::texts {

// A const at namespace scope is visible to other files only through its extern declaration in
// Texts.h, so a new text needs a line there as well. The spaces at the ends of the pieces are part
// of the wording, since values are joined directly to them.
const std::string_view ProgressOf = " из ";

const std::string_view StartTimeLabel = "Время начала теста";
const std::string_view FinishTimeLabel = "Время окончания парных сравнений";
const std::string_view ElapsedTimeLabel = "Время выполнения парных сравнений";

const std::string_view CannotOpenFile = "Cannot open file ";
const std::string_view ListIndexOutOfBounds = "List index out of bounds ";
// One sentence in pieces: this, the path, RosterCountNames, the count, then RosterTooFew or
// RosterTooMany. Both endings start with a comma, so they follow the number without a space.
const std::string_view RosterCountIn = "В списке ";
const std::string_view RosterCountNames = " фамилий: ";
const std::string_view RosterTooFew = ", а для парных сравнений нужно не меньше двух.";
// The limit of 255 is written out here and again in AdviceTooMany, so the two must change
// together.
const std::string_view RosterTooMany = ", а сравнить за одну оценку можно не больше 255.";
const std::string_view RosterFile = "Файл списка ";
const std::string_view RosterTooLargeTakes = " занимает ";
const std::string_view RosterTooLargeLimit = " байт, а список может занимать не больше ";
// The megabyte is fixed wording while the number before it is a value, so the sentence is right
// only for a limit of 1048576 bytes.
const std::string_view RosterTooLargeBytes = " байт (1 МБ).";
// For a file that carries the UTF-8 mark but has a line that does not decode. RosterUtf8Line
// covers the other case, a file that is UTF-8 but has characters Windows-1251 lacks.
const std::string_view RosterMarkedUtf8Line = " начинается с метки кодировки UTF-8, но строка ";
const std::string_view RosterLineNotUtf8 = " в этой кодировке не читается.";
const std::string_view RosterUtf8Line = " сохранён в кодировке UTF-8, а в строке ";
const std::string_view RosterLineNotInCp1251 = " есть знаки, которых нет в кодировке Windows-1251.";
const std::string_view RosterLine = " строка ";
// Closes the sentence that RosterCountIn, the path, RosterLine and the line number begin.
const std::string_view RosterLineEmpty =
    " пуста или состоит из одних пробелов, а в каждой строке под заголовком должна стоять фамилия.";
const std::string_view RosterFolderMissing = "Нет папки ";
const std::string_view RosterFolderMissingEnd = ", в которой программа ищет список Persons.txt.";
// Unlike AdviceCannotOpen, this has to start with creating the folder, as there is no place for
// the file yet.
const std::string_view AdviceNoRosterFolder =
    "Создайте эту папку, положите в неё файл Persons.txt со списком (первая строка - заголовок, "
    "ниже по одной фамилии в строке) и нажмите Enter ещё раз.";
const std::string_view AdviceCannotOpen =
    "Положите список в этот файл (первая строка - заголовок, ниже по одной фамилии в строке) "
    "и нажмите Enter ещё раз.";
const std::string_view AdviceNoLines =
    "Файл пуст: впишите в первую строку заголовок, ниже по одной фамилии в строке, "
    "сохраните его в кодировке Windows-1251 или UTF-8 и нажмите Enter ещё раз.";
const std::string_view AdviceTooFew =
    "Впишите в файл под строкой заголовка фамилии, по одной в строке, и нажмите Enter ещё раз.";
const std::string_view AdviceTooMany =
    "Разделите список на части не больше чем по 255 фамилий и проведите оценку по каждой части.";

const std::string_view AdviceTooLarge =
    "Проверьте, тот ли это файл: в нём должны быть только заголовок и фамилии, по одной в строке. "
    "Положите на его место файл со списком и нажмите Enter ещё раз.";
const std::string_view AdviceNotUtf8 =
    "Откройте файл в редакторе, исправьте эту строку, сохраните файл в кодировке UTF-8 или "
    "Windows-1251 и нажмите Enter ещё раз.";
// The line number goes between this piece and AdviceNotInCp1251End, which therefore starts with a
// space.
const std::string_view AdviceNotInCp1251Line = "Замените в строке ";
const std::string_view AdviceNotInCp1251End =
    " буквы других алфавитов и особые значки (их нет в кодировке Windows-1251), сохраните файл в "
    "кодировке Windows-1251 или UTF-8 и нажмите Enter ещё раз.";
const std::string_view AdviceEmptyLine = "Удалите пустую строку ";
const std::string_view AdviceEmptyLineEnd =
    " или впишите в неё фамилию, сохраните файл и нажмите Enter ещё раз.";

// RussianReason picks most of these by error code. They start in lower case and have no full stop
// because WithRussian adds the system's text in brackets straight after them.
const std::string_view ReasonNoSuchFile = "нет такого файла или папки";
const std::string_view ReasonPermissionDenied = "нет прав на запись или чтение";
// Also given for file_too_large, not just for a full disk.
const std::string_view ReasonNoSpace = "на диске нет места";
const std::string_view ReasonReadOnly = "диск доступен только для чтения";
const std::string_view ReasonNotAFolder = "на месте папки стоит файл";
// Has no errno value behind it: RussianReason compares with LinkToMissingFolder() before it looks
// at the generic codes.
const std::string_view ReasonLinkToMissingFolder = "на месте папки стоит ссылка на папку, которой нет";
const std::string_view ReasonIsAFolder = "на месте файла стоит папка";
const std::string_view ReasonLinkLoop = "ссылки замкнуты в кольцо";
// Shared by no_such_device, no_such_device_or_address and io_error.
const std::string_view ReasonDeviceGone = "устройство недоступно (извлечено или отключено)";
// The number is appended directly, so error 5 reads "код ошибки 5". It also serves when the
// system's own message is empty.
const std::string_view ReasonCode = "код ошибки ";
// RussianReason has no case that returns this one, as it describes what stands at the path and not
// an error code.
const std::string_view ReasonNotAFile = "на месте файла стоит канал, устройство или сокет";
const std::string_view ReasonBusy = "файл занят другой программой";

// With 12 of 45 done the question is this, 12, ProgressOf, 45 and ResumeAsk. A damaged journal
// adds ResumeKept, the number kept and ResumeDroppedEnd before ResumeAsk.
const std::string_view ResumeFound = "Найдена прерванная оценка: выполнено ";
// Opens the bracket that ResumeDroppedEnd closes, so the two are used together or not at all.
const std::string_view ResumeKept = " (сохранено выборов: ";
const std::string_view ResumeDroppedEnd = "; повреждённый конец журнала пропущен)";
const std::string_view ResumeAsk = ". Продолжить?";
const std::string_view JournalCannotCreate = "Не удалось создать журнал оценки ";
const std::string_view JournalCannotReopen = "Не удалось открыть для продолжения журнал оценки ";
// Ends in a space because a sentence of advice follows it.
const std::string_view JournalUnprotected =
    "Оценку можно продолжать, но выбор, сделанный до сбоя или отключения питания, не сохранится. ";
const std::string_view JournalProtectAdvice =
    "Чтобы оценка была защищена, освободите место на диске или дайте право записи в папку Output "
    "и начните оценку заново через \"О программе\".";
// For the case MakeOutputFolder reports as LinkToMissingFolder(), where freeing space or granting
// rights would not help.
const std::string_view JournalProtectAdviceLink =
    "Чтобы оценка была защищена, удалите ссылку Output или создайте папку, на которую она указывает, "
    "и начните оценку заново через \"О программе\".";
const std::string_view JournalCannotSetAside = "Не удалось отложить журнал прерванной оценки ";
// Names the Output folder literally, as both pieces of protection advice do, so renaming that
// folder means editing all three.
const std::string_view JournalStaysOffered =
    "Журнал остался на месте, и при следующем запуске эта оценка будет предложена снова. "
    "Если продолжать её не нужно, перенесите этот файл из папки Output вручную.";
const std::string_view FolderInUse = "В папке ";
// The last sentence announces that the program will close, so the text suits only a caller that
// ends the program afterwards.
const std::string_view FolderInUseAdvice =
    " уже идёт оценка в другой запущенной программе ZORQ.Pair. Закройте ту программу "
    "или запустите эту из другой папки. Программа будет закрыта.";

}  // namespace zorq::texts
