#include "ZORQPairEvalUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "About.h"
#include "Cp1251Text.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "GlyphButton.h"
#include "GroupBoxStyle.h"
#include "QtCodePage.h"
#include "QuestionBox.h"
#include "ReportKey.h"
#include "ReportStore.h"
#include "Resource.h"
#include "RosterFile.h"
#include "SystemReason.h"
#include "WindowTexts.h"
#include "Workstation.h"

namespace zorq::ui {
namespace {

constexpr int EnterKey = 13;
constexpr int EscKey = 27;

// Status bar: its height, the designed width of the progress panel, the room kept free on
// either side of a progress text that needs more, and the gap before the hint panel.
constexpr int StatusBarHeight = 22;
constexpr int ProgressPanelWidth = 150;
constexpr int ProgressPanelPadding = 4;
constexpr int StatusPanelGap = 2;

const QColor Maroon(128, 0, 0);
const QColor Blue(0, 0, 255);

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// The key code the key table speaks of: 13 for either Enter key, 27 for Esc.
int KeyCodeOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return EnterKey;
    case Qt::Key_Escape: return EscKey;
    default: return event.key();
  }
}

bool IsEnter(const QKeyEvent& event) { return KeyCodeOf(event) == EnterKey; }

// The context-menu key, Shift+F10 and Alt+Space open the system menu.
bool OpensSystemMenu(const QKeyEvent& event) {
  const auto modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  return event.key() == Qt::Key_Menu ||
         (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
         (event.key() == Qt::Key_Space && modifiers == Qt::AltModifier);
}

// Right clicks on `root` and the controls in it reach the window, which opens its system menu.
void DeferContextMenus(QWidget* root) {
  root->setContextMenuPolicy(Qt::NoContextMenu);
  for (QWidget* child : root->findChildren<QWidget*>()) child->setContextMenuPolicy(Qt::NoContextMenu);
}

QGroupBox* MakeGroupBox(QWidget* parent, const QRect& geometry, const QString& caption,
                        const QFont& font, const QColor& colour, QStyle* style) {
  auto* box = new QGroupBox(caption, parent);
  box->setStyle(style);
  box->setGeometry(geometry);
  box->setFont(font);
  SetColour(box, QPalette::WindowText, colour);
  return box;
}

GlyphButton* MakeGlyphButton(QWidget* parent, const QRect& geometry, const QString& caption,
                             const QFont& font, std::string_view glyph, int spacing,
                             GlyphButton::GlyphSide side = GlyphButton::GlyphSide::Left) {
  auto* button = new GlyphButton(caption, resources::TwoImageGlyph(glyph), spacing, side, parent);
  button->setGeometry(geometry);
  button->setFont(font);
  return button;
}

QString PathText(const std::filesystem::path& path) {
  return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

constexpr int NameBoxPoints = 16;

// The width in which a line edit draws its text: its contents as its style lays them out, less
// its text margins and the two pixels it keeps free on either side.
int TextRoom(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  return contents.marginsRemoved(edit.textMargins()).width() - 2 * 2;
}

// Shows `name` in a name box whole where it can: in the designed size when it fits, else in the
// largest smaller size that fits, down to NameBoxSmallestPoints. The start of the name shows
// first, where the surname is, and the full name is also the tooltip.
void ShowName(QLineEdit* box, const QString& name) {
  QFont font = box->font();
  int points = NameBoxPoints;
  for (; points > NameBoxSmallestPoints; --points) {
    font.setPointSize(points);
    if (QFontMetrics(font).horizontalAdvance(name) <= TextRoom(*box)) break;
  }
  font.setPointSize(points);
  box->setFont(font);
  box->setText(name);
  box->setCursorPosition(0);
  box->setToolTip(name);
}

QLineEdit* MakeField(QGroupBox* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(16, 28, 305, 28);
  edit->setFont(PixelFont("MS Sans Serif", 16));
  SetColour(edit, QPalette::Text, Qt::black);
  GuardField(*edit);
  return edit;
}

}  // namespace

TForm1::TForm1(platform::Workstation& workstation, ErrorBox& errorBox, QuestionBox& questionBox,
               const ReportCalendar& calendar, std::filesystem::path programFolder,
               QWidget* parent)
    : QWidget(parent),
      workstation_(workstation),
      errorBox_(errorBox),
      questionBox_(questionBox),
      calendar_(calendar),
      programFolder_(std::move(programFolder)),
      checkedGlyph_(resources::LoadGlyph("CHECKBOX")),
      uncheckedGlyph_(resources::LoadGlyph("UNCHECKBOX")) {
  setObjectName("Form1");
  setWindowTitle(texts::MainCaption);
  setWindowIcon(resources::ProgramIcon());
  setFont(PixelFont("MS Sans Serif", 11));
  resize(DesignedWidth, DesignedHeight);
  setAutoFillBackground(true);
  SetColour(this, QPalette::Window, palette().color(QPalette::Button));
  // Made before the controls and so deleted before them; a widget whose style is gone falls
  // back to the application's.
  groupBoxStyle_ = new GroupBoxStyle(QStyleFactory::create(style()->name()));
  groupBoxStyle_->setParent(this);

  BuildIdentificationPanel();
  BuildComparisonPanel();
  DeferContextMenus(PaPassword);
  DeferContextMenus(paTest);
  // Key preview: the window sees every key before the control that has the focus.
  qApp->installEventFilter(this);

  FormCreate();
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::BuildIdentificationPanel() {
  PaPassword = new QFrame(this);
  PaPassword->setObjectName("PaPassword");
  PaPassword->setFrameShape(QFrame::NoFrame);
  PaPassword->setAutoFillBackground(true);

  const QFont fieldCaption = PixelFont("MS Sans Serif", 16);
  GroupBoxUser = MakeGroupBox(PaPassword, QRect(303, 208, 338, 73), texts::LoginCaption,
                              fieldCaption, Maroon, groupBoxStyle_);
  GroupBoxUser->setObjectName("GroupBoxUser");
  EditUser = MakeField(GroupBoxUser);
  EditUser->setObjectName("EditUser");

  GroupBoxPasswrd = MakeGroupBox(PaPassword, QRect(303, 296, 338, 73), texts::PasswordCaption,
                                 fieldCaption, Maroon, groupBoxStyle_);
  GroupBoxPasswrd->setObjectName("GroupBoxPasswrd");
  EditPassword = MakeField(GroupBoxPasswrd);
  EditPassword->setObjectName("EditPassword");
  EditPassword->setEchoMode(QLineEdit::Password);
  EditPassword->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");

  BtnEnter = MakeGlyphButton(PaPassword, QRect(272, 408, 145, 33), texts::EnterButton,
                             fieldCaption, "BTN_ENTER", 12);
  BtnEnter->setObjectName("BtnEnter");
  BtnExit = MakeGlyphButton(PaPassword, QRect(528, 408, 145, 33), texts::ExitButton,
                            fieldCaption, "BTN_EXIT", 8);
  BtnExit->setObjectName("BtnExit");
  connect(BtnEnter, &QPushButton::clicked, this, [this] { BtnEnterClick(BtnEnter); });
  connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });

  cbName = new QComboBox(PaPassword);
  cbName->setObjectName("cbName");
  cbName->setGeometry(583, 80, 338, 28);
  cbName->setFont(fieldCaption);
  cbName->hide();

  for (QWidget* control : GateControls()) control->hide();
}

