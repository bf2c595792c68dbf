#include "JournalFile.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace zorq::platform {
namespace {

// The system's reopening of a journal, over its operations of storing a result.
class WindowsJournalFileStore final : public JournalFileStoreOver {
 public:
  WindowsJournalFileStore() : JournalFileStoreOver(SystemFileStore()) {}

  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size, FileHandle& file) override {
    file = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (file < 0) return {errno, std::generic_category()};
    const errno_t cut = ::_chsize_s(file, static_cast<long long>(size));
    if (cut != 0 || ::_lseeki64(file, 0, SEEK_END) < 0) {
      const std::error_code error(cut != 0 ? cut : errno, std::generic_category());
      ::_close(file);
      file = -1;
      return error;
    }
    return {};
  }

};

}  // namespace

JournalFileStore& SystemJournalFileStore() {
  static WindowsJournalFileStore store;
  return store;
}

}  // namespace zorq::platform
