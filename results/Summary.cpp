#include "Summary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "Journal.h"
#include "ResultsTexts.h"
#include "Sha256.h"
#include "Wipe.h"

namespace zorq::results {

namespace fs = std::filesystem;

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

constexpr std::size_t NoRoster = static_cast<std::size_t>(-1);

// One file as its reading thread leaves it.
struct FileReading {
  bool Done = false;
  std::optional<ExpertResult> Expert;
  std::vector<std::string> Parts;  // the outputs' parts of the expert
  std::string Error;
  std::size_t Roster = NoRoster;  // the expert's roster
  bool Dropped = false;           // left out of the joint analysis by an option
};

// A stored file deciphered and checked: its report's fields, or the error line naming the file.
struct Deciphered {
  std::optional<analysis::ReportFields> Fields;
  std::string Error;
};

Deciphered Decipher(const fs::path& file, std::string_view key, const CodePage& codePage) {
  Deciphered result;
  const FileContent content = ReadWholeFile(file, codePage);
  if (!content.Error.empty() || IsJournal(content.Bytes)) {
    result.Error = content.Error.empty() ? Located(file, texts::JournalInSummary) + texts::ShellQuoted(Utf8OfPath(file))
                                         : CannotReadLine(file, content.Error);
    return result;
  }
  analysis::ReportReading report = analysis::ReadStoredReport(content.Bytes, key);
  if (const auto* problem = std::get_if<analysis::ReportProblem>(&report)) {
    result.Error = ReportProblemLine(file, *problem, codePage);
    return result;
  }
  result.Fields = std::get<analysis::ReportFields>(std::move(report));
  return result;
}

// The file read, deciphered, checked and its expert analysed; the roster is left to the caller.
FileReading ReadFile(const fs::path& file, std::string_view key, const CodePage& codePage) {
  FileReading reading;
  Deciphered deciphered = Decipher(file, key, codePage);
  if (!deciphered.Fields) {
    reading.Error = std::move(deciphered.Error);
    return reading;
  }
  ExpertResult& expert = reading.Expert.emplace();
  expert.File = file;
  expert.Fields = std::move(*deciphered.Fields);
  expert.Statistics = analysis::AnalyseExpert(analysis::WinsOf(expert.Fields));
  const auto left = std::count(expert.Fields.Choices.begin(), expert.Fields.Choices.end(), '1');
  expert.Sides = analysis::AnalyseSides(static_cast<int>(left), expert.Fields.Pairs);
  expert.Moments = analysis::MomentsOf(expert.Fields);
  if (expert.Moments.Elapsed) {
    expert.SecondsPerPair = static_cast<double>(*expert.Moments.Elapsed) / expert.Fields.Pairs;
  }
  return reading;
}

// A digest of the whole report: its fields, which hold no line end, each after a line end. Two
// reports have the same digest when they are the same text.
Sha256Digest DigestOf(const analysis::ReportFields& fields) {
  std::string text = fields.Date + '\n' + fields.ExpertCode + '\n' + fields.ExpertName + '\n' + fields.Start.Time +
                     '\n' + fields.Finish.Time + '\n' + fields.Elapsed.Time + '\n';
  for (const std::string& name : *fields.Names) (text += name) += '\n';
  text += fields.Choices;
  const Sha256Digest digest = Sha256(text);
  WipeString(text);
  return digest;
}

// What makes two reports one assessment: the expert's code, and the date and time of the start.
std::string StartKey(const analysis::ReportFields& fields) {
  return fields.ExpertCode + '\n' + fields.Date + '\n' + fields.Start.Time;
}

// The experts handed on in file order, and what the joint analysis needs of them: which roster
// each is over and, per roster, the experts' choices summed. A result met again (the same plain
// report) is a copy and counts once; two results of the same expert and start with other choices
// leave both out of the joint analysis. A copy has its original's expert and start, so it keeps
// only the first file of each expert's start, never the files' choices; when a start is met again,
// that file and the first are read again and the reports of that start told apart by digests.
class Collector {
 public:
  // Up to sixteen files a thread are read ahead of the first not handed on: enough that a reading
  // thread the system holds up for a while rarely stops the others.
  Collector(const std::vector<fs::path>& files, ExpertOutputs* outputs, std::size_t threads, std::string_view key,
            const CodePage& codePage, const Leaving& leaving)
      : files_(files), outputs_(outputs), key_(key), codePage_(codePage), window_(16 * threads) {
    summary_.Left = leaving;
  }

