// Deciphering alone, run by zorq_results_bench as the baseline of zorq-results summary: the
// files of the folders and files given are found, read and deciphered by the program's own
// functions, on as many threads, and nothing else is done with them. It links only what that
// needs: the cipher, the build's report key and the file reader (no toolkit, no workbook
// library), so that the program's start-up counts against the program.
//
//   zorq_decipher_probe FILE|FOLDER...
//
// Exits 0 when every file deciphered, 1 when one did not, 2 without arguments.

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "ReportKey.h"
#include "ReportReader.h"
#include "ResultFiles.h"

namespace {

// The texts of the file finder and reader are only counted here: their bytes pass as they are.
class BytesAsTheyAre : public zorq::CodePage {
 public:
  std::optional<std::string> Utf8ToCp1251(std::string_view utf8) const override { return std::string(utf8); }
  std::string Cp1251ToUtf8(std::string_view bytes) const override { return std::string(bytes); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zorq_decipher_probe FILE|FOLDER...\n");
    return 2;
  }
  std::vector<std::string> errors;
  const BytesAsTheyAre codePage;
  const auto files =
      zorq::results::ResultFilesOf(std::vector<std::string>(argv + 1, argv + argc), errors, codePage);
  const zorq::ReportKeyBytes key = zorq::ReportKey();
  std::atomic<std::size_t> failed{0};
  zorq::results::ParallelFor(files.size(), [&](std::size_t k) {
    const zorq::results::FileContent content = zorq::results::ReadWholeFile(files[k], codePage);
    const auto plain = zorq::analysis::DecipherStored(content.Bytes, key.View());
    if (!content.Error.empty() || !std::holds_alternative<std::string>(plain)) ++failed;
  });
  if (failed != 0 || !errors.empty()) {
    std::fprintf(stderr, "zorq_decipher_probe: %zu of %zu files did not decipher\n", failed.load(), files.size());
    return 1;
  }
  return 0;
}
