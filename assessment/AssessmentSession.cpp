#include "AssessmentSession.h"

#include "StoreNames.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace zorq {
namespace {

constexpr std::string_view StartSound = "ID_start";
constexpr std::string_view FinishSound = "ID_Finish";

}  // namespace

AssessmentSession::AssessmentSession(platform::Workstation& workstation, const ReportCalendar& calendar,
                                     platform::JournalFileStore& files, const CodePage& codePage, ReportCipher& cipher,
                                     std::filesystem::path programFolder)
    : workstation_(workstation),
      calendar_(calendar),
      files_(files),
      codePage_(codePage),
      cipher_(cipher),
      programFolder_(std::move(programFolder)) {}

TemporaryResults AssessmentSession::Begin() {
  // Another program's assessment in this folder: nothing here is touched, and the program stops.
  if (JournalInUseIn(OutputFolder(programFolder_), files_)) {
    folderInUse_ = true;
    return {};
  }
  workstation_.PlayWave(StartSound);
  workstation_.ActivateKeyboardLayout(platform::UsEnglishLayout);
  workstation_.HideTaskbar();
  TemporaryResults named = NameTemporaryResults(OutputFolder(programFolder_), files_);
  // Once the whole results are named, a journal whose result is among them has done its work.
  cipher_.WithKey([&](std::string_view key) { RemoveJournalsOfStoredResults(OutputFolder(programFolder_), key, files_); });
  return named;
}

GateStep AssessmentSession::StepForGate() const {
  switch (record_.State) {
    case AssessmentState::Finished: return GateStep::CloseOnly;
    case AssessmentState::Comparing: return GateStep::AskRestart;
    case AssessmentState::Idle:
    case AssessmentState::Identification: break;
  }
  return GateStep::Open;
}

KeyStep AssessmentSession::StepFor(SessionKey key) const {
  // The operator reaches the system menu by key in every state, comparing too.
  if (key == SessionKey::Menu) return KeyStep::OpenMenu;
  switch (record_.State) {
    case AssessmentState::Idle:
      // Before the gate opened there is nothing on screen to enter.
      if (key == SessionKey::Enter) return gateOpen_ ? KeyStep::Enter : KeyStep::None;
      return key == SessionKey::Esc ? KeyStep::Exit : KeyStep::None;
    case AssessmentState::Identification:
      if (key == SessionKey::Enter) return KeyStep::Enter;
      return key == SessionKey::Esc ? KeyStep::Exit : KeyStep::None;
    // Esc does nothing while comparing, so a stray press cannot close the program in the middle of
    // the pairs.
    case AssessmentState::Comparing: return key == SessionKey::Enter ? KeyStep::Continue : KeyStep::None;
    case AssessmentState::Finished: return KeyStep::None;
  }
  return KeyStep::None;
}

EnterStep AssessmentSession::EnterStepFor(bool codeEmpty, bool nameEmpty) const {
  // Both fields filled is settled here, so the next test is reached with a roster only when at
  // least one field is empty.
  if (record_.RosterLoaded && !codeEmpty && !nameEmpty) return EnterStep::Start;
  if (record_.RosterLoaded) return EnterStep::FocusName;
  if (!codeEmpty || !nameEmpty) return EnterStep::EmptyName;
  return EnterStep::LoadRoster;
}

std::optional<RosterError> AssessmentSession::LoadRoster() {
  RosterLoadResult loaded = zorq::LoadRoster(programFolder_, codePage_);
  // Leaves before the title or the record is touched, so a failed load can simply be tried again.
  if (auto* error = std::get_if<RosterError>(&loaded)) return std::move(*error);
  const auto& roster = std::get<RosterFile>(loaded);
  title_ = roster.Title;
  AcceptRoster(record_, roster);
  workstation_.ActivateKeyboardLayout(platform::RussianLayout);
  return std::nullopt;
}

RosterFile AssessmentSession::Roster() const { return RosterFile{title_, record_.RosterNames}; }

