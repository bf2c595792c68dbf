#include "Summary.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <set>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "FileRead.h"
#include "Journal.h"
#include "ResultsTexts.h"
#include "StoreNames.h"
#include "SystemReason.h"
#include "Texts.h"

namespace zorq::results {

namespace fs = std::filesystem;

void PrepareHeapForThreads() {
#if defined(__GLIBC__)
  constexpr int HeapStep = 4 << 20;
  mallopt(M_TOP_PAD, HeapStep);
#endif
}

std::size_t ParallelThreads(std::size_t count) {
  return std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
}

void ParallelForThreads(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
  const std::size_t threads = ParallelThreads(count);
  if (threads <= 1) {
    for (std::size_t k = 0; k < count; ++k) work(k, 0);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (std::size_t k = next++; k < count; k = next++) work(k, t);
    });
  }
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
  ParallelForThreads(count, [&work](std::size_t k, std::size_t) { work(k); });
}

namespace {

std::string Located(const fs::path& path, std::string_view what) {
  return path.string() + ": " + std::string(what);
}

}  // namespace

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
    const fs::path path(argument);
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
        if (IsResultFileName(name.string())) {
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

namespace {

// Where the two rosters first differ: the 1-based position and the names there (empty when
// one roster has no name at that position).
struct RosterDifference {
  std::size_t Position = 0;
  std::string Here, There;
};

std::optional<RosterDifference> FirstDifference(const std::vector<std::string>& here,
                                                const std::vector<std::string>& there) {
  const auto [a, b] = std::mismatch(here.begin(), here.end(), there.begin(), there.end());
  if (a == here.end() && b == there.end()) return std::nullopt;
  return RosterDifference{static_cast<std::size_t>(a - here.begin()) + 1, a == here.end() ? "" : *a,
                          b == there.end() ? "" : *b};
}

}  // namespace

Summary Summarise(const std::vector<fs::path>& files, std::string_view key, bool dropRandom,
                  const CodePage& codePage, const std::function<void(std::size_t, const ExpertResult*)>& eachFile,
                  const std::function<void(const Summary&)>& whileJoint, bool keepExperts) {
  // Which roster an expert is over is found by the thread that read the expert: each thread keeps
  // the rosters it has met in a book, each with the choices of its experts who may take part in
  // the joint analysis summed as they are read (which roster the joint analysis takes is known
  // only once every file is read). Comparing rosters name by name afterwards, a thousand experts
  // over again on one thread, cost as much as the joint analysis.
  constexpr std::size_t NoRoster = static_cast<std::size_t>(-1);
  struct Slot {
    std::optional<ExpertResult> Expert;  // when kept
    std::string Error;
    analysis::SharedNames Names;  // once the file is read
    std::size_t Thread = 0;
    std::size_t Roster = NoRoster;  // among the thread's rosters; none when left out of the joint analysis
  };
  struct ThreadRosters {
    analysis::RosterBook Book;
    std::vector<std::optional<analysis::ChoiceSums>> Sums;  // once an expert who takes part is over the roster
  };
  std::vector<Slot> slots(files.size());
  std::vector<ThreadRosters> threadRosters(ParallelThreads(files.size()));
  ParallelForThreads(files.size(), [&](std::size_t k, std::size_t thread) {
    const FileContent content = ReadWholeFile(files[k], codePage);
    if (!content.Error.empty() || IsJournal(content.Bytes)) {
      slots[k].Error = content.Error.empty()
                           ? Located(files[k], texts::JournalInSummary) + texts::ShellQuoted(files[k].string())
                           : CannotReadLine(files[k], content.Error);
      if (eachFile) eachFile(k, nullptr);
      return;
    }
    ThreadRosters& rosters = threadRosters[thread];
    analysis::ReportReading reading = analysis::ReadStoredReport(content.Bytes, key, &rosters.Book);
    if (const auto* problem = std::get_if<analysis::ReportProblem>(&reading)) {
      slots[k].Error = Located(files[k], texts::DescribeProblem(*problem, codePage)) + ". " +
                       std::string(texts::ReportAdvice);
      if (eachFile) eachFile(k, nullptr);
      return;
    }
    ExpertResult expert;
    expert.File = files[k];
    expert.Fields = std::get<analysis::ReportFields>(std::move(reading));
    expert.Statistics = analysis::AnalyseExpert(analysis::WinsOf(expert.Fields));
    const std::size_t roster = *rosters.Book.NumberOf(expert.Fields.Names);
    rosters.Sums.resize(rosters.Book.Size());
    if (!(dropRandom && expert.Statistics.Random)) {
      std::optional<analysis::ChoiceSums>& sums = rosters.Sums[roster];
      if (!sums) sums.emplace(expert.Fields.Persons);
      sums->Add(expert.Fields);
      slots[k].Thread = thread;
      slots[k].Roster = roster;
    }
    std::string().swap(expert.Fields.Choices);
    if (const auto seconds = analysis::ElapsedSeconds(expert.Fields)) {
      expert.SecondsPerPair = static_cast<double>(*seconds) / expert.Fields.Pairs;
    }
    if (eachFile) eachFile(k, &expert);
    slots[k].Names = expert.Fields.Names;
    if (keepExperts) slots[k].Expert = std::move(expert);
  });

  // The threads' rosters numbered over all threads: a roster met by several threads is compared
  // once for each of them.
  std::map<std::vector<std::string>, std::size_t> allRosters;
  std::vector<std::vector<std::size_t>> rosterNumbers(threadRosters.size());
  for (std::size_t t = 0; t < threadRosters.size(); ++t) {
    const analysis::RosterBook& book = threadRosters[t].Book;
    for (std::size_t r = 0; r < book.Size(); ++r) {
      rosterNumbers[t].push_back(allRosters.try_emplace(*book.NamesOf(r), allRosters.size()).first->second);
    }
  }

  Summary summary;
  std::vector<std::size_t> read;      // per expert: the file's index
  std::vector<std::size_t> rosterOf;  // per expert: the roster's number, or NoRoster
  if (keepExperts) summary.Experts.reserve(slots.size());
  read.reserve(slots.size());
  rosterOf.reserve(slots.size());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    Slot& slot = slots[k];
    if (slot.Names) {
      if (keepExperts) summary.Experts.push_back(std::move(*slot.Expert));
      read.push_back(k);
      rosterOf.push_back(slot.Roster == NoRoster ? NoRoster : rosterNumbers[slot.Thread][slot.Roster]);
    }
    if (!slot.Error.empty()) summary.Errors.push_back(std::move(slot.Error));
  }
  summary.Read = read.size();

  // The joint analysis takes the roster most experts share (the first such in file order);
  // an expert over another roster is named with the first position where the names differ.
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < read.size(); ++k) {
    // The reading threads left out of the sums only the experts that dropRandom drops.
    if (rosterOf[k] == NoRoster) {
      ++summary.DroppedRandom;
    } else {
      candidates.push_back(k);
    }
  }
  std::vector<std::size_t> shared(allRosters.size(), 0);
  std::size_t jointRoster = NoRoster;
  const std::vector<std::string>* roster = nullptr;
  std::size_t best = 0;
  for (const std::size_t k : candidates) {
    const std::size_t count = ++shared[rosterOf[k]];
    if (count > best) {
      best = count;
      jointRoster = rosterOf[k];
      roster = slots[read[k]].Names.get();
    }
  }
  if (candidates.size() < 2) {
    if (whileJoint) whileJoint(summary);
    return summary;
  }

  JointResult joint;
  joint.Names = *roster;
  const fs::path* rosterFile = nullptr;
  for (const std::size_t k : candidates) {
    if (rosterOf[k] == jointRoster) {
      rosterFile = &files[read[k]];
      break;
    }
  }
  for (const std::size_t k : candidates) {
    if (rosterOf[k] == jointRoster) continue;
    const std::vector<std::string>& names = *slots[read[k]].Names;
    const auto difference = FirstDifference(names, joint.Names);
    auto shown = [&](const std::string& name, bool present) {
      return present ? texts::Quoted(name, codePage) : std::string(texts::NoName);
    };
    summary.Errors.push_back(
        Located(files[read[k]], texts::RosterDiffers) + std::to_string(difference->Position) + ": " +
        shown(difference->Here, difference->Position <= names.size()) + std::string(texts::Here) +
        shown(difference->There, difference->Position <= joint.Names.size()) + std::string(texts::InFile) +
        rosterFile->string() + ". " + std::string(texts::RosterDiffersAdvice));
  }
  if (best < 2) {
    if (whileJoint) whileJoint(summary);
    return summary;
  }

  analysis::ChoiceSums sums(static_cast<int>(joint.Names.size()));
  for (std::size_t t = 0; t < threadRosters.size(); ++t) {
    for (std::size_t r = 0; r < rosterNumbers[t].size(); ++r) {
      if (rosterNumbers[t][r] == jointRoster && threadRosters[t].Sums[r]) sums.Merge(*threadRosters[t].Sums[r]);
    }
  }
  std::vector<ThreadRosters>().swap(threadRosters);
  // The joint analysis runs on one core; what needs only the experts runs beside it.
  auto statistics = std::async(std::launch::async, [&sums] {
    return analysis::AnalyseJoint(sums.Preferences(), sums.Experts());
  });
  if (whileJoint) whileJoint(summary);
  joint.Statistics = statistics.get();
  summary.Joint = std::move(joint);
  return summary;
}

}  // namespace zorq::results
