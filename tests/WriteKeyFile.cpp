// Writes the test build's report key as an analyst's key file: one line of UTF-8, in a new file
// that only its owner can read. For the tests that run the analyst's program as a whole process.
//
//   zorq_write_key_file FILE
//
// Exits 1 when FILE is there already or cannot be written, 2 without FILE.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "QtCodePage.h"
#include "ReportKey.h"
#include "Wipe.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorq_write_key_file FILE\n");
    return 2;
  }
  const int file = ::open(argv[1], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::string line;
  {
    const zorq::ReportKeyBytes key = zorq::ReportKey();
    line = zorq::platform::Cp1251CodePage().Cp1251ToUtf8(key.View()) + "\n";
  }
  const bool written = ::write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  zorq::WipeString(line);
  if (::close(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
