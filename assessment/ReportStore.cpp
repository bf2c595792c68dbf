#include "ReportStore.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zorq {
namespace {

// More files finishing in the same second than this means something else is wrong.
constexpr int MaxSerial = 9999;

std::string ReasonOf(int error) { return std::generic_category().message(error); }

#ifdef _WIN32
int OpenNew(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int file, const char* data, std::size_t size) {
  return _write(file, data, static_cast<unsigned>(size));
}
int FlushToDisk(int file) { return _commit(file); }
int CloseFile(int file) { return _close(file); }
// Gives the temporary file its name; fails with EEXIST when the name is taken.
int NameFile(const std::filesystem::path& temporary, const std::filesystem::path& final) {
  std::error_code ignored;
  if (std::filesystem::exists(final, ignored)) return EEXIST;
  return _wrename(temporary.c_str(), final.c_str()) == 0 ? 0 : errno;
}
void FlushFolder(const std::filesystem::path&) {}
#else
int OpenNew(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}
int WriteSome(int file, const char* data, std::size_t size) {
  return static_cast<int>(::write(file, data, size));
}
int FlushToDisk(int file) { return ::fsync(file); }
int CloseFile(int file) { return ::close(file); }
// A hard link never replaces an existing name, unlike rename.
int NameFile(const std::filesystem::path& temporary, const std::filesystem::path& final) {
  if (::link(temporary.c_str(), final.c_str()) != 0) return errno;
  ::unlink(temporary.c_str());
  return 0;
}
void FlushFolder(const std::filesystem::path& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}
#endif

// Writes all of `content` to a new temporary file in `folder`; returns 0 or the error.
int WriteTemporary(const std::filesystem::path& folder, const std::string& stem,
                   std::string_view content, std::filesystem::path& temporary) {
  int file = -1;
  for (int attempt = 1; attempt <= MaxSerial && file < 0; ++attempt) {
    temporary = folder / ("." + stem + "-" + std::to_string(attempt) + ".tmp");
    file = OpenNew(temporary);
    if (file < 0 && errno != EEXIST) return errno;
  }
  if (file < 0) return EEXIST;

  int error = 0;
  std::size_t written = 0;
  while (written < content.size()) {
    const int n = WriteSome(file, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (error == 0 && FlushToDisk(file) != 0) error = errno;
  if (CloseFile(file) != 0 && error == 0) error = errno;
  if (error != 0) std::remove(temporary.string().c_str());
  return error;
}

// ZORQ-YYYYMMDD-HHMMSS for `finish`.
std::string ReportFileStem(Moment finish) {
  const auto date = DateOf(finish);
  const ClockTime time = TimeOf(finish);
  char stem[64];
  std::snprintf(stem, sizeof stem, "ZORQ-%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.Hours), time.Minutes, time.Seconds);
  return stem;
}

}  // namespace

std::filesystem::path OutputFolder(const std::filesystem::path& programFolder) {
  return programFolder / "Output";
}

std::string ReportFileName(Moment finish, int serial) {
  std::string result = ReportFileStem(finish);
  if (serial >= 2) result += "-" + std::to_string(serial);
  return result + ".txt";
}

ReportStoreResult StoreReport(const std::filesystem::path& outputFolder, Moment finish,
                              std::string_view letters) {
  std::error_code folderError;
  std::filesystem::create_directories(outputFolder, folderError);
  if (folderError) return ReportStoreError{outputFolder, folderError.message()};

  std::string content(letters);
  content += "\r\n";
  std::filesystem::path temporary;
  if (const int error = WriteTemporary(outputFolder, ReportFileStem(finish), content, temporary);
      error != 0) {
    return ReportStoreError{outputFolder / ReportFileName(finish), ReasonOf(error)};
  }
  for (int serial = 1; serial <= MaxSerial; ++serial) {
    const std::filesystem::path final = outputFolder / ReportFileName(finish, serial);
    const int error = NameFile(temporary, final);
    if (error == 0) {
      FlushFolder(outputFolder);
      return final;
    }
    if (error != EEXIST) {
      std::remove(temporary.string().c_str());
      return ReportStoreError{final, ReasonOf(error)};
    }
  }
  std::remove(temporary.string().c_str());
  return ReportStoreError{outputFolder / ReportFileName(finish), ReasonOf(EEXIST)};
}

}  // namespace zorq
