#include "ResultFiles.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "FileRead.h"
#include "ResultsTexts.h"
#include "StoreNames.h"
#include "SystemReason.h"
#include "Texts.h"

namespace zorq::results {

namespace fs = std::filesystem;

std::size_t ParallelThreads(std::size_t count) {
  return std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
}

void OnThreads(std::size_t threads, const std::function<void()>& work) {
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  OnThreads(ParallelThreads(count), [&] {
    for (std::size_t k = next++; k < count; k = next++) work(k);
  });
}

fs::path PathOfUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string Utf8OfPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Located(const fs::path& path, std::string_view what) {
  return Utf8OfPath(path) + ": " + std::string(what);
}

std::string ReportProblemLine(const fs::path& path, const analysis::ReportProblem& problem, const CodePage& codePage) {
  return Located(path, texts::DescribeProblem(problem, codePage)) + ". " + std::string(texts::ReportAdvice);
}

std::string CannotReadLine(const fs::path& path, std::string_view reason) {
  return Located(path, texts::CannotRead) + ": " + std::string(reason);
}

std::string CannotReadLine(const fs::path& path, std::error_code error, const CodePage& codePage) {
  return CannotReadLine(path, codePage.Cp1251ToUtf8(SystemReason(error)));
}

std::vector<fs::path> ResultFilesOf(const std::vector<std::string>& arguments, std::vector<std::string>& errors,
                                    const CodePage& codePage) {
  std::vector<fs::path> files;
  std::set<fs::path::string_type> seen;  // canonical paths are normal: their texts compare as they do
  // A file counts once by its canonical path, however it was named; a path that has none (a
  // link into a loop, a dangling link) by its own.
  auto canonical = [](const fs::path& path) {
    std::error_code ignored;
    return fs::weakly_canonical(path, ignored);
  };
  auto add = [&](const fs::path& file, const fs::path& key) {
    if (seen.insert(key.empty() ? file.lexically_normal().native() : key.native()).second) files.push_back(file);
  };
  for (const std::string& argument : arguments) {
    const fs::path path = PathOfUtf8(argument);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      // In name order: within one folder the names' texts order as the paths do.
      struct Entry {
        fs::path Path;
        fs::path::string_type Name;
        bool Link = false;
        bool operator<(const Entry& other) const { return Name < other.Name; }
      };
      std::vector<Entry> inFolder;
      for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        fs::path name = it->path().filename();
        if (IsResultFileName(Utf8OfPath(name))) {
          std::error_code ignored;
          inFolder.push_back({it->path(), std::move(name).native(), it->is_symlink(ignored)});
        }
      }
      std::sort(inFolder.begin(), inFolder.end());
      if (error) {
        errors.push_back(CannotReadLine(path, error, codePage));
      } else if (inFolder.empty()) {
        errors.push_back(Located(path, texts::NoResultsInFolder));
      }
      // The folder's canonical path once, rather than each file's (a system call per part of the
      // path, a thousand times over); a link is followed.
      const fs::path folder = canonical(path);
      for (const Entry& entry : inFolder) {
        add(entry.Path, entry.Link || folder.empty() ? canonical(entry.Path) : folder / entry.Name);
      }
    } else if (fs::exists(fs::symlink_status(path, error))) {
      // Reading it says what it is when it is no readable file (a link into a loop or to
      // nothing, a pipe, a device).
      add(path, canonical(path));
    } else {
      errors.push_back(Located(path, texts::NoSuchPath));
    }
  }
  return files;
}

FileContent ReadWholeFile(const fs::path& path, const CodePage& codePage) {
  platform::SmallFile file = platform::ReadSmallRegularFile(path, MaxStoredFileBytes);
  FileContent content;
  switch (file.What) {
    case platform::SmallFile::Outcome::Read: content.Bytes = std::move(file.Bytes); break;
    case platform::SmallFile::Outcome::CannotOpen:
    case platform::SmallFile::Outcome::CannotRead: content.Error = codePage.Cp1251ToUtf8(SystemReason(file.Error)); break;
    case platform::SmallFile::Outcome::NotAFile: content.Error = codePage.Cp1251ToUtf8(zorq::texts::ReasonNotAFile); break;
    case platform::SmallFile::Outcome::TooLarge:
      content.Error = std::string(texts::StoredFileTooLarge) + std::to_string(file.Size) + std::string(texts::StoredFileLimit) +
                      std::to_string(MaxStoredFileBytes);
      break;
  }
  return content;
}

}  // namespace zorq::results
