// Compiled with Windows-1251 as the execution character set, so each literal below is stored
// as Windows-1251 bytes; a character that code page lacks fails the build.
#include "Texts.h"

namespace zorq::texts {

const std::string_view ProgressOf = " из ";

const std::string_view StartTimeLabel = "Время начала теста";
const std::string_view FinishTimeLabel = "Время окончания парных сравнений";
const std::string_view ElapsedTimeLabel = "Время выполнения парных сравнений";

const std::string_view CannotOpenFile = "Cannot open file ";
const std::string_view ListIndexOutOfBounds = "List index out of bounds ";
const std::string_view RosterCountIn = "В списке ";
const std::string_view RosterCountNames = " фамилий: ";
const std::string_view RosterTooFew = ", а для парных сравнений нужно не меньше двух.";
const std::string_view RosterTooMany = ", а сравнить за одну оценку можно не больше 255.";
const std::string_view AdviceCannotOpen =
    "Положите список в этот файл (первая строка - заголовок, ниже по одной фамилии в строке) "
    "и нажмите Enter ещё раз.";
const std::string_view AdviceNoLines =
    "Файл пуст: впишите в первую строку заголовок, ниже по одной фамилии в строке, "
    "сохраните его в кодировке Windows-1251 и нажмите Enter ещё раз.";
const std::string_view AdviceTooFew =
    "Впишите в файл под строкой заголовка фамилии, по одной в строке, и нажмите Enter ещё раз.";
const std::string_view AdviceTooMany =
    "Разделите список на части не больше чем по 255 фамилий и проведите оценку по каждой части.";

const std::string_view ReasonNoSuchFile = "нет такого файла или папки";
const std::string_view ReasonPermissionDenied = "нет прав на запись или чтение";
const std::string_view ReasonNoSpace = "на диске нет места";
const std::string_view ReasonReadOnly = "диск доступен только для чтения";
const std::string_view ReasonNotAFolder = "на месте папки стоит файл";
const std::string_view ReasonIsAFolder = "на месте файла стоит папка";
const std::string_view ReasonDeviceGone = "устройство недоступно (извлечено или отключено)";

}  // namespace zorq::texts
