// Deciphers a result stored by the Windows program with this build's key and writes the report's
// bytes as they are (Windows-1251, CR LF), for the end-to-end test to compare:
//   zorq_read_result STORED.txt REPORT.txt
// Exits 1 when the file cannot be read or holds no letters of the cipher.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "ReportKey.h"
#include "UnitPC1.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zorq_read_result STORED.txt REPORT.txt\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string letters{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && in.fail()) return 1;
  if (letters.size() >= 2 && letters.compare(letters.size() - 2, 2, "\r\n") == 0) letters.resize(letters.size() - 2);
  const zorq::ReportKeyBytes key = zorq::ReportKey();
  const zorq::DecipherResult report = zorq::Decipher(key.View(), letters);
  if (!std::holds_alternative<std::string>(report)) {
    std::fputs("not the cipher's letters\n", stderr);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << std::get<std::string>(report);
  return out ? 0 : 1;
}
