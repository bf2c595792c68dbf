#pragma once
// The program's main block, apart from main() so that a start-up probe can run the very same
// start and be told when the main window has been shown.

namespace zorq::ui {
class TForm1;
}

namespace zorq::program {

// Called once the main window has been asked to show, before the message loop runs.
using ShownHook = void (*)(ui::TForm1& form1);

// Sets the application title, creates the main window and the hidden About box, and runs the
// message loop until the main window closes. Returns the program's exit code.
int RunProgram(int& argc, char** argv, ShownHook onShown = nullptr);

}  // namespace zorq::program
