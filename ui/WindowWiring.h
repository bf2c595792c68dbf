#pragma once
// How the two windows reach each other, apart from both: the main window's system-menu command
// opens the About box, the box's OK reaches the main window, and the box goes when the main
// window closes.

namespace zorq::ui {

class TAboutBox;
class TForm1;

void ConnectWindows(TForm1& form1, TAboutBox& aboutBox);

}  // namespace zorq::ui
