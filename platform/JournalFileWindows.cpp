/*
 * Implements the journal's store on Windows. The ordinary operations go straight to the general
 * file store, while reopening a journal uses the C runtime's descriptor calls. A reopened
 * descriptor goes into the same Write, Sync and Close as one from CreateNew, so both kinds of
 * handle have to be C runtime descriptors.
 */
#include "JournalFile.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace zorq::platform {
namespace {

// The operations of storing a result, and the reopening.
class WindowsJournalFileStore final : public JournalFileStore {
 public:
  std::error_code CreateNew(const std::filesystem::path& path, FileHandle& file) override {
    return files_.CreateNew(path, file);
  }
  std::error_code Write(FileHandle file, std::string_view data, std::size_t& written) override {
    return files_.Write(file, data, written);
  }
  std::error_code Sync(FileHandle file) override { return files_.Sync(file); }
  std::error_code Close(FileHandle file) override { return files_.Close(file); }
  std::error_code Link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
    return files_.Link(existing, name);
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return files_.RenameNoReplace(from, to);
  }
  std::error_code Remove(const std::filesystem::path& path) override { return files_.Remove(path); }
  void SyncFolder(const std::filesystem::path& folder) override { files_.SyncFolder(folder); }

  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size, FileHandle& file) override {
    // Binary mode keeps the runtime from turning each \n into \r\n, which would make byte offsets
    // such as `size` wrong. Without _O_CREAT a missing journal fails here.
    file = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (file < 0) return {errno, std::generic_category()};
    const errno_t cut = ::_chsize_s(file, static_cast<long long>(size));
    if (cut != 0 || ::_lseeki64(file, 0, SEEK_END) < 0) {
      // _chsize_s returns its error code, whereas _lseeki64 returns -1 and leaves the reason in
      // errno, so the source depends on which one failed.
      const std::error_code error(cut != 0 ? cut : errno, std::generic_category());
      ::_close(file);
      file = -1;
      return error;
    }
    return {};
  }

 private:
  FileStore& files_ = SystemFileStore();
};

}  // namespace

JournalFileStore& SystemJournalFileStore() {
  static WindowsJournalFileStore store;
  return store;
}

}  // namespace zorq::platform
