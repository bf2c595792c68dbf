// Stores a folder of results for the report's tests and bench, as the program stores them (record
// walked through its pairs, report enciphered with the test build's key, StoreReport):
// EXPERTS experts over PERSONS persons who choose by a common order with some noise of their
// own, and with --problems one damaged file, one expert over another roster and a copy of the
// first result under another name besides.
//
//   zorq_make_results_folder FOLDER PERSONS EXPERTS [--problems]
//
// Prints the results' folder, then with --problems the damaged file, the other roster's and the copy.
// The names hold Cyrillic letters, quotes and markup ("<script>"), which a page must show as text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AssessmentRecord.h"
#include "Cp1251.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "ReportKey.h"
#include "ReportStore.h"
#include "RosterFile.h"
#include "UnitPC1.h"

namespace {

namespace fs = std::filesystem;
using namespace zorq;

std::vector<std::string> Names(int persons) {
  static const std::vector<std::string> first = {"Иванов И.И.", "Петрова \"А\" Б.", "<script>alert(1)</script>",
                                                 "Сидоров В.Г.", "Орлова Е.", "Кузнецов Д.", "Lee J.",
                                                 "Смирнова & сын"};
  std::vector<std::string> names;
  for (int k = 0; k < persons; ++k) {
    names.push_back(k < int(first.size()) ? first[k] : "Лицо " + std::to_string(k + 1) + " Фамилия-Длинная");
  }
  return names;
}

// Stores one expert: person i beats j when its strength (the earlier, the stronger) plus the
// expert's noise says so. Returns the stored file.
fs::path Store(const fs::path& folder, int number, const std::vector<std::string>& roster, double noise,
               std::mt19937& random) {
  const ReportKeyBytes key = ReportKey();
  const int persons = int(roster.size());
  const int pairs = persons * (persons - 1) / 2;
  const Moment start = test::At(2026, 12, 1 + number % 28, 9 + number / 28 % 10, number % 60, 0);
  const Moment finish = start + std::chrono::seconds(4 * pairs + number);
  test::FixedCalendar calendar({start, finish});
  RosterFile file{"Title", {}};
  for (const std::string& person : roster) file.Names.push_back(test::Cp1251(person));
  AssessmentRecord record;
  AcceptRoster(record, file);
  const std::string code = "Э-" + std::to_string(number + 1);
  const std::string name = "Эксперт №" + std::to_string(number + 1);
  if (!StartAssessment(record, test::Cp1251(code), test::Cp1251(name), calendar)) std::exit(1);
  std::uniform_real_distribution<double> jitter(-noise, noise);
  do {
    const int left = record.LeftIndex - 1, right = record.RightIndex - 1;
    const double strength = double(right - left) / persons;  // > 0 when the left one is earlier
    RecordChoice(record, strength + jitter(random) > 0);
  } while (Advance(record));
  if (!FinishAssessment(record, calendar)) std::exit(1);
  UnitPC1 cipher;
  const ReportStoreResult stored = StoreReport(OutputFolder(folder), finish, cipher.Crypt(key.View(), record.Report));
  if (!std::holds_alternative<fs::path>(stored)) std::exit(1);
  return std::get<fs::path>(stored);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zorq_make_results_folder FOLDER PERSONS EXPERTS [--problems]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  const int persons = std::atoi(argv[2]), experts = std::atoi(argv[3]);
  const bool problems = argc > 4 && std::string(argv[4]) == "--problems";
  std::mt19937 random(20270104);
  const std::vector<std::string> roster = Names(persons);
  fs::path first;
  for (int k = 0; k < experts; ++k) {
    const fs::path stored = Store(folder, k, roster, 0.25 + 0.1 * (k % 4), random);
    if (k == 0) first = stored;
  }
  std::printf("%s\n", OutputFolder(folder).string().c_str());
  if (problems) {
    // A file cut short, and an expert whose roster has another fourth name.
    const fs::path cut = Store(folder, experts, roster, 0.3, random);
    const std::string letters = test::ReadAll(cut);
    test::WriteFile(cut, letters.substr(0, letters.size() / 2) + "\r\n");
    std::vector<std::string> other = roster;
    other[3] = "Сидорова В.Г.";
    const fs::path odd = Store(folder, experts + 1, other, 0.3, random);
    // A copy as an analyst makes one who collects the same file twice; its name comes after the
    // first's in the folder's order.
    const fs::path copy = OutputFolder(folder) / "ZORQ-copy-of-the-first.txt";
    fs::copy_file(first, copy);
    std::printf("%s\n%s\n%s\n", cut.string().c_str(), odd.string().c_str(), copy.string().c_str());
  }
  return 0;
}
