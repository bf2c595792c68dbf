#include "JournalFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zorq::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The system's reopening of a journal, over its operations of storing a result.
class PosixJournalFileStore final : public JournalFileStoreOver {
 public:
  PosixJournalFileStore() : JournalFileStoreOver(SystemFileStore()) {}

  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size, FileHandle& file) override {
    file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return LastError();
    int cut;
    do {
      cut = ::ftruncate(file, static_cast<off_t>(size));
    } while (cut != 0 && errno == EINTR);
    if (cut != 0 || ::lseek(file, 0, SEEK_END) < 0) {
      const std::error_code error = LastError();
      ::close(file);
      file = -1;
      return error;
    }
    return {};
  }

};

}  // namespace

JournalFileStore& SystemJournalFileStore() {
  static PosixJournalFileStore store;
  return store;
}

}  // namespace zorq::platform