std::array<QWidget*, 4> TForm1::GateControls() const {
  return {GroupBoxUser, GroupBoxPasswrd, BtnExit, BtnEnter};
}

void TForm1::BuildComparisonPanel() {
  paTest = new QFrame(this);
  paTest->setObjectName("paTest");
  paTest->setFrameShape(QFrame::NoFrame);
  paTest->setAutoFillBackground(true);

  bbContinue = MakeGlyphButton(paTest, QRect(400, 666, 222, 32), texts::ContinueButton,
                               PixelFont("MS Sans Serif", 16, true), "BTN_CONTINUE", 4,
                               GlyphButton::GlyphSide::Right);
  bbContinue->setObjectName("bbContinue");
  SetColour(bbContinue, QPalette::ButtonText, Qt::black);
  connect(bbContinue, &QPushButton::clicked, this, [this] { bbContinueClick(); });

  BtnStoreAgain = new QPushButton(texts::StoreAgainButton, paTest);
  BtnStoreAgain->setObjectName("BtnStoreAgain");
  BtnStoreAgain->setGeometry(bbContinue->geometry());
  BtnStoreAgain->setFont(bbContinue->font());
  BtnStoreAgain->hide();
  connect(BtnStoreAgain, &QPushButton::clicked, this, [this] { BtnStoreAgainClick(); });

  sbShotInstr = new QStatusBar(paTest);
  sbShotInstr->setObjectName("sbShotInstr");
  sbShotInstr->setSizeGripEnabled(false);
  sbShotInstr->setFont(PixelFont("Times New Roman", 17));
  // The panels take the bar's whole height: the bar's own layout keeps five pixels of it free,
  // which leaves less than a line of the bar's font and cuts the letters at the bottom.
  for (int panel = 0; panel < 2; ++panel) {
    auto* label = new QLabel(sbShotInstr);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    statusPanels_[panel] = label;
  }
  statusPanels_[1]->setText(texts::HintAtStart);

  gbQuestions = MakeGroupBox(paTest, QRect(8, 432, 1008, 201), QString(), PixelFont("Courier New", 19),
                             Qt::black, groupBoxStyle_);
  gbQuestions->setObjectName("gbQuestions");

  gbInstr = MakeGroupBox(paTest, QRect(8, 8, 1008, 273), texts::InstructionCaption,
                         PixelFont("Arial", 19), Maroon, groupBoxStyle_);
  gbInstr->setObjectName("gbInstr");
  mInstruction = new QTextEdit(gbInstr);
  mInstruction->setObjectName("mInstruction");
  mInstruction->setGeometry(8, 24, 990, 241);
  mInstruction->setFont(PixelFont("Courier New", 19));
  mInstruction->setReadOnly(true);
  mInstruction->setAcceptRichText(false);
  mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mInstruction->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetColour(mInstruction, QPalette::Base, Qt::white);
  SetColour(mInstruction, QPalette::Text, Qt::black);
  mInstruction->setPlainText(texts::InstructionLines.join(u'\n'));

  meTitle = new QTextEdit(paTest);
  meTitle->setObjectName("meTitle");
  meTitle->setGeometry(38, 336, 940, 81);
  meTitle->setFont(PixelFont("Arial", 23, true));
  meTitle->setFrameShape(QFrame::NoFrame);
  meTitle->setReadOnly(true);
  meTitle->setAcceptRichText(false);
  meTitle->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  SetColour(meTitle, QPalette::Base, palette().color(QPalette::Button));
  SetColour(meTitle, QPalette::Text, Maroon);
}

