#pragma once
// Qt's notices that report nothing wrong with this program's workstation. A bare X session
// has no session runtime folder and often no sound server; Qt says so on every start, then
// copes: it keeps its runtime files in a private folder of its own (made 0700 and checked), and
// the sounds stay silent, as they are meant to where nothing can play them. Every other
// message, and these texts at any other severity, still reach the console.

namespace zorq::program {

// Installs a message handler that drops those notices and hands every other message on to the
// handler that was there before. Called before the application object exists.
void QuietExpectedQtNotices();

}  // namespace zorq::program
