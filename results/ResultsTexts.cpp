/*
 * Holds the Russian wording of zorq-results and the few functions that put a report's bytes into
 * it. The constants are UTF-8 views of string literals; many are halves of a sentence whose
 * spaces, brackets and colons are fitted to a value the caller puts between them, so an edit to
 * one half has to be read together with the other. Bytes of a report arrive in Windows-1251 and go
 * through Printable, which converts them and makes control characters visible; Quoted wraps that
 * result, and DescribeProblem builds its error lines from Quoted. The nested namespaces page and
 * window keep the wording of the HTML report and of the windowed run apart from that of the
 * command line.
 */
#include "ResultsTexts.h"

#include <algorithm>
#include <cstdio>


namespace zorq::results::texts {

namespace {

// The help around the options that differ from one build to another.
const std::string_view HelpStart =
    "zorq-results: чтение и анализ результатов ZORQ.Pair (файлов Output/ZORQ-*.txt)\n"
    "\n"
    "  zorq-results read ФАЙЛ\n"
    "      расшифровать результат и вывести отчёт как есть (UTF-8); журнал прерванной\n"
    "      оценки (Output/.ZORQ-*.journal, .abandoned) - как неполный отчёт\n"
    "  zorq-results report ФАЙЛ|ПАПКА... [-o ОТЧЁТ.html] [--drop-random]\n"
    "      отчёт для тех, кто решает: одна страница HTML (общий порядок, согласие\n"
    "      экспертов, карта пар, каждый эксперт); без -o - ZORQ-отчёт-ДАТА-ВРЕМЯ.html\n"
    "      в текущей папке\n"
    "  zorq-results ПАПКА\n"
    "      отчёт по папке в неё саму, открытый в браузере (так программа получает\n"
    "      папку, перетащенную на неё)\n"
    "  zorq-results summary ФАЙЛ|ПАПКА... [параметры]\n"
    "      для каждого эксперта и для всех вместе: таблица лиц, победы, ранги,\n"
    "      циклические тройки, согласованность, вероятность случайного выбора;\n"
    "      для нескольких экспертов ещё коэффициент согласия и шкала Брэдли - Терри.\n"
    "      Папка означает все её файлы ZORQ-*.txt.\n"
    "\n"
    "Параметры summary:\n"
    "  --drop-random     не брать в общий анализ экспертов, не отличимых от случайного выбора\n"
    "                    (при 5 лицах и меньше не отличить никого, и такие эксперты остаются).\n"
    "                    Отбор экспертов по проверке делает p согласия слишком малым: пять\n"
    "                    последовательных экспертов без общего порядка и пять случайных\n"
    "                    «согласны» при p < 0.05 в 7.1 % (8 лиц) и 8.6 % (12 лиц) случаев без\n"
    "                    параметра и в 13.0 % и 15.7 % с ним. Параметр - чтобы посмотреть,\n"
    "                    а не для вывода.\n"
    "  --drop КОД        не брать в общий анализ эксперта с этим кодом (можно повторять)\n"
    "  --csv ФАЙЛ        те же цифры в CSV (UTF-8, RFC 4180) для программ\n"
    "  --csv-excel ФАЙЛ  те же цифры в CSV для Excel с русскими настройками: открывается\n"
    "                    двойным щелчком (UTF-8 с меткой, поля через \";\", десятичная запятая)\n"
    "  --json ФАЙЛ       те же цифры в JSON\n";
// Contains bare percent signs ("%APPDATA%", "5 %"), so this text may be appended or streamed but
// not passed as a printf format. The 2.8 - 3.1 follows from the line before it: 1.96 errors of a
// difference, each 1.4 to 1.6 times a person's error, give 1.96 * 1.4 = 2.7 to 1.96 * 1.6 = 3.1.
// ScaleReading repeats the 1.4 - 1.6 and has to change with it.
const std::string_view HelpEnd =
    "Общие параметры:\n"
    "  --key-file ФАЙЛ   файл ключа рабочих мест (одна строка, 16 символов Windows-1251,\n"
    "                    в UTF-8 или в Windows-1251; читать его может только владелец);\n"
    "                    без него - файл ключа аналитика ~/.config/zorq-pair/report-key\n"
    "                    ($XDG_CONFIG_HOME/zorq-pair/report-key; в Windows\n"
    "                    %APPDATA%\\zorq-pair\\report-key). Ключ не пишется в командной строке.\n"
    "  --help            эта справка\n"
    "  --version         версия программы\n"
    "\n"
    "Шкала общего анализа: модель Брэдли - Терри с поправкой Ферта (штраф Джеффриса, как\n"
    "BTm(..., br = TRUE) в R), конечная и для лица, выигравшего или проигравшего все\n"
    "сравнения (такие лица помечены «на поправке»); начало отсчёта - среднее лиц (0).\n"
    "Разница шкал d двух лиц: первого предпочтут с вероятностью 1 / (1 + e^-d). Ошибка\n"
    "разницы в 1.4 - 1.6 раза больше ошибки лица, и разница надёжна при 5 %, когда она\n"
    "больше примерно 2.8 - 3.1 ошибки лица; таблица пишет это для каждого лица и\n"
    "следующего ниже, по ковариации двух оценок.\n"
    "\n"
    "Код выхода: 0 - все файлы прочитаны, 1 - какой-то файл не прочитан или не записан\n"
    "(остальные обработаны, каждая ошибка названа с именем файла), 2 - ошибка в командной\n"
    "строке, в файле ключа или в пути для записи (ничего не прочитано). Копия результата,\n"
    "конфликт двух результатов одной оценки и другой список лиц названы, но прочитанный\n"
    "файл кода 1 не даёт.\n"
    "\n"
    "Что проверяется: буквы файла, метки отчёта, число лиц и пар, цифры выборов и концы\n"
    "строк. Так находятся обрезанный или испорченный файл и чужой ключ, но не намеренная\n"
    "правка: контрольной суммы в отчёте нет, и замена последних букв файла незаметно\n"
    "меняет последние выборы.\n";

}  // namespace

// Puts the lines that depend on the build between the two fixed halves. HelpStart ends inside the
// list of summary options and HelpEnd opens the common ones, so what is added here continues the
// summary list. Descriptions start after 20 characters, counted as characters and not as bytes,
// since a Cyrillic letter takes two bytes in UTF-8: "  --xlsx ФАЙЛ" is 13 characters and gets 7
// spaces, "  --chart ФАЙЛ" is 14 and gets 6.
std::string Help(bool workbooks, bool svgCharts) {
  std::string help(HelpStart);
  if (workbooks) help += "  --xlsx ФАЙЛ       книга Excel: сводка, лист на эксперта, лист общего анализа\n";
  // The conditional binds tighter than +=, so exactly one of the two lines is added. A chart line
  // is present in either build; what differs is whether .svg is offered, which has to agree with
  // the choice between ChartNeedsSvgOrPng and ChartNeedsPng.
  help += svgCharts ? "  --chart ФАЙЛ      диаграмма .svg или .png: победы одного эксперта или общая шкала\n"
                    : "  --chart ФАЙЛ      диаграмма .png: победы одного эксперта или общая шкала\n";
  return help += HelpEnd;
}

const std::string_view UsageHint = "Справка: zorq-results --help";

const std::string_view NoCommand = "не указана команда (report, summary или read)";
// A text ending in ": " is completed by the offending word straight after it, so the trailing
// space is part of the message. Those without it, such as NoCommand, stand as they are.
const std::string_view UnknownCommand = "неизвестная команда: ";
const std::string_view UnknownOption = "неизвестный параметр: ";
const std::string_view KeyOnCommandLine =
    "ключ не принимается в командной строке (его видят другие пользователи и история команд): "
    "запишите его в файл и укажите --key-file ФАЙЛ";
const std::string_view OptionNeedsFile = "после параметра нужно имя файла: ";
const std::string_view ReadTakesOneFile = "read читает ровно один файл";
const std::string_view SummaryNeedsFiles = "summary нужен хотя бы один файл или папка";
const std::string_view ChartNeedsSvgOrPng = "диаграмма пишется в файл .svg или .png: ";
const std::string_view ChartNeedsPng = "эта сборка рисует диаграммы только в .png: ";
// The counterpart of Help(false, ...), which leaves --xlsx out of the help: a user who gives the
// option anyway is pointed to --csv-excel, which needs no workbook support.
const std::string_view NoWorkbooks = "эта сборка не пишет книги Excel (--xlsx); возьмите --csv-excel: CSV, который Excel открывает двойным щелчком";
const std::string_view OptionOnlyForSummary = "параметр есть только у summary: ";
const std::string_view DropNeedsCode = "после параметра --drop нужен код эксперта (как в строке «Эксперт:» сводки)";
const std::string_view OptionOnlyForReport = "параметр есть только у report: ";
const std::string_view ReportNeedsFiles = "report нужен хотя бы один файл или папка";
const std::string_view ReportWritten = "Отчёт записан: ";

// Carries no punctuation because CannotReadLine supplies it: Located puts "PATH: " before it and
// ": " with the reason follows, which gives "PATH: не читается: REASON". NoResultsInFolder and
// NoSuchPath go through Located too, but end the line themselves.
const std::string_view CannotRead = "не читается";
const std::string_view NoResultsInFolder = "в папке нет файлов ZORQ-*.txt; укажите папку Output с результатами";
const std::string_view NoSuchPath = "нет такого файла или папки";
const std::string_view CannotWrite = "не записывается";
// Says that no result has been read yet, so it is true only in a message given before the first
// input is opened. WorkbookFailed makes no such promise and suits a failure at the end of the run.
const std::string_view CannotWriteAdvice =
    "Укажите файл в папке, куда можно писать; ни один результат ещё не прочитан.";
const std::string_view WorkbookFailed =
    "книга не записалась целиком: проверьте, что в папке есть место и права на запись";
const std::string_view KeyFileUnreadable = "файл ключа не читается";
const std::string_view KeyFileNotCp1251 = "в ключе есть символ, которого нет в Windows-1251";
const std::string_view KeyFileControl = "в ключе есть управляющий символ или вторая строка";
// The length is counted in bytes of Windows-1251, where a character is one byte. A key file saved
// in UTF-8 can hold more than 16 bytes and still have the right length, so the number put after
// this text must be the length after conversion.
const std::string_view KeyFileWrongLength = "ключ должен занимать 16 байт Windows-1251, а занимает ";
const std::string_view KeyFileTooLarge = "это не файл ключа: ключ занимает одну строку, а в файле байт: ";
const std::string_view KeyFileAdvice =
    "Запишите в файл одной строкой те 16 символов, с которыми собрана программа оценки.";
// Opens a bracket that this text does not close: the file's permissions come next, and whoever
// builds the line adds the closing one.
const std::string_view KeyFileOpen = "файл ключа могут читать другие пользователи (права ";
const std::string_view KeyFileOpenAdvice =
    "С ключом читается любой результат: оставьте файл только себе и повторите команду: ";
const std::string_view NoKeyFile = "нет файла ключа";
const std::string_view NoKeyFileAdvice =
    "Запишите в этот файл одной строкой ключ рабочих мест: те 16 символов Windows-1251, с которыми "
    "собрана программа оценки (в UTF-8 или в Windows-1251)";
const std::string_view NoKeyFileOwnerOnly = ", и оставьте файл только себе: ";
const std::string_view NoKeyFileAdviceEnd = ". Другой файл ключа указывается параметром --key-file ФАЙЛ.";
const std::string_view NoConfigFolder =
    "не найдена папка настроек пользователя для файла ключа (не заданы переменные окружения "
    "XDG_CONFIG_HOME и HOME, в Windows - APPDATA): укажите файл ключа параметром --key-file ФАЙЛ";
// A full sentence with a capital letter, because ReportProblemLine puts ". " between the problem
// and this advice. The descriptions from DescribeProblem therefore end without a full stop; one
// added there would show twice.
const std::string_view ReportAdvice =
    "Проверьте, что ключ тот же, с которым собрана программа оценки, или возьмите файл заново "
    "с рабочего места.";
// The number of completed pairs goes between this and JournalPartialEnd, which brings its own
// leading space. JournalDroppedEnd and JournalDroppedEndBytes work the same way around a byte
// count, the first opening the bracket and the second closing it.
const std::string_view JournalPartial = "Неполный отчёт, журнал прерванной оценки: выполнено ";
const std::string_view JournalPartialEnd =
    " пар. Времени окончания, списка лиц и остальных выборов в журнале нет.";
const std::string_view JournalDroppedEnd =
    "Повреждённый конец журнала пропущен (байтов после последнего целого выбора: ";
const std::string_view JournalDroppedEndBytes = "); ниже сохранённые выборы до него.";
const std::string_view JournalAdvice =
    "Проверьте, что ключ тот же, с которым собрана программа оценки, или возьмите журнал заново "
    "с рабочего места.";
const std::string_view RosterDiffers = "список лиц не тот, что у остальных экспертов, в позиции ";
const std::string_view RosterDiffersAdvice =
    "Файл не вошёл в общий анализ; анализируйте его отдельно или с экспертами того же списка.";
const std::string_view NoName = "(нет)";
const std::string_view Here = " здесь, ";
const std::string_view InFile = " в ";
// ReadWholeFile joins this, the file's size, StoredFileLimit and MaxStoredFileBytes into one
// sentence. Both numbers are in bytes; the unit is named once, here, so the limit has to stay in
// the same unit.
const std::string_view StoredFileTooLarge = "это не результат и не журнал: в файле байт ";
const std::string_view StoredFileLimit = ", а они не бывают больше ";
const std::string_view JournalInSummary =
    "это журнал прерванной оценки, а не результат; в сводку он не входит, а прочитать его можно "
    "командой zorq-results read ";
const std::string_view DropMatchesNobody =
    "ни у одного прочитанного эксперта нет такого кода; проверьте код в строке «Эксперт:» сводки";
// Unlike a conflict, a copy costs nothing: the same report word for word is counted once, so one
// of the files stays in the analysis. Where the choices differ, ConflictLeftOut says that neither
// file is used, since nothing in them tells which is the real one.
const std::string_view CopyOf = "копия результата ";
const std::string_view CopyLeftOut =
    ": не учтена (тот же отчёт слово в слово; каждая оценка считается один раз)";
// One sentence in four pieces around three values: the expert, the start of the evaluation and the
// other file. The bracket opened at the end of ConflictStart is closed at the beginning of
// ConflictIn.
const std::string_view ConflictWith = "тот же эксперт ";
const std::string_view ConflictStart = " с тем же началом оценки (";
const std::string_view ConflictIn = "), что в ";
const std::string_view ConflictLeftOut =
    ", но выборы другие: ни один из двух файлов не вошёл в общий анализ. Выясните, какой из них "
    "настоящий, и уберите другой из папки.";
const std::string_view ChangedWhileRead =
    "файл изменился, пока шла сводка, и общий анализ не сделан; повторите сводку";
const std::string_view NoChartData = "диаграмма не построена: нет ни одного эксперта и нет общего анализа";

const std::string_view File = "Файл";
const std::string_view Expert = "Эксперт";
const std::string_view Date = "Дата";
const std::string_view Persons = "Лиц";
const std::string_view Pairs = "Пар";
const std::string_view SecondsPerPair = "Секунд на пару";
const std::string_view Position = "№";
const std::string_view Name = "Фамилия";
const std::string_view Wins = "Побед";
const std::string_view Rank = "Ранг";
const std::string_view Scale = "Шкала";
const std::string_view ScaleError = "Ошибка";
const std::string_view CircularTriads = "Циклических троек";
const std::string_view MaxCircularTriads = "Наибольшее возможное число";
const std::string_view ExpectedCircularTriads = "Ожидается при случайном выборе";
const std::string_view Consistency = "Согласованность (дзета)";
const std::string_view PValue = "Вероятность при случайном выборе (p)";
const std::string_view Exact = "точно";
const std::string_view ChiSquareApproximation = "по хи-квадрат";
const std::string_view RandomMark = "не отличим от случайного выбора";
// With N persons there are N(N-1)/2 pairs, and N! of the 2^(N(N-1)/2) possible sets of choices
// have no circular triad, so p cannot go below that share. For N = 5 it is 120 / 1024 = 0.117,
// above 0.05 even for a perfectly consistent expert; for N = 6 it is 720 / 32768 = 0.022. Hence
// the limit of 5 persons named in ReadsUndecidable and in the help.
const std::string_view UndecidableMark = "не оценить (наименьшее возможное p при N = ";
// Ends in ": " for the text output; Label in Output.h gives such a text without that ending, for
// places where it serves as a name.
const std::string_view LeftShare = "Доля выборов левого лица: ";
const std::string_view Of = " из ";
// Ends in "p " with no sign, because ProbabilityIs supplies "= ..." or "< 1e-300" after it. The
// verdicts ReadsConsistent, ReadsRandom, ReadsAgreement and ReadsNoAgreement end alike; an "="
// written into one of them would be doubled or contradict the "<".
const std::string_view SidesPValue = "; при выборе без предпочтения стороны p ";
const std::string_view AlwaysLeft = "выбирал(а) почти всегда левого";
const std::string_view AlwaysRight = "выбирал(а) почти всегда правого";
const std::string_view OneSidedColumn = "Почти всегда одна сторона";
const std::string_view DroppedByColumn = "Не взят(а) в общий анализ параметром";
const std::string_view OneSidedExperts = "Экспертов, выбиравших почти всегда одну сторону: ";
const std::string_view OneSidedExpertsEnd = " (они в анализе; не брать эксперта: --drop КОД)";
const std::string_view AgreementExact = "точно";
const std::string_view AgreementBinomial = "точно, биномиальный критерий";
const std::string_view AgreementChiSquare = "по хи-квадрат с поправкой на непрерывность";
const std::string_view ScaleCorrected = "На поправке";
const std::string_view NextDown = "Ниже (№)";
const std::string_view NextDownSure = "Разница надёжна (5 %)";
const std::string_view Yes = "да";
const std::string_view No = "нет";
const std::string_view ScaleReading =
    "Шкала: логарифм силы по Брэдли - Терри с поправкой Ферта, среднее лиц 0; при разнице d первого "
    "из двух лиц предпочтут с вероятностью 1 / (1 + e^-d). «На поправке»: лицо выиграло или проиграло "
    "все сравнения (или так отделено от большинства), без поправки его оценка была бы бесконечной. "
    "Надёжность разницы со следующим ниже - по ковариации двух оценок: ошибка разницы в 1.4 - 1.6 раза "
    "больше ошибки лица.";
const std::string_view RandomFlag = "Случайный выбор";
const std::string_view Verdict = "Вывод";
const std::string_view SummarySheet = "Сводка";
const std::string_view Figure = "Показатель";
const std::string_view Value = "Значение";
const std::string_view ExpertsRead = "Экспертов прочитано";
const std::string_view ExpertsRandom = "Из них не отличимы от случайного выбора";
const std::string_view JointExperts = "Экспертов в общем анализе";
const std::string_view LeftOutOfJoint = "Не вошли в общий анализ";
const std::string_view Joint = "Общий анализ";
const std::string_view Experts = "Экспертов";
const std::string_view ExpertsSheet = "Эксперты";
const std::string_view ExpertName = "Имя эксперта";
const std::string_view Agreement = "Коэффициент согласия Кендалла (u)";
const std::string_view ChiSquare = "Хи-квадрат";
const std::string_view DegreesOfFreedom = "Степеней свободы";
// The same word as No but for another case: No answers a yes-or-no flag, this one stands for a
// missing value. They are separate constants so that either can be reworded alone.
const std::string_view Unknown = "нет";
const std::string_view Dropped = "Не взяты в общий анализ: ";
const std::string_view NoJointForOne = "Общий анализ нужен хотя бы для двух экспертов с одним списком лиц.";
const std::string_view Summary = "Прочитано файлов: ";

const std::string_view ReadsConsistent =
    "Вывод: эксперт выбирал последовательно: при случайном выборе так мало циклических троек "
    "бывает с вероятностью p ";
const std::string_view ReadsRandom =
    "Вывод: выбор не отличим от случайного: при случайном выборе столько циклических троек или "
    "меньше бывает с вероятностью p ";
const std::string_view ReadsUndecidable =
    "Вывод: не оценить: при N <= 5 даже последовательный выбор не отличим от случайного.";
const std::string_view ReadsAgreement =
    "Вывод: эксперты согласны между собой больше, чем при случайном выборе: такое согласие "
    "случайно бывает с вероятностью p ";
const std::string_view ReadsNoAgreement =
    "Вывод: согласие экспертов не отличимо от случайного: такое согласие случайно бывает с "
    "вероятностью p ";
const std::string_view ChartWinsTitle = "Победы в парах: ";
const std::string_view ChartWinsAxis = "число побед";
const std::string_view ChartScaleTitle = "Шкала Брэдли - Терри, экспертов: ";
const std::string_view ChartScaleAxis = "шкала (логарифм силы) и её стандартная ошибка";

namespace {

// Control characters are the same single bytes in Windows-1251 and in UTF-8.
std::string EscapeControls(std::string utf8) {
  // The cast matters where char is signed: the bytes of a Cyrillic letter in UTF-8 are 0x80 and
  // above, would compare as negative numbers and so count as below 0x20. "Я" (0xD0 0xAF) would
  // then come out as two escapes instead of a letter.
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  // Text without control characters, the empty string included, is handed back unchanged and
  // without a second string being built.
  if (std::none_of(utf8.begin(), utf8.end(), control)) return utf8;
  std::string shown;
  for (const char c : utf8) {
    // Copying byte by byte does not split a letter: each byte of a multi-byte UTF-8 character is
    // 0x80 or above, so none of them is taken for a control character.
    if (!control(c)) {
      shown += c;
      continue;
    }
    // An escape is four characters and the terminating zero, so 8 bytes are enough: a tab becomes
    // \x09, a delete \x7F. A backslash already in the text stays as it is, so the result is meant
    // for showing and not for turning back into bytes.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    shown += escaped;
  }
  return shown;
}

}  // namespace

// Takes Windows-1251 and returns UTF-8, so its result must not be passed through it again. With
// the controls escaped, a line feed or an ESC byte in a name appears as \x0A or \x1B instead of
// breaking the line or steering the terminal.
std::string Printable(std::string_view bytes, const CodePage& codePage) {
  return EscapeControls(codePage.Cp1251ToUtf8(bytes));
}

// Makes one word for a POSIX shell. Inside single quotes nothing is special except the quote
// itself, so spaces, $ and backslashes need no treatment, and an empty text still gives a word of
// its own, ''.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // A single quote cannot be escaped inside single quotes: the quoted part is closed, an
      // escaped quote added and a new part opened. "it's" becomes 'it'\''s', which the shell joins
      // back into one word.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Gives one text for each line in the same order, empty lines included, so an index into `lines`
// is valid for the result. `printable` chooses the form with control characters escaped; without
// it they are kept as converted.
std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines, const CodePage& codePage, bool printable) {
  std::vector<std::string> converted;
  converted.reserve(lines.size());
  for (const std::string& line : lines) {
    converted.push_back(printable ? Printable(line, codePage) : codePage.Cp1251ToUtf8(line));
  }
  return converted;
}