  // The one copy of a roster equal to `names`, and its number. Any thread.
  std::pair<analysis::SharedNames, std::size_t> Roster(const analysis::SharedNames& names) {
    const std::lock_guard lock(mutex_);
    for (std::size_t r = 0; r < rosters_.size(); ++r) {
      if (*rosters_[r] == *names) return {rosters_[r], r};
    }
    rosters_.push_back(names);
    return {names, rosters_.size() - 1};
  }

  // File `file` is read: it is kept in its slot until the files before it are, then handed on
  // with every file after it that is read. One thread hands files on at a time, outside the
  // lock, so that the others hold it only to leave their files; a thread that finds another one
  // handing on leaves its file to it. Waits while the files not yet handed on fill the window.
  void Done(std::size_t file, FileReading reading) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return file < handedOn_ + window_.size(); });
    reading.Done = true;
    window_[file % window_.size()] = std::move(reading);
    if (handingOn_) return;
    handingOn_ = true;
    for (;;) {
      // The files read from the first not handed on; their slots stay theirs until they are.
      const std::size_t last = std::min(files_.size(), handedOn_ + window_.size());
      std::size_t end = handedOn_;
      while (end < last && window_[end % window_.size()].Done) ++end;
      if (end == handedOn_) break;
      lock.unlock();
      for (std::size_t k = handedOn_; k < end; ++k) {
        FileReading& slot = window_[k % window_.size()];
        HandOn(k, slot);
        slot = FileReading();
      }
      lock.lock();
      handedOn_ = end;
      room_.notify_all();
    }
    handingOn_ = false;
  }

  // A reading thread's sums, once it has read its last file.
  void Merge(std::vector<std::optional<analysis::ChoiceSums>>& sums) {
    const std::lock_guard lock(mutex_);
    sums_.resize(std::max(sums_.size(), sums.size()));
    for (std::size_t r = 0; r < sums.size(); ++r) {
      if (!sums[r]) continue;
      if (sums_[r]) {
        sums_[r]->Merge(*sums[r]);
      } else {
        sums_[r] = std::move(sums[r]);
      }
    }
  }

  // The summary, every file read and every reading thread merged.
  Summary Finish() {
    ChooseJointRoster();
    // The experts an option left out count for the joint roster; with no joint analysis (fewer
    // than two experts left) for the roster of the one left in, or for every roster when none is.
    for (const auto& [file, roster, dropped] : dropped_) {
      if (jointRoster_ == NoRoster || roster == jointRoster_) summary_.Dropped.push_back(dropped);
    }
    // A code to drop that no expert has is most likely mistyped.
    for (const std::string& code : summary_.Left.Codes) {
      const bool found = std::any_of(dropped_.begin(), dropped_.end(), [&](const Left& left) {
        return left.Expert.By == DropOption && codePage_.Cp1251ToUtf8(left.Expert.Code) == code;
      });
      if (!found) summary_.Errors.push_back(std::string(DropOption) + " " + code + ": " + std::string(texts::DropMatchesNobody));
    }
    // An expert over another roster than the joint one is named with the first position where the
    // names differ, whether an option left the expert out or not.
    const auto taking = std::count_if(candidates_.begin(), candidates_.end(),
                                      [&](const auto& candidate) { return !leftOut_.contains(candidate.first); });
    if (taking < 2) return std::move(summary_);
    const std::vector<std::string>& joint = *rosters_[jointRoster_];
    const fs::path* rosterFile = nullptr;
    for (const auto& [file, roster] : candidates_) {
      if (roster == jointRoster_ && !leftOut_.contains(file)) {
        rosterFile = &files_[file];
        break;
      }
    }
    std::vector<std::pair<std::size_t, std::size_t>> elsewhere;  // file and roster, in file order
    for (const auto& [file, roster] : candidates_) {
      if (leftOut_.contains(file)) continue;
      if (roster != jointRoster_) elsewhere.emplace_back(file, roster);
      if (roster == jointRoster_ && oneSided_[file]) ++summary_.OneSided;
    }
    for (const auto& [file, roster, dropped] : dropped_) {
      if (roster != jointRoster_) elsewhere.emplace_back(file, roster);
    }
    std::sort(elsewhere.begin(), elsewhere.end());
    for (const auto& [file, roster] : elsewhere) summary_.Notes.push_back(RosterDiffersLine(file, roster, rosterFile));
    if (best_ < 2 || changed_) return std::move(summary_);
    analysis::ChoiceSums& sums = *sums_[jointRoster_];
    if (jointRoster_ < removed_.size() && removed_[jointRoster_]) sums.Remove(*removed_[jointRoster_]);
    summary_.Joint = JointResult{joint, analysis::AnalyseJoint(sums.Preferences(), sums.Experts())};
    return std::move(summary_);
  }

 private:
  // Why the expert of `file` over `roster` is not in the joint analysis over the roster of
  // `rosterFile`: the first position where the names differ.
  std::string RosterDiffersLine(std::size_t file, std::size_t roster, const fs::path* rosterFile) const {
    const std::vector<std::string>& joint = *rosters_[jointRoster_];
    const std::vector<std::string>& names = *rosters_[roster];
    const auto difference = FirstDifference(names, joint);
    auto shown = [&](const std::string& name, bool present) {
      return present ? texts::Quoted(name, codePage_) : std::string(texts::NoName);
    };
    return Located(files_[file], texts::RosterDiffers) + std::to_string(difference->Position) + ": " +
           shown(difference->Here, difference->Position <= names.size()) + std::string(texts::Here) +
           shown(difference->There, difference->Position <= joint.size()) + std::string(texts::InFile) +
           Utf8OfPath(*rosterFile) + ". " + std::string(texts::RosterDiffersAdvice);
  }

  // The joint roster: the one most experts share, a tie going to the roster met first in file
  // order; the experts left out as conflicts do not count.
  void ChooseJointRoster() {
    std::vector<std::size_t> shared;        // per roster: its experts
    std::vector<std::uint32_t> firstFile;  // per roster: the file of its first expert
    for (const auto& [file, roster] : candidates_) {
      if (leftOut_.contains(file)) continue;
      if (roster >= shared.size()) {
        shared.resize(roster + 1, 0);
        firstFile.resize(roster + 1, 0);
      }
      if (shared[roster]++ == 0) firstFile[roster] = file;
      if (jointRoster_ == NoRoster || shared[roster] > shared[jointRoster_] ||
          (shared[roster] == shared[jointRoster_] && firstFile[roster] < firstFile[jointRoster_])) {
        jointRoster_ = roster;
      }
    }
    best_ = jointRoster_ == NoRoster ? 0 : shared[jointRoster_];
  }

  // The first file of an expert's start and what the joint analysis took of it, and the reports of
  // that start met so far (their digests, with the first file of each), once it is met again.
  struct FirstOfStart {
    std::uint32_t File = 0;
    std::size_t Roster = NoRoster;
    bool Conflict = false;
    std::vector<std::pair<Sha256Digest, std::uint32_t>> Reports;
  };

  // The expert's choices, which its reading thread summed, to be taken away from the joint sums.
  void TakeAway(std::size_t roster, const analysis::ReportFields& fields) {
    if (roster == NoRoster) return;
    removed_.resize(std::max(removed_.size(), roster + 1));
    if (!removed_[roster]) removed_[roster].emplace(fields.Persons);
    removed_[roster]->Add(fields);
  }

  // The report of a file handed on before, read again: its choices are no longer kept. A file that
  // no longer holds a report of that start leaves no joint analysis.
  std::optional<analysis::ReportFields> ReadAgain(std::size_t file, const std::string& start) {
    Deciphered again = Decipher(files_[file], key_, codePage_);
    if (!again.Fields || StartKey(*again.Fields) != start) {
      summary_.Errors.push_back(Located(files_[file], texts::ChangedWhileRead));
      changed_ = true;
      return std::nullopt;
    }
    return std::move(again.Fields);
  }

  void LeaveOut(LeftOutResult::Why why, std::size_t file, std::size_t other, const analysis::ReportFields& fields) {
    summary_.LeftOut.push_back({why, files_[file], files_[other], fields.ExpertCode, fields.ExpertName, fields.Date,
                                fields.Start.Time});
    if (why == LeftOutResult::Why::Copy) {
      summary_.Notes.push_back(Located(files_[file], texts::CopyOf) + Utf8OfPath(files_[other]) +
                               std::string(texts::CopyLeftOut));
    } else {
      summary_.Notes.push_back(Located(files_[file], texts::ConflictWith) + texts::Quoted(fields.ExpertCode, codePage_) +
                               std::string(texts::ConflictStart) + texts::Printable(fields.Date, codePage_) + " " +
                               texts::Printable(fields.Start.Time, codePage_) + std::string(texts::ConflictIn) +
                               Utf8OfPath(files_[other]) + std::string(texts::ConflictLeftOut));
    }
  }

  // Whether the file's expert is one of its own: not a copy of an earlier file's report. A copy,
  // or a result of an expert's start that an earlier file with other choices has, is left out.
  bool OwnExpert(std::size_t file, FileReading& reading) {
    const analysis::ReportFields& fields = reading.Expert->Fields;
    const std::size_t summed = reading.Dropped ? NoRoster : reading.Roster;  // the roster summed over
    const std::string key = StartKey(fields);
    const auto [start, firstStart] =
        starts_.try_emplace(key, FirstOfStart{static_cast<std::uint32_t>(file), summed, false, {}});
    if (firstStart) return true;
    FirstOfStart& first = start->second;
    // The choices were let go as the file was read: both files are read again, which is rare.
    const auto current = ReadAgain(file, key);
    if (!current) return true;
    if (first.Reports.empty()) {
      const auto again = ReadAgain(first.File, key);
      if (!again) return true;
      first.Reports.emplace_back(DigestOf(*again), first.File);
    }
    const Sha256Digest digest = DigestOf(*current);
    for (const auto& [seen, seenIn] : first.Reports) {
      if (seen == digest) {
        LeaveOut(LeftOutResult::Why::Copy, file, seenIn, fields);
        TakeAway(summed, *current);
        return false;
      }
    }
    first.Reports.emplace_back(digest, static_cast<std::uint32_t>(file));
    if (!first.Conflict) {
      first.Conflict = true;
      LeaveOut(LeftOutResult::Why::Conflict, first.File, file, fields);
      leftOut_.insert(first.File);
      if (first.Roster != NoRoster) {
        if (const auto again = ReadAgain(first.File, key)) TakeAway(first.Roster, *again);
      }
    }
    LeaveOut(LeftOutResult::Why::Conflict, file, first.File, fields);
    leftOut_.insert(static_cast<std::uint32_t>(file));
    TakeAway(summed, *current);
    return true;
  }

  void HandOn(std::size_t file, FileReading& reading) {
    const bool own = reading.Expert && OwnExpert(file, reading);
    if (outputs_ != nullptr) outputs_->Take(file, own ? &*reading.Expert : nullptr, reading.Parts);
    if (!reading.Error.empty()) summary_.Errors.push_back(std::move(reading.Error));
    if (!reading.Expert) return;
    ++summary_.Read;
    if (!own) return;
    if (reading.Dropped) {
      dropped_.push_back({file, reading.Roster,
                          DroppedExpert{files_[file], reading.Expert->Fields.ExpertCode, reading.Expert->DroppedBy}});
      return;
    }
    oneSided_.resize(file + 1, false);
    oneSided_[file] = reading.Expert->Sides.Bias != analysis::Side::None;
    candidates_.emplace_back(static_cast<std::uint32_t>(file), static_cast<std::uint32_t>(reading.Roster));
  }

  const std::vector<fs::path>& files_;
  ExpertOutputs* outputs_;
  std::string_view key_;
  const CodePage& codePage_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::vector<FileReading> window_;  // file k at k % size, from handedOn_ on
  std::size_t handedOn_ = 0;         // the first file not handed on
  bool handingOn_ = false;           // a thread is handing files on
  std::vector<analysis::SharedNames> rosters_;
  std::vector<std::optional<analysis::ChoiceSums>> sums_;     // per roster
  std::vector<std::optional<analysis::ChoiceSums>> removed_;  // per roster: the copies and conflicts
  Summary summary_;
  // Per expert who takes part in the joint analysis, in file order: its file and roster.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates_;
  std::vector<bool> oneSided_;       // per file: an expert of the joint analysis who chose one side
  // Per expert an option left out, in file order: its file, roster and what the summary names.
  struct Left {
    std::size_t File, Roster;
    DroppedExpert Expert;
  };
  std::vector<Left> dropped_;
  std::unordered_map<std::string, FirstOfStart> starts_;  // each expert's start's first file
  std::unordered_set<std::uint32_t> leftOut_;             // the files of conflicts
  bool changed_ = false;                                  // a file read again held another report
  std::size_t best_ = 0;                                  // the joint roster's experts
  std::size_t jointRoster_ = NoRoster;
};

}  // namespace

