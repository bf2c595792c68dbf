#pragma once
// The About box: the program's name, version and description, and the start gate. Its OK
// button closes it and says so (confirmed); the program connects that to the main window.
// Its controls are made when it is first opened, so that the program's start does not make a
// box that may not be opened for a while.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zorq::ui {

class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  // Created hidden, over `parent` (the main window), without its controls.
  explicit TAboutBox(QWidget* parent);

  // Shows the box modeless, centred on the screen, making its controls the first time; a box
  // already open stays open.
  void Open();

  void OKButtonClick();

  // The controls: null until the box is first opened.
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
  void MakeControls();
  // Centres the box, frame and all, on the screen.
  void PlaceAtScreenCentre();
};

}  // namespace zorq::ui