// The guillemets mark where the found bytes begin and end, so leading or trailing spaces can be
// seen and an empty find shows as «». They are UTF-8 literals, hence added after the conversion.
std::string Quoted(std::string_view bytes, const CodePage& codePage) {
  return "«" + Printable(bytes, codePage) + "»";
}

// NotLetters and OddLetters are faults of the stored letters themselves, so they return at once
// and do not blame the key. The other kinds concern the decoded text, which a wrong key garbles
// just as damage does; they fill `what` and share the lead-in at the end. Position has two
// meanings: for NotLetters and BadChoice a zero-based index, shown with 1 added (0 reads as place
// 1); for OddLetters, TooFewChoices and ExtraBytes a count, shown as it is. Line is printed
// unchanged, so it must already count from 1.
std::string DescribeProblem(const analysis::ReportProblem& p, const CodePage& codePage) {
  using Kind = analysis::ReportProblem::Kind;
  const std::string line = std::to_string(p.Line);
  const std::string found = Quoted(p.Found, codePage);
  std::string what;
  switch (p.What) {
    case Kind::NotLetters:
      return "это не зашифрованный результат: на месте " + std::to_string(p.Position + 1) + " стоит " + found +
             ", а результат состоит только из букв a-p";
    case Kind::OddLetters:
      return "файл повреждён или обрезан: в нём нечётное число букв (" + std::to_string(p.Position) + ")";
    case Kind::MissingLine:
      what = "текст обрывается в строке " + line + " (" + found + ")";
      break;
    case Kind::BareLineFeed:
      what = "строка " + line + " " + found + " кончается переводом строки LF без CR";
      break;
    case Kind::BareCarriageReturn:
      what = "в строке " + line + " " + found + " стоит CR без LF";
      break;
    case Kind::WrongLabel:
      // Here Expected is a label in Windows-1251 and needs Quoted like the found bytes. In the
      // other kinds that use it, it stands for a number and is inserted directly.
      what = "в строке " + line + " стоит " + found + ", а должно быть " + Quoted(p.Expected, codePage);
      break;
    case Kind::BadPersonCount:
      what = "в строке " + line + " должно быть число лиц от 2 до 255, а стоит " + found;
      break;
    case Kind::BadPairCount:
      what = "в строке " + line + " должно быть число пар " + p.Expected + ", а стоит " + found;
      break;
    case Kind::ExtraLines:
      what = "после " + p.Expected + " фамилий идут ещё строки (" + found + "): число лиц меньше списка";
      break;
    case Kind::BadChoice:
      what = "в строке выборов (" + line + ") на месте " + std::to_string(p.Position + 1) + " стоит " + found +
             ", а должны быть только цифры 0 и 1";
      break;
    case Kind::TooFewChoices:
      what = "в строке выборов (" + line + ") " + std::to_string(p.Position) + " цифр из " + p.Expected +
             ": текст обрезан";
      break;
    case Kind::ExtraBytes:
      what = "после " + std::to_string(p.Position) + " цифр выбора стоят лишние байты " + found;
      break;
  }
  // Reached by each case that ends in a break. The switch has no default, so a Kind added later
  // without a case here would give this lead-in with nothing after it.
  return "неверный ключ или файл повреждён: " + what;
}

