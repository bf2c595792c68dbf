#include "ZORQPairEvalUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QPainter>
#include <QProxyStyle>
#include <QStaticText>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "Cp1251Text.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "GlyphButton.h"
#include "GroupBoxStyle.h"
#include "PathText.h"
#include "ProgramFolders.h"
#include "QuestionBox.h"
#include "ReportStore.h"
#include "Resource.h"
#include "RosterFile.h"
#include "SystemReason.h"
#include "WindowTexts.h"
#include "Workstation.h"

namespace zorq::ui {
namespace {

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

// The context-menu key, Shift+F10 and Alt+Space open the system menu.
bool OpensSystemMenu(const QKeyEvent& event) {
  const auto modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  return event.key() == Qt::Key_Menu ||
         (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
         (event.key() == Qt::Key_Space && modifiers == Qt::AltModifier);
}

// The key of the session's key table that a key event is: either Enter key, Esc, every key that
// opens the system menu, or another.
SessionKey SessionKeyOf(const QKeyEvent& event) {
  if (OpensSystemMenu(event)) return SessionKey::Menu;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return SessionKey::Enter;
    case Qt::Key_Escape: return SessionKey::Esc;
    default: return SessionKey::Other;
  }
}

// Right clicks on `root` and the controls in it reach the window, which opens its system menu.
void DeferContextMenus(QWidget* root) {
  root->setContextMenuPolicy(Qt::NoContextMenu);
  for (QWidget* child : root->findChildren<QWidget*>()) child->setContextMenuPolicy(Qt::NoContextMenu);
}

// A group box in `font`, or in its parent's when there is none. A box measures its caption
// again whenever its style or font changes, and loads each font it measures: the caption comes
// last, once the box has both, so that it is measured once, in the font it is shown in.
QGroupBox* MakeGroupBox(QWidget* parent, const QRect& geometry, const QString& caption, const QColor& colour,
                        QStyle* style, const std::optional<QFont>& font = std::nullopt) {
  auto* box = new QGroupBox(parent);
  box->setStyle(style);
  if (font) box->setFont(*font);
  box->setGeometry(geometry);
  SetColour(box, QPalette::WindowText, colour);
  box->setTitle(caption);
  return box;
}

GlyphButton* MakeGlyphButton(QWidget* parent, const QRect& geometry, const QString& caption,
                             const QFont& font, std::string_view glyph, int spacing,
                             GlyphButton::GlyphSide side = GlyphButton::GlyphSide::Left) {
  auto* button = new GlyphButton(caption, glyph, spacing, side, parent);
  button->setGeometry(geometry);
  button->setFont(font);
  return button;
}

// The style of the masked expert-name field: its base style's, with an asterisk for each masked
// character where Fusion shows a bullet. A style sheet would do the same at the cost of the
// style-sheet machinery (its parser and a style wrapping the field's) while the window is made.
class AsteriskMaskStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return u'*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// A status panel whose few texts are each laid out once: the hint panel changes between the
// same long texts twice a pair, and a plain label would shape its text again at every paint.
class FixedTextsPanel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawFrame(&painter);
    if (text().isEmpty()) return;
    auto laidOut = laidOut_.find(text());
    if (laidOut == laidOut_.end()) {
      // The panel shows a handful of texts; should it be given more, it starts over.
      if (laidOut_.size() >= MaxTexts) laidOut_.clear();
      QStaticText staticText(text());
      staticText.setTextFormat(Qt::PlainText);
      staticText.prepare(QTransform(), font());
      laidOut = laidOut_.emplace(text(), std::move(staticText)).first;
    }
    const QStaticText& shown = laidOut->second;
    const QRect room = contentsRect();
    const QSizeF size = shown.size();
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(QPointF(room.x() + std::floor((room.width() - size.width()) / 2),
                                   room.y() + std::floor((room.height() - size.height()) / 2)),
                           shown);
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange) laidOut_.clear();
    QLabel::changeEvent(event);
  }

 private:
  static constexpr std::size_t MaxTexts = 8;
  std::map<QString, QStaticText> laidOut_;
};

QString HintText(Hint hint) {
  switch (hint) {
    case Hint::AtStart: return texts::HintAtStart;
    case Hint::AfterChoice: return texts::HintAfterChoice;
    case Hint::NoChoice: return texts::HintNoChoice;
    case Hint::NextPair: return texts::HintNextPair;
  }
  return {};
}

