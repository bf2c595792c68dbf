#pragma once
// The main window: the identification panel and the comparison panel stacked on each other.
// The session decides every step; the window shows what it decided and hands on what the
// operator and the expert do, each handler a few lines.

#include <QIcon>
#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>

#include "AssessmentSession.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStyle;
class QTextEdit;
class QToolButton;

namespace zorq::platform {
class Workstation;
}

namespace zorq::ui {

class ErrorBox;
class QuestionBox;

// The system-menu command that opens the About box.
inline constexpr unsigned AboutCommand = 1025;

// Client area the window is laid out for.
inline constexpr int DesignedWidth = 1024;
inline constexpr int DesignedHeight = 753;

// A name box shows its name in 16-point bold; a name too long for that is shown in the largest
// smaller size that fits, but never below this size, under which it is no longer easy to read.
inline constexpr int NameBoxSmallestPoints = 10;

// The controls keep the names of the designed form (BtnEnter, bbContinue, gbQuestions, meTitle,
// ...), which trace them to its layout, but for those whose designed name misleads (designed ->
// here; each object name follows its member's):
//   PaPassword   -> IdentificationPanel   GroupBoxUser    -> GroupBoxExpertCode
//   paTest       -> ComparisonPanel       EditUser        -> EditExpertCode
//   sbShotInstr  -> StatusBar             GroupBoxPasswrd -> GroupBoxExpertName
//   sbScaleClick -> CheckButtonClicked    EditPassword    -> EditExpertName
class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // Shows and drives `session`, which the program builds over the program folder, the report key
  // and the cipher.
  TForm1(platform::Workstation& workstation, ErrorBox& errorBox, QuestionBox& questionBox, AssessmentSession& session,
         QWidget* parent = nullptr);
  ~TForm1() override;

  // Shows the window as the workstation wants it: full screen, or maximized.
  void ShowOnWorkstation();

  // The assessment state number, the window's Tag.
  int Tag() const { return static_cast<int>(session_.State()); }
  const AssessmentRecord& Record() const { return session_.Record(); }
  // Text of status panel 0 or 1.
  QString StatusText(int panel) const;
  // The file the finished assessment was stored in; empty until then, or when storing failed.
  const std::filesystem::path& StoredResult() const { return session_.StoredResult(); }
  // The journal of the assessment in progress; empty when none is open.
  std::filesystem::path JournalPath() const { return session_.JournalPath(); }
  QMenu* SystemMenu() const { return systemMenu_; }

  // Handlers.
  void FormCreate();
  void FormShow();
  void WMSysCommand(unsigned command);
  // Runs the step that `key` stands for in the current state; true when there was one.
  bool FormKeyDown(SessionKey key);
  // The About box's OK: the gate opens and the Enter step runs, or a restart is asked first.
  void AboutBoxConfirmed();
  void BtnEnterClick();
  void BtnExitClick();
  void BtnStoreAgainClick();
  void CheckButtonClicked();
  void bbContinueClick();

  // Identification panel.
  QFrame* IdentificationPanel = nullptr;
  QGroupBox* GroupBoxExpertCode = nullptr;
  QLineEdit* EditExpertCode = nullptr;
  QGroupBox* GroupBoxExpertName = nullptr;
  QLineEdit* EditExpertName = nullptr;
  QPushButton* BtnEnter = nullptr;
  QPushButton* BtnExit = nullptr;
  QComboBox* cbName = nullptr;
  // Comparison panel.
  QFrame* ComparisonPanel = nullptr;
  QPushButton* bbContinue = nullptr;
  // The status bar: the progress panel and the hint panel.
  QFrame* StatusBar = nullptr;
  QGroupBox* gbQuestions = nullptr;
  QGroupBox* gbInstr = nullptr;
  QTextEdit* mInstruction = nullptr;
  QTextEdit* meTitle = nullptr;
  // Shown where Continue was when the result could not be stored.
  QPushButton* BtnStoreAgain = nullptr;
  // Pair controls made at the start of an assessment: left, right.
  std::array<QToolButton*, 2> CheckButtons{};
  std::array<QLineEdit*, 2> NameBoxes{};

 signals:
  // The system-menu command "О программе": the About box is to open.
  void aboutRequested();
  // The window has closed.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void BuildIdentificationPanel();
  void BuildComparisonPanel();
  void BuildSystemMenu();
  // The identification controls, hidden until the About box is confirmed.
  std::array<QWidget*, 4> GateControls() const;
  void BringToFront(QFrame* panel);
  void LayOutStatusBar();
  void FitProgressPanel();
  void LoadRosterStep();
  void ShowIdentification();
  void StartAssessmentStep();
  void ResumeStep();
  // The pairs on screen from the pair the session is at.
  void ShowPairs();
  void ShowJournalFailure();
  void MakePairControls();
  void ShowNames();
  void ShowNextPair();
  void SetCheckGlyph(QToolButton* button, bool checked);
  void ShowContinue(ContinueOutcome outcome);
  void ShowFinish();
  void ShowStoreOutcome();
  void ShowUnstoredLetters();
  void ShowClosingMessage();
  void OpenSystemMenu(const QPoint& globalPosition);
  void OpenSystemMenuAtFocus();
  // True when `watched` is the first to see a key of this window.
  bool SeesKeyFirst(QObject* watched) const;

  platform::Workstation& workstation_;
  ErrorBox& errorBox_;
  QuestionBox& questionBox_;
  AssessmentSession& session_;
  // What the start found of an interrupted storing, told once the window is on screen.
  QString startMessage_;
  // The check buttons' two glyphs, made once, with the first pair controls: a fresh pixmap per
  // click would leave a new entry in Qt's pixmap cache on every pair.
  QIcon checkedGlyph_;
  QIcon uncheckedGlyph_;

  QLabel* statusPanels_[2] = {};
  // Width of the progress panel: as designed, or what the assessment's longest text needs.
  int progressPanelWidth_;
  QButtonGroup* checkGroup_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  // Draws the window's group boxes as they were laid out.
  QStyle* groupBoxStyle_ = nullptr;
  // Masks the expert-name field with asterisks until the roster is loaded, as designed.
  QStyle* maskStyle_ = nullptr;
};

}  // namespace zorq::ui
