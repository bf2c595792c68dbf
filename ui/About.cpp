#include "About.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <qdrawutil.h>

#include "Fonts.h"
#include "Resource.h"
#include "WindowTexts.h"

namespace zorq::ui {
namespace {

// A panel with a lowered outer and a raised inner bevel.
class BevelPanel final : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
  }
};

// A label whose text has a one-pixel shadow to the right and below.
class ShadowLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(rect().translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), flags, text());
  }
};

QLabel* MakeLabel(QWidget* parent, const QRect& geometry, const QString& text,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setAlignment(alignment);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle(texts::AboutCaption);
  // A dialog with a title and a close button only: the hints are given explicitly, so that
  // the platform adds no minimise or maximise button of its own.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  setFont(PixelFont("MS Sans Serif", 11));
  setFixedSize(298, 225);
}

void TAboutBox::MakeControls() {
  // One icon for the window and the picture in the box.
  const QIcon icon = resources::ProgramIcon();
  setWindowIcon(icon);
  const QFont font = this->font();
  Panel2 = new BevelPanel(this);
  Panel2->setObjectName("Panel2");
  Panel2->setGeometry(8, 8, 281, 185);

  WebLabel = new ShadowLabel(texts::AboutProduct, Panel2);
  WebLabel->setObjectName("WebLabel");
  WebLabel->setGeometry(56, 10, 185, 15);
  WebLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  WebLabel->setWordWrap(true);
  QFont bold = font;
  bold.setBold(true);
  WebLabel->setFont(bold);
  WebLabel->setToolTip(texts::AboutProductHint);

  AppIcon = new QLabel(Panel2);
  AppIcon->setObjectName("AppIcon");
  AppIcon->setGeometry(12, 8, 32, 32);
  AppIcon->setPixmap(icon.pixmap(32, 32));
  AppIcon->setToolTip(texts::AboutIconHint);

  Label3 = MakeLabel(Panel2, QRect(77, 26, 147, 52), texts::AboutDescription.join(u'\n'),
                     Qt::AlignHCenter | Qt::AlignTop);
  Label1 = MakeLabel(Panel2, QRect(13, 76, 62, 13), texts::AboutVersion);
  Label2 = MakeLabel(Panel2, QRect(13, 95, 182, 13), texts::AboutCredit);
  // Left-aligned labels size themselves to their text, so that a wider font clips nothing.
  Label1->adjustSize();
  Label2->adjustSize();

  Bevel1 = new QFrame(Panel2);
  Bevel1->setGeometry(5, 120, 271, 2);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  Label4 = MakeLabel(Panel2, QRect(16, 128, 250, 13), texts::AboutContact, Qt::AlignHCenter | Qt::AlignTop);
  Label5 = MakeLabel(Panel2, QRect(16, 147, 250, 13), texts::AboutWeb, Qt::AlignHCenter | Qt::AlignTop);
  Label6 = MakeLabel(Panel2, QRect(8, 164, 250, 13), texts::AboutMail, Qt::AlignHCenter | Qt::AlignTop);
  Label6->setWordWrap(true);

  OKButton = new QPushButton(texts::AboutOk, this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(111, 196, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

void TAboutBox::Open() {
  if (OKButton == nullptr) MakeControls();
  if (!isVisible()) PlaceAtScreenCentre();
  show();
  raise();
  activateWindow();
  OKButton->setFocus();
}

void TAboutBox::PlaceAtScreenCentre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The box's own window is made first, so that the frame it gets is known before it is
  // shown, and the place given is the client area's: the box appears where it stays, with
  // nothing left to correct once the frame is drawn.
  create();
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  QRect outer(QPoint(), size().grownBy(frame));
  outer.moveCenter(screen->geometry().center());
  setGeometry(outer.marginsRemoved(frame));
}

void TAboutBox::OKButtonClick() {
  hide();
  emit confirmed();
}

}  // namespace zorq::ui