QString CloseQuestionText(CloseQuestion question) {
  switch (question) {
    case CloseQuestion::None: return {};
    case CloseQuestion::AbortKept: return texts::AskAbortKept;
    case CloseQuestion::AbortAssessment: return texts::AskAbortAssessment;
    case CloseQuestion::Unstored: return texts::AskCloseUnstored;
  }
  return {};
}

// Where the example roster that came with the program is, on a line of its own, when the roster
// or its folder is missing and the example is there.
QString ExampleRosterLine(const RosterError& error) {
  const bool missing = error.Kind == RosterErrorKind::NoRosterFolder ||
                       (error.Kind == RosterErrorKind::CannotOpen && error.Reason == std::errc::no_such_file_or_directory);
  if (!missing) return {};
  const std::optional<std::filesystem::path> example =
      platform::ExampleRoster(TextToPath(QApplication::applicationDirPath()));
  return example ? u'\n' + texts::RosterExample + ShownPath(*example) : QString();
}

// A file that could not be stored: `lead`, the file, and on the next line what the system said.
QString StoreFailureText(const QString& lead, const ReportStoreError& failure) {
  return lead + ShownPath(failure.Path) + u'\n' + texts::StoreFailedReason + FromCp1251(SystemReason(failure.Error));
}

// What the start found of an interrupted storing: the temporary files that are not whole, and
// the whole ones that could not be named. Empty when there is nothing to tell.
QString TemporaryResultsMessage(const TemporaryResults& found) {
  QStringList parts;
  if (!found.Incomplete.empty()) {
    QStringList lines{texts::TemporaryIncomplete};
    for (const auto& path : found.Incomplete) lines << ShownPath(path);
    lines << texts::TemporaryIncompleteAdvice;
    parts << lines.join(u'\n');
  }
  for (const ReportStoreError& failure : found.Failed) parts << StoreFailureText(texts::TemporaryNotNamed, failure);
  return parts.join(QStringLiteral("\n\n"));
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
  // A person who stays from one pair to the next keeps the box as it is, unpainted.
  if (box->text() == name) return;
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
  SetColour(edit, QPalette::Text, Qt::black);
  GuardField(*edit);
  return edit;
}

}  // namespace

TForm1::TForm1(platform::Workstation& workstation, ErrorBox& errorBox, QuestionBox& questionBox,
               AssessmentSession& session, QWidget* parent)
    : QWidget(parent),
      workstation_(workstation),
      errorBox_(errorBox),
      questionBox_(questionBox),
      session_(session),
      progressPanelWidth_(ProgressPanelWidth) {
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
  maskStyle_ = new AsteriskMaskStyle(QStyleFactory::create(style()->name()));
  maskStyle_->setParent(this);

  BuildIdentificationPanel();
  BuildComparisonPanel();
  DeferContextMenus(IdentificationPanel);
  DeferContextMenus(ComparisonPanel);
  // Key preview: the window sees every key before the control that has the focus.
  qApp->installEventFilter(this);

  FormCreate();
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::BuildIdentificationPanel() {
  IdentificationPanel = new QFrame(this);
  IdentificationPanel->setObjectName("IdentificationPanel");
  IdentificationPanel->setFrameShape(QFrame::NoFrame);
  IdentificationPanel->setAutoFillBackground(true);

  // The panel's controls are in the field font. The group boxes, their fields and the list take
  // it from the panel, made in it: a font given to each would have each lay out its text again,
  // and a combo box given a font of its own makes its popup list there and then.
  const QFont fieldCaption = PixelFont("MS Sans Serif", 16);
  IdentificationPanel->setFont(fieldCaption);
  GroupBoxExpertCode =
      MakeGroupBox(IdentificationPanel, QRect(303, 208, 338, 73), texts::LoginCaption, Maroon, groupBoxStyle_);
  GroupBoxExpertCode->setObjectName("GroupBoxExpertCode");
  EditExpertCode = MakeField(GroupBoxExpertCode);
  EditExpertCode->setObjectName("EditExpertCode");

  GroupBoxExpertName =
      MakeGroupBox(IdentificationPanel, QRect(303, 296, 338, 73), texts::PasswordCaption, Maroon, groupBoxStyle_);
  GroupBoxExpertName->setObjectName("GroupBoxExpertName");
  EditExpertName = MakeField(GroupBoxExpertName);
  EditExpertName->setObjectName("EditExpertName");
  EditExpertName->setEchoMode(QLineEdit::Password);
  EditExpertName->setStyle(maskStyle_);

  BtnEnter = MakeGlyphButton(IdentificationPanel, QRect(272, 408, 145, 33), texts::EnterButton,
                             fieldCaption, "BTN_ENTER", 12);
  BtnEnter->setObjectName("BtnEnter");
  BtnExit = MakeGlyphButton(IdentificationPanel, QRect(528, 408, 145, 33), texts::ExitButton,
                            fieldCaption, "BTN_EXIT", 8);
  BtnExit->setObjectName("BtnExit");
  connect(BtnEnter, &QPushButton::clicked, this, [this] { BtnEnterClick(); });
  connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });

  cbName = new QComboBox(IdentificationPanel);
  cbName->setObjectName("cbName");
  cbName->setGeometry(583, 80, 338, 28);
  cbName->hide();

  for (QWidget* control : GateControls()) control->hide();
}