// Needs no code page, because it shows no bytes from the journal, only a position. The key is
// suspected in WrongHeader alone: the plain header and the check of the letters do not depend on
// it.
std::string DescribeJournalProblem(const JournalProblem& problem) {
  using Kind = JournalProblem::Kind;
  switch (problem.What) {
    case Kind::NotAJournal: return "журнал другой версии программы оценки";
    case Kind::BadPlainHeader: return "журнал повреждён: его открытый заголовок не такой, как пишет программа";
    case Kind::NotLetters:
      return "журнал повреждён: знак не из букв a-p в позиции " + std::to_string(problem.Position + 1);
    case Kind::HeaderCut: return "журнал обрывается раньше конца заголовка отчёта";
    case Kind::WrongHeader: return "неверный ключ или журнал повреждён: заголовок отчёта не читается";
  }
  // Not reached for the kinds listed above, each of which returns; it gives the function a defined
  // result for any other value of the enumeration.
  return {};
}

}  // namespace zorq::results::texts

namespace zorq::results::texts::page {
// Several names here, such as Persons, Of, Pairs, Experts and Agreement, also exist in the
// enclosing namespace with other wording. Inside page the unqualified name means the one declared
// here: Persons is "Лиц в списке: ", while texts::Persons is the column head "Лиц".
const std::string_view Title = "ZORQ.Pair: результаты оценки";
const std::string_view Persons = "Лиц в списке: ";
const std::string_view DateSpan = "Даты оценки: ";
const std::string_view FilesRead = "Прочитано файлов: ";
const std::string_view Of = " из ";
const std::string_view ExpertsCounted = "Экспертов в общем анализе: ";
const std::string_view LeftOut = "Не вошли в общий анализ: ";
const std::string_view LeftOutOtherRoster = "другой список лиц: ";
const std::string_view LeftOutRandom = "не отличимы от случайного выбора (--drop-random): ";
const std::string_view LeftOutDropped = "исключены аналитиком (--drop): ";
const std::string_view NoneLeftOut = "не вошедших нет";
const std::string_view Problems = "Файлы не прочитаны или не вошли в анализ: ";
const std::string_view NoProblems = "Все файлы прочитаны.";
const std::string_view Ranking = "Общий порядок";
const std::string_view Place = "Место";
const std::string_view ScaleWithError = "Шкала Брэдли - Терри и её ошибка";
const std::string_view WinsOfAll = "Побед у всех экспертов";
const std::string_view SortHint = "Столбцы «Фамилия» и «Шкала» сортируются щелчком по заголовку.";
// Word for word the same as texts::NoJointForOne, so the page and the terminal give the same
// reason; a change to one belongs in the other.
const std::string_view NoJoint = "Общий анализ нужен хотя бы для двух экспертов с одним списком лиц.";
const std::string_view Agreement = "Согласие экспертов";
// The first three verdicts differ in how far the joint order may be relied on, but each takes for
// granted that there is agreement. AgreementNone is for agreement no greater than chance would
// give, the case ReadsNoAgreement covers in the text output.
const std::string_view AgreementStrong =
    "Эксперты видят этих лиц во многом одинаково: общему порядку можно доверять.";
const std::string_view AgreementModerate =
    "Эксперты в целом согласны, но заметно расходятся в части пар: общий порядок верен в главном, "
    "соседние места не бесспорны.";
const std::string_view AgreementWeak =
    "Согласие есть, но слабое: общий порядок отражает лишь общую тенденцию, и на места в нём "
    "не стоит опираться по отдельности.";
const std::string_view AgreementNone =
    "Эксперты не согласны между собой больше, чем при случайном выборе: общий порядок ничего "
    "надёжного не говорит, сначала стоит понять, почему эксперты расходятся.";
const std::string_view Test = "Проверка: ";
const std::string_view Pairs = "Пары";
// Describes how the map is drawn, so it has to change with the colours or the axes. A cell holds
// the share of experts who preferred the row's person; with rows and columns both in the joint
// order, the row's person ranks higher above the diagonal, where a large share, orange, is what
// the order predicts.
const std::string_view PairsLead =
    "Доля экспертов, предпочевших лицо строки лицу столбца; строки и столбцы в общем порядке. "
    "Над диагональю должно быть оранжевое, под ней синее: синее над диагональю и оранжевое под "
    "ней - это пары, в которых эксперты выбирали не по общему порядку или разошлись. "
    "Доля и места пары - при наведении.";
const std::string_view PairsLegendLow = "никто не предпочёл";
const std::string_view PairsLegendHigh = "все предпочли";
const std::string_view Experts = "Эксперты";
const std::string_view ExpertTimes = "Начало - конец (длительность)";
const std::string_view ExpertWins = "Победы эксперта, лица в общем порядке";
const std::string_view ExpertOrder = "Порядок эксперта рядом с общим";
const std::string_view ExpertOrderLegend =
    "слева место в общем порядке, справа - по победам эксперта; тёмные линии - большие расхождения";
const std::string_view OtherRoster = "Список лиц не тот, что в общем анализе: эксперт показан сам по себе.";
const std::string_view HowToRead = "Как читать этот отчёт";
// Each pair is a term and its explanation, in the order of the list. The vector is built on the
// first call, which the language makes safe against simultaneous calls, and lives to the end of
// the program, so the reference can be kept. The terms are typed out rather than taken from the
// constants: renaming ScaleCorrected, NextDownSure or Consistency means renaming them here too.
const std::vector<std::pair<std::string_view, std::string_view>>& HowToReadItems() {
  // The figure of 73 in 100 is the scale's formula at d = 1: 1 / (1 + e^-1) = 1 / 1.368 = 0.731.
  // Decimals are written with a comma here, while the command-line help uses a point.
  static const std::vector<std::pair<std::string_view, std::string_view>> items = {
      {"Шкала Брэдли - Терри",
       "сила лица по всем выборам всех экспертов, в логарифмах, с поправкой Ферта, в среднем 0. "
       "Разность 1 значит, что лицо выше предпочитают нижнему примерно в 73 случаях из 100; черта - "
       "стандартная ошибка."},
      {"Разница надёжна (5 %)",
       "разница со следующим лицом ниже больше, чем могла бы дать случайность выборов (больше 1,96 её "
       "ошибки); где отметки нет, два соседних места могли бы поменяться."},
      {"На поправке",
       "лицо выиграло или проиграло все сравнения (или так отделено от остальных): его оценка держится "
       "на поправке, и место надёжнее самого числа."},
      {"Побед", "в скольких парах лицо выбрали; у всех экспертов - сумма по экспертам."},
      {"Коэффициент согласия Кендалла (u)",
       "1 - все эксперты выбрали в каждой паре одно и то же, около 0 - как при случайном выборе; p - "
       "вероятность такого согласия у экспертов, выбирающих наугад."},
      {"Циклические тройки (d)",
       "тройки лиц, в которых эксперт предпочёл первого второму, второго третьему и третьего первому; "
       "чем их меньше, тем последовательнее выбор."},
      {"Согласованность (дзета)", "1 - ни одной циклической тройки, 0 - их столько, сколько может быть."},
      {"Вероятность при случайном выборе (p)",
       "как часто выбор наугад даёт столько циклических троек или меньше. При p от 0,05 выбор эксперта "
       "не отличим от случайного; при 5 лицах и меньше этого не оценить."},
      {"Доля выборов левого лица",
       "эксперт, выбиравший почти всегда левого (или правого), скорее нажимал одну клавишу, чем сравнивал."},
      {"Секунд на пару", "время оценки, делённое на число пар: очень малое говорит о небрежном выборе."},
  };
  return items;
}
// Something is meant to stand between this and MadeAt: this text ends in a space, and MadeAt
// starts with the comma that follows.
const std::string_view MadeBy = "zorq-results ";
const std::string_view MadeAt = ", отчёт составлен ";
}  // namespace zorq::results::texts::page

namespace zorq::results::texts::window {
const std::string_view Title = "ZORQ.Pair: отчёт по результатам";
const std::string_view ChooseKey = "Выберите файл ключа аналитика в следующем окне.";
const std::string_view KeyDialog = "Файл ключа аналитика";
// Tells the user to drop the folder again, because without a key the run ends with no report.
// BrowserNotOpened is the milder case: the report is already on disk, and the text ends in ": " so
// that its path can follow.
const std::string_view NoKeyChosen = "Файл ключа не выбран: отчёт не составлен. Перетащите папку на программу снова.";
const std::string_view BrowserNotOpened =
    "Отчёт записан, но браузер не открылся; откройте файл сами: ";
}  // namespace zorq::results::texts::window