void TForm1::BuildSystemMenu() {
  const auto handle = static_cast<platform::NativeWindow>(winId());
  if (workstation_.AppendSystemMenuEntry(handle, AboutCommand, ToCp1251(texts::AboutEntry))) return;
  // No native system menu: the window offers its own, with the platform's close command.
  systemMenu_ = new QMenu(this);
  systemMenu_->setObjectName("SystemMenu");
  systemMenu_->addAction(texts::CloseEntry, this, [this] { close(); });
  systemMenu_->addSeparator();
  systemMenu_->addAction(texts::AboutEntry, this, [this] { WMSysCommand(AboutCommand); });
}

void TForm1::ShowOnWorkstation() {
  if (workstation_.ShowsMainWindowFullScreen()) {
    // Without a window manager the request alone leaves the window at its designed size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    showFullScreen();
  } else {
    // A single border that does not resize, as the window was laid out.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    showMaximized();
  }
}

QString TForm1::StatusText(int panel) const { return statusPanels_[panel]->text(); }

void TForm1::BringToFront(QFrame* panel) {
  // The panel at the back takes neither the focus nor clicks, so that nobody types into a
  // field they cannot see.
  QFrame* back = panel == PaPassword ? paTest : PaPassword;
  panel->setEnabled(true);
  panel->raise();
  back->setEnabled(false);
}

