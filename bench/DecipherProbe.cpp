// Deciphering alone, run by zorq_results_bench as the baseline of zorq-results summary: the
// files of the folders and files given are found, read and deciphered by the same functions and
// on the same pool of threads as the summary uses, and nothing else is done with them. It is
// linked with the commands' library, so that its start loads the same libraries as the program,
// and like the program it takes the key from a key file.
//
//   zorq_decipher_probe --key-file KEY FILE|FOLDER...
//
// Exits 0 when every file deciphered, 1 when one did not, 2 without arguments or key.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KeyFile.h"
#include "QtCodePage.h"
#include "ReportReader.h"
#include "Summary.h"
#include "Wipe.h"

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], "--key-file") != 0) {
    std::fprintf(stderr, "usage: zorq_decipher_probe --key-file KEY FILE|FOLDER...\n");
    return 2;
  }
  zorq::results::PrepareHeapForThreads();  // as zorq-results does
  const zorq::CodePage& codePage = zorq::platform::Cp1251CodePage();
  zorq::results::KeyReading key = zorq::results::ReadKeyFile(std::filesystem::path(argv[2]), codePage);
  if (!key.Error.empty()) {
    std::fprintf(stderr, "zorq_decipher_probe: %s\n", key.Error.c_str());
    return 2;
  }
  std::vector<std::string> errors;
  const auto files = zorq::results::ResultFilesOf(std::vector<std::string>(argv + 3, argv + argc), errors, codePage);
  std::atomic<std::size_t> failed{0};
  zorq::results::ParallelFor(files.size(), [&](std::size_t k) {
    const zorq::results::FileContent content = zorq::results::ReadWholeFile(files[k], codePage);
    const auto plain = zorq::analysis::DecipherStored(content.Bytes, key.Key);
    if (!content.Error.empty() || !std::holds_alternative<std::string>(plain)) ++failed;
  });
  zorq::WipeString(key.Key);
  if (failed != 0 || !errors.empty()) {
    std::fprintf(stderr, "zorq_decipher_probe: %zu of %zu files did not decipher\n", failed.load(), files.size());
    return 1;
  }
  return 0;
}