std::optional<std::string> AssessmentSession::ResumeQuestionFor(std::string_view expertCode,
                                                                std::string_view expertName) {
  found_.reset();
  if (record_.State != AssessmentState::Identification) return std::nullopt;
  const RosterFile roster = Roster();
  cipher_.WithKey([&](std::string_view key) {
    found_ = FindJournal(OutputFolder(programFolder_), roster, expertCode, expertName, key, files_);
  });
  if (!found_) return std::nullopt;
  return ResumeQuestion(found_->Reading.Choices.size(), PairCountFor(record_.RosterNames.size()),
                        found_->Reading.DroppedBytes != 0);
}

ContinueOutcome AssessmentSession::Resume() {
  if (!found_ || record_.State != AssessmentState::Identification) return ContinueOutcome::Nothing;
  const FoundJournal found = std::move(*found_);
  found_.reset();
  const JournalReading& reading = found.Reading;
  // The elapsed time runs from the original start, the time the program was away included: that
  // much is taken off the steady clock's reading now, from which the rest of the run is measured.
  const UtcMoment utcNow = calendar_.UtcNow();
  const SteadyMoment steadyNow = calendar_.SteadyNow();
  const auto away = std::max(utcNow - reading.Plain.StartUtc, UtcMoment::duration::zero());
  InterruptedAssessment interrupted{reading.ExpertCode, reading.ExpertName, reading.ReportHeader, reading.Choices,
                                    reading.Plain.StartLocal};
  if (!ResumeAssessment(record_, std::move(interrupted), steadyNow - away)) return ContinueOutcome::Nothing;
  chosen_ = false;
  journalFailure_.reset();
  JournalOpening opened;
  cipher_.WithKey([&](std::string_view key) { opened = Journal::Reopen(found, key, files_); });
  if (auto* failure = std::get_if<JournalError>(&opened)) {
    journalFailure_ = std::move(*failure);
    unopenedJournal_ = found.Path;
  } else {
    journal_ = std::move(std::get<std::unique_ptr<Journal>>(opened));
  }
  if (record_.PairIndex < record_.PairCount) return ContinueOutcome::NextPair;
  Finish();
  return ContinueOutcome::Finished;
}

void AssessmentSession::DeclineResume() {
  if (!found_) return;
  NoteSetAside(found_->Path, AbandonJournal(found_->Path, files_));
  found_.reset();
}

void AssessmentSession::NoteSetAside(const std::filesystem::path& path, std::error_code error) {
  // The journal stays where it is, and the operator is told.
  if (error) setAsideFailure_ = JournalError{path, error, JournalError::Step::SetAside};
}

std::optional<JournalError> AssessmentSession::TakeSetAsideFailure() { return std::exchange(setAsideFailure_, std::nullopt); }

bool AssessmentSession::Start(std::string expertCode, std::string expertName) {
  found_.reset();
  // A refused start returns before OpenJournal, so the journal of the assessment in progress is
  // not put aside for nothing.
  if (!StartAssessment(record_, std::move(expertCode), std::move(expertName), calendar_)) return false;
  OpenJournal(calendar_.UtcNow());
  chosen_ = false;
  return true;
}

void AssessmentSession::OpenJournal(UtcMoment startUtc) {
  if (journal_) {
    NoteSetAside(journal_->Path(), journal_->Abandon());
    journal_.reset();
  }
  if (!unopenedJournal_.empty()) {
    NoteSetAside(unopenedJournal_, AbandonJournal(unopenedJournal_, files_));
    unopenedJournal_.clear();
  }
  journalFailure_.reset();
  const RosterFile roster = Roster();
  JournalOpening opened;
  cipher_.WithKey([&](std::string_view key) {
    opened = Journal::Create(OutputFolder(programFolder_), roster, {record_.StartMoment, startUtc}, record_.Report,
                             key, files_);
  });
  if (auto* failure = std::get_if<JournalError>(&opened)) {
    journalFailure_ = std::move(*failure);
    return;
  }
  journal_ = std::move(std::get<std::unique_ptr<Journal>>(opened));
}

std::string AssessmentSession::LongestProgress() const {
  // The last pair has the highest number and so the most digits: with 5 persons it is pair 10 of
  // 10.
  return ProgressText(record_.PairCount - 1, record_.PairCount, static_cast<std::int32_t>(record_.RosterNames.size()));
}

