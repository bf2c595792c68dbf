#pragma once
// The About box: the program's name, version and description, and the start gate. Its OK
// button closes it and says so (confirmed); the program connects that to the main window.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zorq::ui {

class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  // Created hidden, over `parent` (the main window).
  explicit TAboutBox(QWidget* parent);

  // Shows the box modeless, centred on the screen; a box already open stays open.
  void Open();

  void OKButtonClick();

  QPushButton* OKButton = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* WebLabel = nullptr;
  QLabel* AppIcon = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QFrame* Bevel1 = nullptr;

 signals:
  // OK was pressed and the box has closed.
  void confirmed();

 private:
  // Centres the box, frame and all, on the screen.
  void PlaceAtScreenCentre();
};

}  // namespace zorq::ui
