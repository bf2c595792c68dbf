// Deciphering alone, run by zorq_results_bench as the baseline of zorq-results summary: the
// files of the folders and files given are found, read and deciphered by the same functions and
// on the same pool of threads as the summary uses, and nothing else is done with them. It is
// linked with the commands' library, so that its start loads the same libraries as the program.
//
//   zorq_decipher_probe FILE|FOLDER...
//
// Exits 0 when every file deciphered, 1 when one did not, 2 without arguments.

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "QtCodePage.h"
#include "ReportKey.h"
#include "ReportReader.h"
#include "Summary.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zorq_decipher_probe FILE|FOLDER...\n");
    return 2;
  }
  zorq::results::PrepareHeapForThreads();  // as zorq-results does
  std::vector<std::string> errors;
  const auto files = zorq::results::ResultFilesOf(std::vector<std::string>(argv + 1, argv + argc), errors,
                                                  zorq::platform::Cp1251CodePage());
  const zorq::ReportKeyBytes key = zorq::ReportKey();
  std::atomic<std::size_t> failed{0};
  zorq::results::ParallelFor(files.size(), [&](std::size_t k) {
    const zorq::results::FileContent content = zorq::results::ReadWholeFile(files[k]);
    const auto plain = zorq::analysis::DecipherStored(content.Bytes, key.View());
    if (content.Error || !std::holds_alternative<std::string>(plain)) ++failed;
  });
  if (failed != 0 || !errors.empty()) {
    std::fprintf(stderr, "zorq_decipher_probe: %zu of %zu files did not decipher\n", failed.load(), files.size());
    return 1;
  }
  return 0;
}
