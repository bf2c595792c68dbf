#pragma once
// The main window: the identification panel and the comparison panel stacked on each other,
// the Enter and Esc steps, the pairs and the finish. The assessment's rules live in the core's
// record; this window shows them and hands on what the operator and the expert do.

#include <QIcon>
#include <QWidget>

#include <array>
#include <filesystem>
#include <string>

#include "AssessmentRecord.h"
#include "UnitPC1.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStyle;
class QStatusBar;
class QTextEdit;
class QToolButton;

namespace zorq::platform {
class Workstation;
}

namespace zorq::ui {

class ErrorBox;
class QuestionBox;
class TAboutBox;

// The system-menu command that opens the About box.
inline constexpr unsigned AboutCommand = 1025;

// Client area the window is laid out for.
inline constexpr int DesignedWidth = 1024;
inline constexpr int DesignedHeight = 753;

// A name box shows its name in 16-point bold; a name too long for that is shown in the largest
// smaller size that fits, but never below this size, under which it is no longer easy to read.
inline constexpr int NameBoxSmallestPoints = 10;

class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // `programFolder` holds Input/Persons.txt and receives Output/.
  TForm1(platform::Workstation& workstation, ErrorBox& errorBox, QuestionBox& questionBox,
         const ReportCalendar& calendar, std::filesystem::path programFolder, QWidget* parent = nullptr);
  ~TForm1() override;

  // The About box that the system-menu command opens; set once it is created.
  void SetAboutBox(TAboutBox* aboutBox) { AboutBox = aboutBox; }
  // Shows the window as the workstation wants it: full screen, or maximized.
  void ShowOnWorkstation();

  // The assessment state number, the window's Tag.
  int Tag() const { return static_cast<int>(Assessment.State); }
  const AssessmentRecord& Record() const { return Assessment; }
  // Text of status panel 0 or 1.
  QString StatusText(int panel) const;
  // The file the finished assessment was stored in; empty until then, or when storing failed.
  const std::filesystem::path& StoredResult() const { return storedResult_; }
  // True when a restart may throw away the comparisons made: nothing is being compared, or the
  // operator said so.
  bool ConfirmRestart();
  QMenu* SystemMenu() const { return systemMenu_; }
  // The identification controls, hidden until the About box is confirmed.
  std::array<QWidget*, 4> GateControls() const;

  // Handlers.
  void FormCreate();
  void FormShow();
  void WMSysCommand(unsigned command);
  // Runs the step that `key` stands for in the current state; true when there was one.
  bool FormKeyDown(int key);
  void BtnEnterClick(QObject* sender);
  void BtnExitClick();
  void BtnStoreAgainClick();
  void sbScaleClick();
  void bbContinueClick();
  void MoveCursorTo(std::uint16_t x, std::uint16_t y);

  // Identification panel.
  QFrame* PaPassword = nullptr;
  QGroupBox* GroupBoxUser = nullptr;
  QLineEdit* EditUser = nullptr;
  QGroupBox* GroupBoxPasswrd = nullptr;
  QLineEdit* EditPassword = nullptr;
  QPushButton* BtnEnter = nullptr;
  QPushButton* BtnExit = nullptr;
  QComboBox* cbName = nullptr;
  // Comparison panel.
  QFrame* paTest = nullptr;
  QPushButton* bbContinue = nullptr;
  QStatusBar* sbShotInstr = nullptr;
  QGroupBox* gbQuestions = nullptr;
  QGroupBox* gbInstr = nullptr;
  QTextEdit* mInstruction = nullptr;
  QTextEdit* meTitle = nullptr;
  // Shown where Continue was when the result could not be stored.
  QPushButton* BtnStoreAgain = nullptr;
  // Pair controls made at the start of an assessment: left, right.
  std::array<QToolButton*, 2> CheckButtons{};
  std::array<QLineEdit*, 2> NameBoxes{};

  TAboutBox* AboutBox = nullptr;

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
  void BringToFront(QFrame* panel);
  void LayOutStatusBar();
  void LoadRosterStep();
  void StartAssessmentStep();
  void MakePairControls();
  void ShowPair();
  void ReleaseCheckButtons();
  void SetCheckGlyph(QToolButton* button, bool checked);
  void ContinueRule();
  void Finish();
  void StoreResult();
  void ShowUnstoredLetters();
  void ShowClosingMessage();
  void LookForTemporaryResults();
  QString CloseQuestion() const;
  bool NeitherChecked() const;
  void OpenSystemMenu(const QPoint& globalPosition);

  platform::Workstation& workstation_;
  ErrorBox& errorBox_;
  QuestionBox& questionBox_;
  const ReportCalendar& calendar_;
  const std::filesystem::path programFolder_;

  AssessmentRecord Assessment;
  UnitPC1 cipher_;
  std::filesystem::path storedResult_;
  // The enciphered letters while they are not stored; empty otherwise.
  std::string unstoredLetters_;
  // What the start found of an interrupted storing, told once the window is on screen.
  QString startMessage_;
  // The check buttons' two glyphs, made once: a fresh pixmap per click would leave a new entry
  // in Qt's pixmap cache on every pair.
  const QIcon checkedGlyph_;
  const QIcon uncheckedGlyph_;

  QLabel* statusPanels_[2] = {};
  // Width of the progress panel: as designed, or what the assessment's longest text needs.
  int progressPanelWidth_ = 150;
  QButtonGroup* checkGroup_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  // Draws the window's group boxes as they were laid out.
  QStyle* groupBoxStyle_ = nullptr;
};

}  // namespace zorq::ui
