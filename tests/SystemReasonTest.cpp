#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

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
#ifdef _WIN32
    // The system's own message stands in brackets (below), never the C runtime's English.
    EXPECT_TRUE(SystemReason(error).starts_with(Cp1251(c.russian) + " (")) << c.error;
    EXPECT_EQ(SystemReason(error).find(error.message()), std::string::npos) << c.error;
#else
    EXPECT_EQ(SystemReason(error), Cp1251(c.russian) + " (" + error.message() + ")") << c.error;
#endif
  }
}

#ifdef _WIN32
// The system's message for a Win32 error, as FormatMessageW gives it in the system's language,
// in Windows-1251 without its line end and full stop.
std::string SystemMessage(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring wide(message, length);
  LocalFree(message);
  while (!wide.empty() && std::wstring_view(L"\r\n .").find(wide.back()) != std::wstring_view::npos) wide.pop_back();
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                                 nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), static_cast<int>(utf8.size()),
                      nullptr, nullptr);
  return Cp1251(utf8);
}

TEST(SystemReason, OnWindowsTheSystemsMessageInItsLanguageStandsInBrackets) {
  const struct {
    std::error_code error;
    DWORD win32;  // the system's error the reason stands for
    const char* russian;
  } cases[] = {
      {{EACCES, std::generic_category()}, ERROR_ACCESS_DENIED, "нет прав на запись или чтение"},
      {{ENOENT, std::generic_category()}, ERROR_FILE_NOT_FOUND, "нет такого файла или папки"},
      {{ENOSPC, std::generic_category()}, ERROR_DISK_FULL, "на диске нет места"},
      {{EROFS, std::generic_category()}, ERROR_WRITE_PROTECT, "диск доступен только для чтения"},
      {{EMFILE, std::generic_category()}, ERROR_TOO_MANY_OPEN_FILES, nullptr},
      {{ERROR_SHARING_VIOLATION, std::system_category()}, ERROR_SHARING_VIOLATION, "файл занят другой программой"},
  };
  const bool russianSystem = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
  for (const auto& c : cases) {
    const std::string message = SystemMessage(c.win32);
    ASSERT_FALSE(message.empty()) << c.win32;
    EXPECT_EQ(SystemReason(c.error), c.russian ? Cp1251(c.russian) + " (" + message + ")" : message) << c.win32;
    // On a Russian system the message is Russian.
    if (russianSystem) {
      EXPECT_TRUE(std::any_of(message.begin(), message.end(), [](char b) { return static_cast<unsigned char>(b) >= 0xC0; }))
          << message;
    }
  }
  // Where the system has no message, the error's number.
  EXPECT_EQ(SystemReason(std::error_code(12345, std::system_category())), Cp1251("код ошибки 12345"));
  EXPECT_EQ(SystemReason(std::error_code(EDOM, std::generic_category())), Cp1251("код ошибки ") + std::to_string(EDOM));
}
#endif

#ifndef _WIN32
TEST(SystemReason, OtherReasonsAreTheSystemsTextAlone) {
  const std::error_code error(EMFILE, std::generic_category());
  EXPECT_EQ(SystemReason(error), error.message());
  // The system category of this platform maps onto the same conditions. (On Windows it holds the
  // system's own error numbers, which the file operations turn into these conditions themselves.)
  const std::error_code system(ENOSPC, std::system_category());
  EXPECT_EQ(SystemReason(system).substr(0, Cp1251("на диске нет места").size()), Cp1251("на диске нет места"));
}
#endif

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
