#pragma once
// The command line and the console of a console program, in UTF-8 on every system. Linux hands
// both over as they are. Windows gives the arguments in UTF-16 (the narrow ones are in the ANSI
// code page, which loses what it lacks) and shows a console's text in its own code page (866 on
// a Russian system), so there the arguments come from the UTF-16 command line and text for a
// console goes out as UTF-16; to a file or a pipe the UTF-8 bytes go out as they are.

#include <ostream>
#include <string>
#include <vector>

namespace zorq::platform {

// The program's arguments after its name, as UTF-8 (`argc` and `argv` as main has them).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The standard output and error, taking UTF-8 text; the error stream flushes the output before
// it writes, so that the two keep their order on one console.
struct ConsoleStreams {
  std::ostream& Out;
  std::ostream& Err;
};
ConsoleStreams Utf8Console();

// Keeps what a library prints to the C library's standard error itself (libxlsxwriter reports in
// English on its own) off it for as long as it lives; the program says in Russian what failed.
// On Windows the error stream of Utf8Console, which writes to the console itself, goes on.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;  // the standard error's descriptor, kept to be put back
};

}  // namespace zorq::platform
