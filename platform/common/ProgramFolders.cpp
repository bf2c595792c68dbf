/*
 * Works out the program's folders from where its executable lies. IsSystemLayout makes the basic
 * choice, and the work folder, its creation and the example roster follow from it, so callers
 * should pass the same `libFolder` to each. The sound module is instead looked for in both places.
 * File system checks use the overloads that report through an error code, so a folder that cannot
 * be examined counts as absent and does not throw.
 */
#include "ProgramFolders.h"

#include <system_error>

namespace zorq::platform {

// The build gives the folder it installs the module in (ZORQ_SYSTEM_LIB_FOLDER in CMake).
#ifndef ZORQ_SYSTEM_LIB_FOLDER
#define ZORQ_SYSTEM_LIB_FOLDER "lib/zorq-pair"
#endif

std::filesystem::path SystemLibFolder() { return ZORQ_SYSTEM_LIB_FOLDER; }

bool IsSystemLayout(const std::filesystem::path& programFolder, const std::filesystem::path& libFolder) {
  const std::filesystem::path folder = programFolder.lexically_normal();
  // A path ending in a separator has an empty file name: for /usr/bin/ the parent is /usr/bin,
  // whose last part is bin.
  const std::filesystem::path name = folder.has_filename() ? folder.filename() : folder.parent_path().filename();
  if (name != "bin") return false;
  std::error_code error;
  // The name bin alone is not enough, since a copied program folder may be called that too.
  return std::filesystem::is_directory(programFolder / ".." / libFolder, error);
}

std::filesystem::path WorkFolder(const std::filesystem::path& programFolder, const std::filesystem::path& namedFolder,
                                 const std::filesystem::path& userDataFolder, const std::filesystem::path& libFolder) {
  if (!IsSystemLayout(programFolder, libFolder)) return programFolder;
  if (!namedFolder.empty()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(namedFolder, error);
    // If the current folder cannot be determined, the name is used as given.
    return error ? namedFolder : absolute;
  }
  return userDataFolder;
}

void MakeWorkFolders(const std::filesystem::path& programFolder, const std::filesystem::path& workFolder,
                     const std::filesystem::path& libFolder) {
  if (!IsSystemLayout(programFolder, libFolder)) return;
  for (const char* folder : {"Input", "Output"}) {
    std::error_code error;
    // Folders that already exist are no error, so this can run at every start.
    std::filesystem::create_directories(workFolder / folder, error);
  }
}

std::optional<std::filesystem::path> ExampleRoster(const std::filesystem::path& programFolder,
                                                   const std::filesystem::path& libFolder) {
  const std::filesystem::path example =
      IsSystemLayout(programFolder, libFolder)
          ? (programFolder / ".." / "share" / "doc" / PackageFolderName / "examples" / "Persons.txt.example")
                .lexically_normal()
          : programFolder / "Input" / "Persons.txt.example";
  std::error_code error;
  if (std::filesystem::is_regular_file(example, error)) return example;
  return std::nullopt;
}

std::optional<std::filesystem::path> SoundModulePath(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& moduleFile,
                                                     const std::filesystem::path& libFolder) {
  // Order matters: a module beside the executable wins over an installed one.
  const std::filesystem::path candidates[] = {
      programFolder / moduleFile,
      (programFolder / ".." / libFolder / moduleFile).lexically_normal(),
  };
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace zorq::platform