// ---- Program start and the system menu ----

void TForm1::FormCreate() {
  workstation_.PlayWave("ID_start");
  workstation_.ActivateKeyboardLayout(platform::UsEnglishLayout);
  Assessment.RosterLoaded = false;
  BringToFront(PaPassword);
  BuildSystemMenu();
  workstation_.HideTaskbar();
  meTitle->clear();
  LookForTemporaryResults();
}

void TForm1::LookForTemporaryResults() {
  const TemporaryResults found = NameTemporaryResults(OutputFolder(programFolder_));
  QStringList parts;
  if (!found.Incomplete.empty()) {
    QStringList lines{texts::TemporaryIncomplete};
    for (const auto& path : found.Incomplete) lines << PathText(path);
    lines << texts::TemporaryIncompleteAdvice;
    parts << lines.join(u'\n');
  }
  for (const ReportStoreError& failure : found.Failed) {
    parts << texts::TemporaryNotNamed + PathText(failure.Path) + u'\n' + texts::StoreFailedReason +
                 FromCp1251(SystemReason(failure.Error));
  }
  startMessage_ = parts.join(QStringLiteral("\n\n"));
}

void TForm1::FormShow() {
  // The window comes first; a message about an interrupted storing follows once it is up.
  if (startMessage_.isEmpty()) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        const QString message = std::exchange(startMessage_, QString());
        if (!message.isEmpty()) errorBox_.Show(message);
      },
      Qt::QueuedConnection);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm1::WMSysCommand(unsigned command) {
  if (command == AboutCommand && AboutBox != nullptr) AboutBox->Open();
}

bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  if (const auto command = workstation_.SystemCommandOf(message)) WMSysCommand(*command);
  // The message always goes on to the platform's own handling.
  return QWidget::nativeEvent(eventType, message, result);
}

void TForm1::OpenSystemMenu(const QPoint& globalPosition) {
  if (systemMenu_ != nullptr) systemMenu_->popup(globalPosition);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // While comparing, a right click is the expert's slip: the menu under the pointer holds
  // "Закрыть". The operator still has the keys.
  if (Assessment.State != AssessmentState::Comparing) OpenSystemMenu(event->globalPos());
  event->accept();
}

QString TForm1::CloseQuestion() const {
  if (Assessment.State == AssessmentState::Comparing) return texts::AskAbortAssessment;
  if (!unstoredLetters_.empty()) return texts::AskCloseUnstored;
  return {};
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing never throws away work without the operator's word.
  if (const QString question = CloseQuestion(); !question.isEmpty() && !questionBox_.Ask(question)) {
    event->ignore();
    return;
  }
  workstation_.ShowTaskbar();
  if (AboutBox != nullptr) AboutBox->hide();
  event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Both panels fill the window; the controls keep their designed places, without scaling.
  PaPassword->setGeometry(rect());
  paTest->setGeometry(rect());
  LayOutStatusBar();
}

void TForm1::LayOutStatusBar() {
  sbShotInstr->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
  statusPanels_[0]->setGeometry(0, 0, progressPanelWidth_, StatusBarHeight);
  const int hintLeft = progressPanelWidth_ + StatusPanelGap;
  statusPanels_[1]->setGeometry(hintLeft, 0, std::max(0, width() - hintLeft), StatusBarHeight);
}