std::array<QWidget*, 4> TForm1::GateControls() const {
  return {GroupBoxExpertCode, GroupBoxExpertName, BtnExit, BtnEnter};
}

void TForm1::BuildComparisonPanel() {
  ComparisonPanel = new QFrame(this);
  ComparisonPanel->setObjectName("ComparisonPanel");
  ComparisonPanel->setFrameShape(QFrame::NoFrame);
  ComparisonPanel->setAutoFillBackground(true);

  bbContinue = MakeGlyphButton(ComparisonPanel, QRect(400, 666, 222, 32), texts::ContinueButton,
                               PixelFont("MS Sans Serif", 16, true), "BTN_CONTINUE", 4,
                               GlyphButton::GlyphSide::Right);
  bbContinue->setObjectName("bbContinue");
  SetColour(bbContinue, QPalette::ButtonText, Qt::black);
  connect(bbContinue, &QPushButton::clicked, this, [this] { bbContinueClick(); });

  BtnStoreAgain = new QPushButton(texts::StoreAgainButton, ComparisonPanel);
  BtnStoreAgain->setObjectName("BtnStoreAgain");
  BtnStoreAgain->setGeometry(bbContinue->geometry());
  BtnStoreAgain->setFont(bbContinue->font());
  BtnStoreAgain->hide();
  connect(BtnStoreAgain, &QPushButton::clicked, this, [this] { BtnStoreAgainClick(); });

  // The status bar is a plain frame whose two panels the window places (LayOutStatusBar): they
  // take the bar's whole height, which a status bar's own layout would not give them (it keeps
  // five pixels free, less than a line of the bar's font), and there is no layout to run again
  // as each panel is added or its text changes.
  StatusBar = new QFrame(ComparisonPanel);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setFont(PixelFont("Times New Roman", 17));
  for (int panel = 0; panel < 2; ++panel) {
    auto* label = panel == 0 ? new QLabel(StatusBar) : new FixedTextsPanel(StatusBar);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    statusPanels_[panel] = label;
  }
  statusPanels_[1]->setText(texts::HintAtStart);

  gbQuestions = MakeGroupBox(ComparisonPanel, QRect(8, 432, 1008, 201), QString(), Qt::black, groupBoxStyle_,
                             PixelFont("Courier New", 19));
  gbQuestions->setObjectName("gbQuestions");

  gbInstr = MakeGroupBox(ComparisonPanel, QRect(8, 8, 1008, 273), texts::InstructionCaption, Maroon, groupBoxStyle_,
                         PixelFont("Arial", 19));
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

  meTitle = new QTextEdit(ComparisonPanel);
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
  // field they cannot see. It is hidden as well: what it holds is sized and laid out only once
  // it comes to the front, not for a window that shows none of it.
  QFrame* back = panel == IdentificationPanel ? ComparisonPanel : IdentificationPanel;
  panel->setEnabled(true);
  panel->show();
  panel->raise();
  back->setEnabled(false);
  back->hide();
}

// ---- Program start and the system menu ----

