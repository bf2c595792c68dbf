#include <gtest/gtest.h>

#include <cerrno>

#include "Cp1251.h"
#include "SystemReason.h"

namespace zorq {
namespace {

using test::Cp1251;

TEST(SystemReason, CommonReasonsReadInRussianWithTheSystemsTextInBrackets) {
  struct Case {
    int error;
    const char* russian;
  };
  const Case cases[] = {
      {ENOENT, "нет такого файла или папки"},
      {EACCES, "нет прав на запись или чтение"},
      {EPERM, "нет прав на запись или чтение"},
      {ENOSPC, "на диске нет места"},
      {EROFS, "диск доступен только для чтения"},
      {ENOTDIR, "на месте папки стоит файл"},
      {EISDIR, "на месте файла стоит папка"},
      {ELOOP, "ссылки замкнуты в кольцо"},
      {ENODEV, "устройство недоступно (извлечено или отключено)"},
      {ENXIO, "устройство недоступно (извлечено или отключено)"},
      {EIO, "устройство недоступно (извлечено или отключено)"},
  };
  for (const Case& c : cases) {
    const std::error_code error(c.error, std::generic_category());
    EXPECT_EQ(SystemReason(error), Cp1251(c.russian) + " (" + error.message() + ")") << c.error;
  }
}

TEST(SystemReason, OtherReasonsAreTheSystemsTextAlone) {
  const std::error_code error(EMFILE, std::generic_category());
  EXPECT_EQ(SystemReason(error), error.message());
#ifndef _WIN32
  // The system category of this platform maps onto the same conditions. (On Windows it holds the
  // system's own error numbers, which the file operations turn into these conditions themselves.)
  const std::error_code system(ENOSPC, std::system_category());
  EXPECT_EQ(SystemReason(system).substr(0, Cp1251("на диске нет места").size()), Cp1251("на диске нет места"));
#endif
}

TEST(SystemReason, ASystemTextOutsideAsciiGivesWayToTheErrorsNumber) {
  // What a Russian locale's C library says, in its own encoding (UTF-8 here), which the
  // Windows-1251 texts cannot carry: the number stands in for it.
  const std::string localText = "Нет такого файла или каталога";
  const struct {
    int error;
    std::string text;
    std::string expected;
  } cases[] = {
      {ENOENT, localText, Cp1251("нет такого файла или папки (код ошибки ") + std::to_string(ENOENT) + ")"},
      {EMFILE, "Слишком много открытых файлов", Cp1251("код ошибки ") + std::to_string(EMFILE)},
      {EMFILE, "Too many open files \xA0", Cp1251("код ошибки ") + std::to_string(EMFILE)},
      {ENOENT, "No such file or directory", Cp1251("нет такого файла или папки") + " (No such file or directory)"},
      {EMFILE, "Too many open files", "Too many open files"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemReason(std::error_code(c.error, std::generic_category()), c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace zorq