// ---- Keys ----

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  // A key travels from the focused control up through its parents; look at it once, at the
  // first of them.
  QWidget* focus = QApplication::focusWidget();
  if (widget != (focus != nullptr ? focus : this)) return false;

  const auto& key = *static_cast<QKeyEvent*>(event);
  if (OpensSystemMenu(key)) {
    const QWidget* anchor = focus != nullptr ? focus : this;
    OpenSystemMenu(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return true;
  }
  // A push button that holds the focus takes Enter as its own click; the window then does
  // not see the key.
  if (IsEnter(key)) {
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
      button->click();
      return true;
    }
  }
  // A key that ran a step ends here. A field passes Enter on to its parents, and the filter
  // meets it again at each of them; the step may have opened a box, which takes the focus and
  // leaves none behind until the window is active again, so at the window the key would pass
  // for a new one and run the step a second time. Any other key goes on to the focused control.
  return FormKeyDown(KeyCodeOf(key));
}

bool TForm1::FormKeyDown(int key) {
  switch (Assessment.State) {
    case AssessmentState::Idle:
      // Before the About box was confirmed there is nothing on screen to enter.
      if (key == EnterKey && !GroupBoxUser->isHidden()) {
        BtnEnterClick(this);
        return true;
      }
      if (key == EscKey) {
        BtnExitClick();
        return true;
      }
      return false;
    case AssessmentState::Identification:
      if (key == EnterKey) {
        BtnEnterClick(this);
        return true;
      }
      if (key == EscKey) {
        BtnExitClick();
        return true;
      }
      return false;
    case AssessmentState::Comparing:
      if (key == EnterKey) {
        ContinueRule();
        return true;
      }
      return false;
    case AssessmentState::Finished:
      return false;
  }
  return false;
}

// ---- Identification ----

void TForm1::BtnEnterClick(QObject*) {
  if (Assessment.RosterLoaded && !EditUser->text().isEmpty() && !EditPassword->text().isEmpty()) {
    StartAssessmentStep();
  } else if (Assessment.RosterLoaded) {
    EditPassword->setFocus();
  } else if (!EditUser->text().isEmpty() || !EditPassword->text().isEmpty()) {
    EditPassword->clear();
    EditPassword->setFocus();
  } else {
    LoadRosterStep();
  }
}

void TForm1::LoadRosterStep() {
  const RosterLoadResult loaded = LoadRoster(programFolder_, platform::Cp1251CodePage());
  if (const auto* error = std::get_if<RosterError>(&loaded)) {
    // Nothing has changed; the step can be repeated once the file is put right.
    const QString path = QString::fromStdString(error->Path.string());
    errorBox_.Show(FromCp1251(RosterErrorText(*error, ToCp1251(path))) + u'\n' +
                   FromCp1251(RosterErrorAdvice(*error)));
    return;
  }
  const auto& roster = std::get<RosterFile>(loaded);
  // The title stands as it is in the file: plain text, never read as markup.
  meTitle->setPlainText(FromCp1251(roster.Title));
  cbName->clear();
  for (const std::string& name : roster.Names) cbName->addItem(FromCp1251(name));
  AcceptRoster(Assessment, roster);

  workstation_.ActivateKeyboardLayout(platform::RussianLayout);
  EditPassword->setEchoMode(QLineEdit::Normal);
  EditPassword->clear();
  EditUser->clear();
  EditUser->setFocus();
  GroupBoxUser->setTitle(texts::ExpertCodeCaption);
  GroupBoxPasswrd->setTitle(texts::ExpertNameCaption);
}

