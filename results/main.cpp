// zorq-results: reads the stored results of ZORQ.Pair back, checks them and analyses them.

#include "Commands.h"
#include "ProcessPrivacy.h"
#include "ProgramConsole.h"

int main(int argc, char** argv) {
  // The key passes through this process: no core file, and no debugger of the same user.
  zorq::platform::KeepProcessPrivate();
  const zorq::platform::ConsoleStreams console = zorq::platform::Utf8Console();
  const int status = zorq::results::RunResults(zorq::platform::Utf8Arguments(argc, argv), console.Out, console.Err);
  console.Out.flush();
  return status;
}
