#pragma once
// Where the program finds its parts and its work, from the folder of its executable.
//
// A portable program folder holds everything: the program, its sound module, Input/ with the
// roster and Output/ with the results, and works wherever it is copied. A program installed
// for the whole system (the executable in /usr/bin, the sound module in
// /usr/lib/<multiarch>/zorq-pair/) cannot write beside itself, so its Input/ and Output/ are in
// a work folder of the user's: the folder named by ZORQ_PAIR_HOME, else the user's data folder
// (~/.local/share/zorq-pair).
// Plain C++, no Qt.

#include <filesystem>
#include <optional>

namespace zorq::platform {

// The environment variable that names the work folder of an installed program.
inline constexpr const char* WorkFolderVariable = "ZORQ_PAIR_HOME";
// The program's own folder in the user's data folder.
inline constexpr const char* PackageFolderName = "zorq-pair";

// The folder that holds Input/Persons.txt and receives Output/:
// - `programFolder` itself when it holds a folder Input: a portable program folder;
// - else `namedFolder` (the value of ZORQ_PAIR_HOME, empty when unset), when it is not empty,
//   made absolute against the current folder;
// - else `userDataFolder`.
std::filesystem::path WorkFolder(const std::filesystem::path& programFolder, const std::filesystem::path& namedFolder,
                                 const std::filesystem::path& userDataFolder);

// Where the system layout keeps the sound module, from the install prefix:
// lib/<multiarch>/zorq-pair (lib/x86_64-linux-gnu/zorq-pair), as the build installs it.
std::filesystem::path SystemLibFolder();

// The sound module `moduleFile`: beside the executable in `programFolder`, else in
// ../`libFolder`/ from there, the first that exists; none when neither does.
std::optional<std::filesystem::path> SoundModulePath(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& moduleFile,
                                                     const std::filesystem::path& libFolder = SystemLibFolder());

}  // namespace zorq::platform