void TForm1::StartAssessmentStep() {
  if (!StartAssessment(Assessment, ToCp1251(EditUser->text()), ToCp1251(EditPassword->text()),
                       calendar_)) {
    return;
  }
  MakePairControls();
  // The progress panel is as wide as the last pair's text needs, the longest of this
  // assessment, so that it neither clips a count nor grows under the expert's eyes.
  AssessmentRecord lastPair;
  lastPair.PairIndex = Assessment.PairCount - 1;
  lastPair.PairCount = Assessment.PairCount;
  lastPair.RosterNames = Assessment.RosterNames;
  QLabel* progress = statusPanels_[0];
  const int needed = progress->fontMetrics().horizontalAdvance(FromCp1251(ProgressText(lastPair))) +
                     2 * (progress->frameWidth() + ProgressPanelPadding);
  progressPanelWidth_ = std::max(ProgressPanelWidth, needed);
  LayOutStatusBar();
  progress->setText(FromCp1251(ProgressText(Assessment)));
  BringToFront(paTest);
  bbContinue->setFocus();
}

void TForm1::MakePairControls() {
  // A restart replaces the pair controls; it never leaves a second set behind.
  for (int k = 0; k < 2; ++k) {
    delete CheckButtons[k];
    delete NameBoxes[k];
  }
  if (checkGroup_ == nullptr) {
    checkGroup_ = new QButtonGroup(this);
    checkGroup_->setExclusive(true);
  }
  for (int k = 0; k < 2; ++k) {
    auto* nameBox = new QLineEdit(gbQuestions);
    nameBox->setObjectName(k == 0 ? "NameBoxLeft" : "NameBoxRight");
    nameBox->setGeometry(k == 0 ? 24 : 605, 52, 377, 40);
    nameBox->setFont(PointFont("Times New Roman", NameBoxPoints, true));
    nameBox->setAlignment(Qt::AlignCenter);
    nameBox->setReadOnly(true);
    // A display, not a field: a focus frame on it would look like a choice made in advance.
    nameBox->setFocusPolicy(Qt::NoFocus);
    nameBox->setProperty("Tag", k + 1);
    ShowName(nameBox, cbName->itemText(k));
    NameBoxes[k] = nameBox;

    auto* check = new QToolButton(gbQuestions);
    check->setObjectName(k == 0 ? "CheckButtonLeft" : "CheckButtonRight");
    check->setGeometry(k == 0 ? 192 : 775, 133, 40, 36);
    check->setCheckable(true);
    check->setFocusPolicy(Qt::NoFocus);
    check->setIconSize(QSize(30, 20));
    SetCheckGlyph(check, false);
    checkGroup_->addButton(check);
    connect(check, &QToolButton::clicked, this, [this] { sbScaleClick(); });
    CheckButtons[k] = check;
  }
  for (int k = 0; k < 2; ++k) {
    DeferContextMenus(NameBoxes[k]);
    DeferContextMenus(CheckButtons[k]);
    NameBoxes[k]->show();
    CheckButtons[k]->show();
  }
}

void TForm1::BtnExitClick() { close(); }

bool TForm1::ConfirmRestart() {
  return Assessment.State != AssessmentState::Comparing || questionBox_.Ask(texts::AskRestartAssessment);
}

// ---- Comparison ----

void TForm1::SetCheckGlyph(QToolButton* button, bool checked) {
  button->setIcon(checked ? checkedGlyph_ : uncheckedGlyph_);
  button->setProperty("Tag", checked ? 1 : 0);
}

bool TForm1::NeitherChecked() const {
  return CheckButtons[0] == nullptr || (!CheckButtons[0]->isChecked() && !CheckButtons[1]->isChecked());
}

void TForm1::sbScaleClick() {
  RecordChoice(Assessment, CheckButtons[0]->isChecked());
  for (QToolButton* button : CheckButtons) {
    if (button->isChecked()) {
      SetCheckGlyph(button, true);
    } else if (button->property("Tag").toInt() == 1) {
      SetCheckGlyph(button, false);
    }
  }
  statusPanels_[1]->setText(texts::HintAfterChoice);
}