void TForm1::FormCreate() {
  BringToFront(IdentificationPanel);
  BuildSystemMenu();
  meTitle->clear();
  startMessage_ = TemporaryResultsMessage(session_.Begin());
  if (session_.FolderInUse()) {
    startMessage_ = FromCp1251(FolderInUseText(ToCp1251(ShownPath(session_.OutputFolderPath()))));
  }
}

void TForm1::FormShow() {
  // The window comes first; a message about an interrupted storing follows once it is up. A
  // program that found another one at work in its folder closes after its message.
  if (startMessage_.isEmpty()) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        const QString message = std::exchange(startMessage_, QString());
        if (!message.isEmpty()) errorBox_.Show(message);
        if (session_.FolderInUse()) close();
      },
      Qt::QueuedConnection);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm1::WMSysCommand(unsigned command) {
  if (command == AboutCommand) emit aboutRequested();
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
  if (session_.RightClickOpensMenu()) OpenSystemMenu(event->globalPos());
  event->accept();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing never throws away work without the operator's word.
  if (const QString question = CloseQuestionText(session_.QuestionOnClose());
      !question.isEmpty() && !questionBox_.Ask(question)) {
    event->ignore();
    return;
  }
  session_.End();
  emit closed();
  event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Both panels fill the window; the controls keep their designed places, without scaling.
  IdentificationPanel->setGeometry(rect());
  ComparisonPanel->setGeometry(rect());
  LayOutStatusBar();
}

void TForm1::LayOutStatusBar() {
  StatusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
  statusPanels_[0]->setGeometry(0, 0, progressPanelWidth_, StatusBarHeight);
  const int hintLeft = progressPanelWidth_ + StatusPanelGap;
  statusPanels_[1]->setGeometry(hintLeft, 0, std::max(0, width() - hintLeft), StatusBarHeight);
}

// ---- Keys ----

bool TForm1::SeesKeyFirst(QObject* watched) const {
  // A key travels from the focused control up through its parents; look at it once, at the
  // first of them.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  QWidget* focus = QApplication::focusWidget();
  return widget == (focus != nullptr ? focus : this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !SeesKeyFirst(watched)) return false;
  const SessionKey key = SessionKeyOf(*static_cast<QKeyEvent*>(event));
  // A push button that holds the focus takes Enter as its own click; the window then does
  // not see the key.
  if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()); button != nullptr && key == SessionKey::Enter) {
    button->click();
    return true;
  }
  // A key that ran a step ends here. A field passes Enter on to its parents, and the filter
  // meets it again at each of them; the step may have opened a box, which takes the focus and
  // leaves none behind until the window is active again, so at the window the key would pass
  // for a new one and run the step a second time. Any other key goes on to the focused control.
  return FormKeyDown(key);
}

bool TForm1::FormKeyDown(SessionKey key) {
  switch (session_.StepFor(key)) {
    case KeyStep::None: return false;
    case KeyStep::OpenMenu: OpenSystemMenuAtFocus(); break;
    case KeyStep::Enter: BtnEnterClick(); break;
    case KeyStep::Exit: BtnExitClick(); break;
    case KeyStep::Continue: ShowContinue(session_.ContinueByKey()); break;
  }
  return true;
}

