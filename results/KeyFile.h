#pragma once
// The analyst's report key, read from a key file: the one given with --key-file, else the
// analyst's own (AnalystKeyFile). zorq-results is built without the key, so a workstation that
// has the program cannot read the results. A key file is one line of 16 Windows-1251
// characters, saved as UTF-8 (with or without a byte-order mark) or as Windows-1251, and on
// POSIX systems readable by its owner alone.

#include <filesystem>
#include <optional>
#include <string>

#include "CodePage.h"

namespace zorq::results {

// The largest key file read: the key with a byte-order mark and a line end takes some fifty bytes.
inline constexpr std::uintmax_t MaxKeyFileBytes = 4096;

// The analyst's own key file: zorq-pair/report-key in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config; on Windows %APPDATA%); none when the environment names no
// such folder.
std::optional<std::filesystem::path> AnalystKeyFile();

struct KeyReading {
  std::string Key;    // 16 Windows-1251 bytes; the caller wipes them (WipeString)
  std::string Error;  // set when there is no usable key: the file and why, UTF-8, never the key
};

// The key in `keyFile`, or in the analyst's own key file when none is given.
KeyReading ReadKeyFile(const std::optional<std::filesystem::path>& keyFile, const CodePage& codePage);

}  // namespace zorq::results