Summary Summarise(const std::vector<fs::path>& files, std::string_view key, const Leaving& leaving,
                  const CodePage& codePage, ExpertOutputs* outputs) {
  const std::size_t threads = ParallelThreads(files.size());
  Collector collector(files, outputs, threads, key, codePage, leaving);
  // The option that leaves the expert out, if any: --drop by the code first.
  auto droppedBy = [&](const ExpertResult& expert) -> std::string_view {
    if (!leaving.Codes.empty()) {
      const std::string code = codePage.Cp1251ToUtf8(expert.Fields.ExpertCode);
      if (std::find(leaving.Codes.begin(), leaving.Codes.end(), code) != leaving.Codes.end()) return DropOption;
    }
    if (leaving.Random && expert.Statistics.Random) return DropRandomOption;
    return {};
  };
  std::atomic<std::size_t> next{0};
  OnThreads(threads, [&] {
    // This thread's sums per roster, and the roster of its last expert: most are over the same.
    std::vector<std::optional<analysis::ChoiceSums>> sums;
    std::pair<analysis::SharedNames, std::size_t> last;
    for (std::size_t k = next++; k < files.size(); k = next++) {
      FileReading reading = ReadFile(files[k], key, codePage);
      if (reading.Expert) {
        ExpertResult& expert = *reading.Expert;
        if (!last.first || *last.first != *expert.Fields.Names) last = collector.Roster(expert.Fields.Names);
        expert.Fields.Names = last.first;
        reading.Roster = last.second;
        expert.DroppedBy = droppedBy(expert);
        reading.Dropped = !expert.DroppedBy.empty();
        if (!reading.Dropped) {
          sums.resize(std::max(sums.size(), last.second + 1));
          if (!sums[last.second]) sums[last.second].emplace(expert.Fields.Persons);
          sums[last.second]->Add(expert.Fields);
        }
        std::string().swap(expert.Fields.Choices);
        if (outputs != nullptr) reading.Parts = outputs->Make(expert);
      }
      collector.Done(k, std::move(reading));
    }
    collector.Merge(sums);
  });
  return collector.Finish();
}

}  // namespace zorq::results
