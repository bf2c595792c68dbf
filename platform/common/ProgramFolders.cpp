#include "ProgramFolders.h"

#include <system_error>

namespace zorq::platform {

std::filesystem::path WorkFolder(const std::filesystem::path& programFolder, const std::filesystem::path& namedFolder,
                                 const std::filesystem::path& userDataFolder) {
  std::error_code error;
  if (std::filesystem::is_directory(programFolder / "Input", error)) return programFolder;
  if (!namedFolder.empty()) {
    const std::filesystem::path absolute = std::filesystem::absolute(namedFolder, error);
    return error ? namedFolder : absolute;
  }
  return userDataFolder;
}

// The build gives the folder it installs the module in (ZORQ_SYSTEM_LIB_FOLDER in CMake).
#ifndef ZORQ_SYSTEM_LIB_FOLDER
#define ZORQ_SYSTEM_LIB_FOLDER "lib/zorq-pair"
#endif

std::filesystem::path SystemLibFolder() { return ZORQ_SYSTEM_LIB_FOLDER; }

std::optional<std::filesystem::path> SoundModulePath(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& moduleFile,
                                                     const std::filesystem::path& libFolder) {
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
