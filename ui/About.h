#pragma once
// The About box: the program's name, version and description, and the start gate. Its OK
// button reveals the identification controls of the main window and runs the Enter step.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zorq::ui {

class TForm1;

class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  // Created hidden, over the main window.
  explicit TAboutBox(TForm1& form1);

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

 private:
  // Centres the box, frame and all, on the screen.
  void PlaceAtScreenCentre();

  TForm1& form1_;
};

}  // namespace zorq::ui