void TForm1::ContinueRule() {
  if (NeitherChecked()) {
    statusPanels_[1]->setText(texts::HintNoChoice);
    return;
  }
  bbContinueClick();
}

void TForm1::bbContinueClick() {
  if (Assessment.State != AssessmentState::Comparing || NeitherChecked()) return;
  if (!Advance(Assessment)) {
    Finish();
    return;
  }
  ShowPair();
  statusPanels_[0]->setText(FromCp1251(ProgressText(Assessment)));
  statusPanels_[1]->setText(texts::HintNextPair);
  ReleaseCheckButtons();
}

void TForm1::ShowPair() {
  ShowName(NameBoxes[0], cbName->itemText(Assessment.LeftIndex - 1));
  ShowName(NameBoxes[1], cbName->itemText(Assessment.RightIndex - 1));
}

void TForm1::ReleaseCheckButtons() {
  // An exclusive group keeps one button pressed; it lets go only while it is not exclusive.
  checkGroup_->setExclusive(false);
  for (QToolButton* button : CheckButtons) {
    button->setChecked(false);
    SetCheckGlyph(button, false);
  }
  checkGroup_->setExclusive(true);
}

void TForm1::MoveCursorTo(std::uint16_t x, std::uint16_t y) { workstation_.MoveCursorTo(x, y); }

void TForm1::Finish() {
  workstation_.PlayWave("ID_Finish");
  if (!FinishAssessment(Assessment, calendar_)) return;
  MoveCursorTo(0, 0);
  gbQuestions->hide();
  bbContinue->hide();
  meTitle->hide();

  // The plain report never reaches the screen or the disk: it goes straight from the record
  // into the cipher, and is wiped with the choices once the letters exist.
  const ReportKeyBytes key = ReportKey();
  unstoredLetters_ = cipher_.Crypt(key.View(), Assessment.Report);
  WipePlainReport(Assessment);
  StoreResult();
}

void TForm1::BtnStoreAgainClick() {
  if (!unstoredLetters_.empty()) StoreResult();
}

void TForm1::StoreResult() {
  const ReportStoreResult stored =
      StoreReport(OutputFolder(programFolder_), Assessment.FinishMoment, unstoredLetters_);
  if (const auto* path = std::get_if<std::filesystem::path>(&stored)) {
    storedResult_ = *path;
    unstoredLetters_.clear();
    BtnStoreAgain->hide();
    ShowClosingMessage();
    return;
  }
  ShowUnstoredLetters();
  const auto& failure = std::get<ReportStoreError>(stored);
  errorBox_.Show(texts::StoreFailed + PathText(failure.Path) + u'\n' + texts::StoreFailedReason +
                 FromCp1251(SystemReason(failure.Error)) + u'\n' + texts::StoreFailedAdvice);
}

void TForm1::ShowUnstoredLetters() {
  // Nothing is lost: the letters stay on screen, selectable and scrollable, until someone has
  // copied them or storing them again has worked.
  mInstruction->setWordWrapMode(QTextOption::WrapAnywhere);
  mInstruction->setLineWrapMode(QTextEdit::WidgetWidth);
  mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mInstruction->setPlainText(
      QString::fromLatin1(unstoredLetters_.data(), static_cast<qsizetype>(unstoredLetters_.size())));
  mInstruction->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  mInstruction->setFocus();
  BtnStoreAgain->show();
}

void TForm1::ShowClosingMessage() {
  mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mInstruction->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  mInstruction->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mInstruction->clear();
  mInstruction->setFont(PointFont(mInstruction->font().family(), 24, true));
  SetColour(mInstruction, QPalette::Text, Blue);
  mInstruction->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  mInstruction->setPlainText(QStringList{QString(), QString(), texts::ClosingLine1, texts::ClosingLine2}.join(u'\n'));
}

}  // namespace zorq::ui
