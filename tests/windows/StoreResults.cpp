// Stores the results of COUNT assessments over one Cyrillic roster of 12 names into FOLDER, as
// the program stores them (record, report, cipher, StoreReport), enciphered with a test key of its
// own, which it writes as an analyst's key file KEYFILE (one line of UTF-8). The experts range
// from choosing at random to following the roster's order nearly always.
//   zorq_store_results FOLDER COUNT KEYFILE
// Exits 1 when a result or the key file cannot be written, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <variant>

#include "AssessmentRecord.h"
#include "FixedCalendar.h"
#include "ReportStore.h"
#include "RosterFile.h"
#include "UnitPC1.h"

namespace {

constexpr char TestKey[] = "Summary-key-0100";  // 16 bytes, the same in UTF-8 and Windows-1251

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[2]) <= 0) {
    std::fputs("usage: zorq_store_results FOLDER COUNT KEYFILE\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count = std::atoi(argv[2]);
  zorq::RosterFile roster{"\xD1\xEF\xE8\xF1\xEE\xEA", {}};  // "Список"
  // "Иванов", "Петрова", "Сидоров", then the position, and initials.
  const char* const surnames[] = {"\xC8\xE2\xE0\xED\xEE\xE2", "\xCF\xE5\xF2\xF0\xEE\xE2\xE0",
                                  "\xD1\xE8\xE4\xEE\xF0\xEE\xE2"};
  for (int k = 1; k <= 12; ++k) roster.Names.push_back(std::string(surnames[k % 3]) + " " + std::to_string(k) + " \xC0.\xC1.");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  zorq::UnitPC1 cipher;
  for (int e = 0; e < count; ++e) {
    std::mt19937 random(static_cast<unsigned>(e));
    std::bernoulli_distribution inOrder(0.5 + 0.45 * (e % 10) / 9.0);
    const zorq::Moment start = zorq::test::At(2026, 12, 1, 8, 0, 0) + std::chrono::minutes(37 * e);
    const zorq::Moment finish = start + std::chrono::seconds(300 + 7 * e);
    zorq::test::FixedCalendar calendar({start, finish, finish, finish});
    zorq::AssessmentRecord record;
    zorq::AcceptRoster(record, roster);
    // "Э-" and the number, "Эксперт".
    zorq::StartAssessment(record, "\xDD-" + std::to_string(e + 1), "\xDD\xEA\xF1\xEF\xE5\xF0\xF2", calendar);
    do zorq::RecordChoice(record, inOrder(random));
    while (zorq::Advance(record));
    zorq::FinishAssessment(record, calendar);
    const auto stored = zorq::StoreReport(folder, record.FinishMoment, cipher.Crypt(TestKey, record.Report));
    if (!std::holds_alternative<std::filesystem::path>(stored)) {
      std::fprintf(stderr, "zorq_store_results: result %d not stored in %s\n", e + 1, argv[1]);
      return 1;
    }
  }
  std::ofstream key(argv[3], std::ios::binary | std::ios::trunc);
  key << TestKey << '\n';
  return key.flush() ? 0 : 1;
}
