#pragma once
// Where the program finds its parts and its work, from the folder of its executable.
//
// A program folder holds everything: the program, its sound module, Input/ with the roster and
// Output/ with the results, and works wherever it is copied; the organisation collects the
// results there. Only the program installed for the whole system (the executable in /usr/bin,
// the sound module in /usr/lib/<multiarch>/zorq-pair/), which cannot write beside itself, keeps
// its Input/ and Output/ in a work folder of the user's: the folder named by ZORQ_PAIR_HOME,
// else the user's data folder (~/.local/share/zorq-pair), made at its first start.
// Plain C++, no Qt.

#include <filesystem>
#include <optional>

namespace zorq::platform {

// The environment variable that names the work folder of an installed program.
inline constexpr const char* WorkFolderVariable = "ZORQ_PAIR_HOME";
// The program's own folder in the user's data folder.
inline constexpr const char* PackageFolderName = "zorq-pair";

// Where the system layout keeps the sound module, from the install prefix:
// lib/<multiarch>/zorq-pair (lib/x86_64-linux-gnu/zorq-pair), as the build installs it.
std::filesystem::path SystemLibFolder();

// True when `programFolder` is the system layout's: a folder bin whose ../`libFolder` is a
// folder, where the package installs the sound module.
bool IsSystemLayout(const std::filesystem::path& programFolder,
                    const std::filesystem::path& libFolder = SystemLibFolder());

// The folder that holds Input/Persons.txt and receives Output/:
// - in the system layout (IsSystemLayout), `namedFolder` (the value of ZORQ_PAIR_HOME, empty
//   when unset) when it is not empty, made absolute against the current folder, else
//   `userDataFolder`;
// - in every other layout `programFolder` itself, whether its Input/ is there or not.
std::filesystem::path WorkFolder(const std::filesystem::path& programFolder, const std::filesystem::path& namedFolder,
                                 const std::filesystem::path& userDataFolder,
                                 const std::filesystem::path& libFolder = SystemLibFolder());

// Makes the work folder's Input/ and Output/ for the system layout's program, which the
// operator would otherwise have to make in a folder hidden in the home folder; nothing in any
// other layout. A folder that cannot be made is told at the roster load, which finds it missing.
void MakeWorkFolders(const std::filesystem::path& programFolder, const std::filesystem::path& workFolder,
                     const std::filesystem::path& libFolder = SystemLibFolder());

// The example roster that came with the program: share/doc/zorq-pair/examples/ of the system
// layout's prefix, else Input/Persons.txt.example of a program folder; none when it is not there.
std::optional<std::filesystem::path> ExampleRoster(const std::filesystem::path& programFolder,
                                                   const std::filesystem::path& libFolder = SystemLibFolder());

// The sound module `moduleFile`: beside the executable in `programFolder`, else in
// ../`libFolder`/ from there, the first that exists; none when neither does.
std::optional<std::filesystem::path> SoundModulePath(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& moduleFile,
                                                     const std::filesystem::path& libFolder = SystemLibFolder());

}  // namespace zorq::platform
