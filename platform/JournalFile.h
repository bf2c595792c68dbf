#pragma once
// The file operations of the assessment journal: those of storing a result, and opening a
// journal again to go on writing it after an interruption. One implementation per operating
// system; tests pass one that fails, or records, where they choose. Plain C++, no Qt.

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "FileStore.h"

namespace zorq::platform {

class JournalFileStore : public FileStore {
 public:
  // Opens the existing `path` for writing, cuts it to its first `size` bytes (what follows is
  // a letter pair cut short) and puts the writing position at its end.
  virtual std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size,
                                         FileHandle& file) = 0;
};

// The running system's own operations.
JournalFileStore& SystemJournalFileStore();

}  // namespace zorq::platform