void TForm1::OpenSystemMenuAtFocus() {
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* anchor = focus != nullptr ? focus : this;
  OpenSystemMenu(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// ---- Gate and identification ----

void TForm1::AboutBoxConfirmed() {
  // The main window takes the keys again, so that the expert can type straight away.
  activateWindow();
  const GateStep step = session_.StepForGate();
  if (step == GateStep::CloseOnly) return;
  if (step == GateStep::AskRestart && !questionBox_.Ask(texts::AskRestartAssessment)) return;
  session_.OpenGate();
  for (QWidget* control : GateControls()) control->show();
  BtnEnterClick();
}

void TForm1::BtnEnterClick() {
  switch (session_.EnterStepFor(EditExpertCode->text().isEmpty(), EditExpertName->text().isEmpty())) {
    case EnterStep::Start: StartAssessmentStep(); return;
    case EnterStep::EmptyName: EditExpertName->clear(); [[fallthrough]];
    case EnterStep::FocusName: EditExpertName->setFocus(); return;
    case EnterStep::LoadRoster: LoadRosterStep(); return;
  }
}

void TForm1::LoadRosterStep() {
  // A refused roster changes nothing; the step can be repeated once the file is put right.
  if (const std::optional<RosterError> error = session_.LoadRoster()) {
    errorBox_.Show(FromCp1251(RosterErrorText(*error, ToCp1251(ShownPath(error->Path)))) + u'\n' +
                   FromCp1251(RosterErrorAdvice(*error)) + ExampleRosterLine(*error));
    return;
  }
  ShowIdentification();
}

void TForm1::ShowIdentification() {
  // The title stands as it is in the file: plain text, never read as markup.
  meTitle->setPlainText(FromCp1251(session_.Title()));
  // The list is for display; the session holds the names the pairs show.
  cbName->clear();
  for (const std::string& name : session_.Names()) cbName->addItem(FromCp1251(name));
  EditExpertName->setEchoMode(QLineEdit::Normal);
  EditExpertName->clear();
  EditExpertCode->clear();
  EditExpertCode->setFocus();
  GroupBoxExpertCode->setTitle(texts::ExpertCodeCaption);
  GroupBoxExpertName->setTitle(texts::ExpertNameCaption);
}

void TForm1::StartAssessmentStep() {
  std::string code = ToCp1251(EditExpertCode->text());
  std::string name = ToCp1251(EditExpertName->text());
  // An interrupted assessment of this expert is taken up unless the operator says otherwise.
  if (const std::optional<std::string> question = session_.ResumeQuestionFor(code, name)) {
    if (questionBox_.Ask(FromCp1251(*question), DefaultAnswer::Yes)) {
      ResumeStep();
      return;
    }
    session_.DeclineResume();
  }
  if (!session_.Start(std::move(code), std::move(name))) return;
  ShowPairs();
  ShowJournalFailure();
}

void TForm1::ResumeStep() {
  const ContinueOutcome outcome = session_.Resume();
  if (outcome == ContinueOutcome::Nothing) return;
  // As the screen was after the last Continue: the next pair, its progress and hint.
  ShowPairs();
  statusPanels_[1]->setText(HintText(Hint::NextPair));
  ShowJournalFailure();
  if (outcome == ContinueOutcome::Finished) ShowFinish();
}

void TForm1::ShowPairs() {
  MakePairControls();
  FitProgressPanel();
  statusPanels_[0]->setText(FromCp1251(session_.Progress()));
  BringToFront(ComparisonPanel);
  bbContinue->setFocus();
}

void TForm1::ShowJournalFailure() {
  // An earlier journal that could not be set aside, and then one that could not be opened:
  // told once, at the start; the assessment goes on.
  auto show = [this](const JournalError& failure) {
    errorBox_.Show(FromCp1251(JournalErrorText(failure, ToCp1251(ShownPath(failure.Path)))));
  };
  if (const std::optional<JournalError> failure = session_.TakeSetAsideFailure()) show(*failure);
  if (const std::optional<JournalError>& failure = session_.JournalFailure()) show(*failure);
}

void TForm1::FitProgressPanel() {
  // As wide as the last pair's text needs, the longest of this assessment, so that it neither
  // clips a count nor grows under the expert's eyes.
  QLabel* progress = statusPanels_[0];
  const int needed = progress->fontMetrics().horizontalAdvance(FromCp1251(session_.LongestProgress())) +
                     2 * (progress->frameWidth() + ProgressPanelPadding);
  progressPanelWidth_ = std::max(ProgressPanelWidth, needed);
  LayOutStatusBar();
}

void TForm1::MakePairControls() {
  // A restart replaces the pair controls; it never leaves a second set behind.
  for (int k = 0; k < 2; ++k) {
    delete CheckButtons[k];
    delete NameBoxes[k];
  }
  if (checkedGlyph_.isNull()) {
    checkedGlyph_ = resources::LoadGlyph("CHECKBOX");
    uncheckedGlyph_ = resources::LoadGlyph("UNCHECKBOX");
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
    NameBoxes[k] = nameBox;

    auto* check = new QToolButton(gbQuestions);
    check->setObjectName(k == 0 ? "CheckButtonLeft" : "CheckButtonRight");
    check->setGeometry(k == 0 ? 192 : 775, 133, 40, 36);
    check->setCheckable(true);
    check->setFocusPolicy(Qt::NoFocus);
    check->setIconSize(QSize(30, 20));
    SetCheckGlyph(check, false);
    checkGroup_->addButton(check);
    connect(check, &QToolButton::clicked, this, [this] { CheckButtonClicked(); });
    CheckButtons[k] = check;
  }
  ShowNames();
  for (int k = 0; k < 2; ++k) {
    DeferContextMenus(NameBoxes[k]);
    DeferContextMenus(CheckButtons[k]);
    NameBoxes[k]->show();
    CheckButtons[k]->show();
  }
}

void TForm1::BtnExitClick() { close(); }

// ---- Comparison ----

void TForm1::SetCheckGlyph(QToolButton* button, bool checked) {
  // A button that shows the glyph already is left alone: a new icon repaints it.
  const QVariant shown = button->property("Tag");
  if (shown.isValid() && shown.toInt() == (checked ? 1 : 0)) return;
  button->setIcon(checked ? checkedGlyph_ : uncheckedGlyph_);
  button->setProperty("Tag", checked ? 1 : 0);
}

void TForm1::CheckButtonClicked() {
  const Hint hint = session_.Choose(CheckButtons[0]->isChecked());
  for (QToolButton* button : CheckButtons) SetCheckGlyph(button, button->isChecked());
  statusPanels_[1]->setText(HintText(hint));
}

void TForm1::bbContinueClick() { ShowContinue(session_.ContinueByButton()); }

void TForm1::ShowContinue(ContinueOutcome outcome) {
  switch (outcome) {
    case ContinueOutcome::Nothing: return;
    case ContinueOutcome::NoChoice: statusPanels_[1]->setText(HintText(Hint::NoChoice)); return;
    case ContinueOutcome::NextPair: ShowNextPair(); return;
    case ContinueOutcome::Finished: ShowFinish(); return;
  }
}

void TForm1::ShowNames() {
  ShowName(NameBoxes[0], FromCp1251(session_.LeftName()));
  ShowName(NameBoxes[1], FromCp1251(session_.RightName()));
}

void TForm1::ShowNextPair() {
  ShowNames();
  statusPanels_[0]->setText(FromCp1251(session_.Progress()));
  statusPanels_[1]->setText(HintText(Hint::NextPair));
  // An exclusive group keeps one button pressed; it lets go only while it is not exclusive.
  checkGroup_->setExclusive(false);
  for (QToolButton* button : CheckButtons) {
    button->setChecked(false);
    SetCheckGlyph(button, false);
  }
  checkGroup_->setExclusive(true);
}

// ---- Finish and storing ----

void TForm1::ShowFinish() {
  gbQuestions->hide();
  bbContinue->hide();
  meTitle->hide();
  ShowStoreOutcome();
}

void TForm1::BtnStoreAgainClick() {
  if (session_.StoreAgain()) ShowStoreOutcome();
}

void TForm1::ShowStoreOutcome() {
  const std::optional<ReportStoreError>& failure = session_.StoreFailure();
  if (!failure) {
    BtnStoreAgain->hide();
    ShowClosingMessage();
    return;
  }
  ShowUnstoredLetters();
  errorBox_.Show(StoreFailureText(texts::StoreFailed, *failure) + u'\n' + texts::StoreFailedAdvice);
}

void TForm1::ShowUnstoredLetters() {
  // Nothing is lost: the letters stay on screen, selectable and scrollable, until someone has
  // copied them or storing them again has worked.
  const std::string& letters = session_.UnstoredLetters();
  mInstruction->setWordWrapMode(QTextOption::WrapAnywhere);
  mInstruction->setLineWrapMode(QTextEdit::WidgetWidth);
  mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mInstruction->setPlainText(QString::fromLatin1(letters.data(), static_cast<qsizetype>(letters.size())));
  mInstruction->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  mInstruction->setFocus();
  BtnStoreAgain->show();
}

void TForm1::ShowClosingMessage() {
  mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mInstruction->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  mInstruction->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A message to read, not to type in: it lets the focus go (the focus that the letters' view
  // gave it, or that a hidden button passed on), and with it the caret.
  mInstruction->setFocusPolicy(Qt::NoFocus);
  mInstruction->clearFocus();
  mInstruction->clear();
  mInstruction->setFont(PointFont(mInstruction->font().family(), 24, true));
  SetColour(mInstruction, QPalette::Text, Blue);
  mInstruction->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  mInstruction->setPlainText(QStringList{QString(), QString(), texts::ClosingLine1, texts::ClosingLine2}.join(u'\n'));
}

}  // namespace zorq::ui