Hint AssessmentSession::Choose(bool leftMarked) {
  // A mark counts only if the record took it, so chosen_ cannot become true without a pair on
  // screen. The expert may change the mark until Continue; the last one stands.
  if (RecordChoice(record_, leftMarked)) chosen_ = true;
  return Hint::AfterChoice;
}

ContinueOutcome AssessmentSession::ContinueByButton() {
  if (record_.State != AssessmentState::Comparing || !chosen_) return ContinueOutcome::Nothing;
  return Continue();
}

ContinueOutcome AssessmentSession::ContinueByKey() {
  // Enter without a mark earns a hint, whereas the button does nothing. Outside comparing both end
  // in Nothing.
  if (record_.State == AssessmentState::Comparing && !chosen_) return ContinueOutcome::NoChoice;
  return ContinueByButton();
}

ContinueOutcome AssessmentSession::Continue() {
  // The choice goes to the journal before anything else moves. A failed write needs no word:
  // its letters go with the next choice's.
  const auto pair = static_cast<std::size_t>(record_.PairIndex);
  if (journal_ && pair < record_.Choices.size()) journal_->Append(record_.Choices[pair]);
  if (Advance(record_)) {
    chosen_ = false;
    return ContinueOutcome::NextPair;
  }
  // Advance also returns false when no pair was on screen; only an index equal to the pair count
  // means the pairs are over.
  if (record_.PairIndex != record_.PairCount) return ContinueOutcome::Nothing;
  chosen_ = false;
  Finish();
  return ContinueOutcome::Finished;
}

void AssessmentSession::Finish() {
  workstation_.PlayWave(FinishSound);
  // The state turns Finished in this call, so a second Finish stops here and cannot encipher the
  // report after it has been wiped.
  if (!FinishAssessment(record_, calendar_)) return;
  workstation_.MoveCursorTo(0, 0);
  // The plain report goes straight from the record into the cipher, and is wiped with the
  // choices once the letters exist.
  unstoredLetters_ = cipher_.Encipher(record_.Report);
  WipePlainReport(record_);
  Store();
}

void AssessmentSession::Store() {
  // The journal says which result it is about to become before that result has a name, so that a
  // stop between naming it and removing the journal leaves a journal the next start knows to be
  // done. The store settles on -2, -3 ... only as it names the file, so the line holds the first
  // name it tries; the next start looks at that name and its -k siblings and knows the result by
  // its letters, so a sibling stored by another assessment is never taken for this one.
  if (journal_) {
    journal_->MarkStoring(MakeStoreFileName({StoreFileKind::Result, StoreMomentText(record_.FinishMoment), 1}),
                          unstoredLetters_);
  }
  ReportStoreResult stored = StoreReport(OutputFolder(programFolder_), record_.FinishMoment, unstoredLetters_, files_);
  if (auto* path = std::get_if<std::filesystem::path>(&stored)) {
    storedResult_ = std::move(*path);
    unstoredLetters_.clear();
    storeFailure_.reset();
    // The stored file is on the disk by now, so the journal has done its work.
    if (journal_) {
      journal_->Finish();
      journal_.reset();
    }
    if (!unopenedJournal_.empty() && !files_.Remove(unopenedJournal_)) files_.SyncFolder(unopenedJournal_.parent_path());
    unopenedJournal_.clear();
    return;
  }
  storeFailure_ = std::get<ReportStoreError>(std::move(stored));
}

bool AssessmentSession::StoreAgain() {
  if (unstoredLetters_.empty()) return false;
  Store();
  return true;
}

CloseQuestion AssessmentSession::QuestionOnClose() const {
  if (record_.State == AssessmentState::Comparing) {
    return journal_ ? CloseQuestion::AbortKept : CloseQuestion::AbortAssessment;
  }
  if (!unstoredLetters_.empty()) return CloseQuestion::Unstored;
  return CloseQuestion::None;
}

// Undoes the HideTaskbar of Begin. No destructor does this, so the window has to call it when the
// program closes.
void AssessmentSession::End() { workstation_.ShowTaskbar(); }

}  // namespace zorq
