#include "KeyFile.h"

#include <cstdio>
#include <cstdlib>

#include "FileRead.h"
#include "ResultFiles.h"
#include "ResultsTexts.h"
#include "RosterFile.h"
#include "SystemReason.h"
#include "Texts.h"
#include "UnitPC1.h"
#include "Wipe.h"

namespace zorq::results {

namespace fs = std::filesystem;

std::optional<fs::path> AnalystKeyFile() {
  const fs::path file = fs::path("zorq-pair") / "report-key";
#ifdef _WIN32
  // The wide environment: a user's folder may hold letters the ANSI code page lacks.
  if (const wchar_t* appData = _wgetenv(L"APPDATA"); appData != nullptr && *appData != 0) {
    return fs::path(appData) / file;
  }
#else
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return fs::path(config) / file;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    return fs::path(home) / ".config" / file;
  }
#endif
  return std::nullopt;
}

namespace {

// The key in the bytes of a key file, or why there is none (without the file's name).
KeyReading KeyFromBytes(std::string_view text, const CodePage& codePage) {
  // Notepad starts a UTF-8 file with a byte-order mark; the line end is the editor's.
  if (text.starts_with(Utf8Mark)) text.remove_prefix(Utf8Mark.size());
  if (text.ends_with("\r\n")) {
    text.remove_suffix(2);
  } else if (text.ends_with('\n') || text.ends_with('\r')) {
    text.remove_suffix(1);
  }
  KeyReading reading;
  if (IsUtf8(text)) {
    std::optional<std::string> converted = codePage.Utf8ToCp1251(text);
    if (!converted) {
      reading.Error = texts::KeyFileNotCp1251;
      return reading;
    }
    reading.Key = std::move(*converted);
  } else {
    // Not UTF-8: saved in Windows-1251, byte for byte the key.
    reading.Key.assign(text);
  }
  for (const char c : reading.Key) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      WipeString(reading.Key);
      reading.Error = texts::KeyFileControl;
      return reading;
    }
  }
  if (reading.Key.size() != UnitPC1::KeyLength) {
    reading.Error = std::string(texts::KeyFileWrongLength) + std::to_string(reading.Key.size());
    WipeString(reading.Key);
  }
  return reading;
}

std::string Octal(unsigned permissions) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", permissions);
  return text;
}

}  // namespace

KeyReading ReadKeyFile(const std::optional<fs::path>& keyFile, const CodePage& codePage) {
  const std::optional<fs::path> path = keyFile ? keyFile : AnalystKeyFile();
  if (!path) return KeyReading{{}, std::string(texts::NoConfigFolder)};
  const std::string named = Utf8OfPath(*path);
  auto failed = [&](std::string_view what, std::string_view advice) {
    return KeyReading{{}, named + ": " + std::string(what) + ". " + std::string(advice)};
  };
  const std::string chmod = "chmod 600 " + texts::ShellQuoted(named);

  platform::SmallFile file = platform::ReadSmallRegularFile(*path, MaxKeyFileBytes);
  KeyReading reading;
  switch (file.What) {
    case platform::SmallFile::Outcome::Read: break;
    case platform::SmallFile::Outcome::CannotOpen:
      if (!keyFile && file.Error == std::errc::no_such_file_or_directory) {
        std::string advice(texts::NoKeyFileAdvice);
#ifndef _WIN32
        // Windows has no permission bits for the program to check; the profile is the user's own.
        advice += texts::NoKeyFileOwnerOnly;
        advice += chmod;
#endif
        return failed(texts::NoKeyFile, advice + std::string(texts::NoKeyFileAdviceEnd));
      }
      [[fallthrough]];
    case platform::SmallFile::Outcome::CannotRead:
      return failed(std::string(texts::KeyFileUnreadable) + ": " + codePage.Cp1251ToUtf8(SystemReason(file.Error)),
                    texts::KeyFileAdvice);
    case platform::SmallFile::Outcome::NotAFile:
      return failed(std::string(texts::KeyFileUnreadable) + ": " + codePage.Cp1251ToUtf8(zorq::texts::ReasonNotAFile),
                    texts::KeyFileAdvice);
    case platform::SmallFile::Outcome::TooLarge:
      return failed(std::string(texts::KeyFileTooLarge) + std::to_string(file.Size), texts::KeyFileAdvice);
  }
  // Others who can read the key can read every result: the file is the owner's alone.
  if ((file.Permissions & 077) != 0) {
    WipeString(file.Bytes);
    return failed(std::string(texts::KeyFileOpen) + Octal(file.Permissions) + ")",
                  std::string(texts::KeyFileOpenAdvice) + chmod);
  }
  reading = KeyFromBytes(file.Bytes, codePage);
  WipeString(file.Bytes);
  if (!reading.Error.empty()) reading = failed(reading.Error, texts::KeyFileAdvice);
  return reading;
}

}  // namespace zorq::results
