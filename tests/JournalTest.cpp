// The assessment journal: its format, the random start and the keyed digest, the cipher carried
// from the header to each choice, a damaged end, the storing line, the resume's search, the
// syncer, and the journal's end.
#include <gtest/gtest.h>

#include <unistd.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <cerrno>
#include <functional>
#include <iterator>

#include "AssessmentRecord.h"
#include "Cp1251.h"
#include "FakeFileStore.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "Journal.h"
#include "ResultsReport.h"
#include "RosterFile.h"
#include "Sha256.h"
#include "Texts.h"
#include "UnitPC1.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteFile;
using namespace std::chrono_literals;

// How late a woken thread may start: under wine on a busy machine it has been a fifth of a second.
constexpr auto SchedulerSlack = 400ms;
using test::FakeFileStore;
using test::At;
using test::Cp1251;

// Another letter: the half-byte it stands for with its high bit turned, so that a digit 0 or 1
// enciphered there deciphers as neither.
void Flip(char& letter) { letter = static_cast<char>('a' + ((letter - 'a') ^ 0x8)); }

// The inputs reach the different ways SHA-256 pads its 64-byte blocks: none at all, one short
// block, a length pushed into an extra block, 112 bytes ending 48 bytes into the second block, and
// a million bytes. The last is exactly 15625 blocks, so its padding fills a block of its own.
TEST(Sha256, GivesThePublishedDigests) {
  const struct {
    std::string data;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the last block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // A failure prints the size, not the data, which for the last case would be a million letters.
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.data), c.digest) << c.data.size() << " bytes";
}

// RFC 4231's test cases (5, a digest cut short, left out).
TEST(HmacSha256, GivesThePublishedDigests) {
  std::string counting;
  for (char c = 1; c <= 25; ++c) counting += c;
  const struct {
    std::string key, data;
    const char* digest;
  } cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {counting, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      // A key longer than the block is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
       "be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) EXPECT_EQ(HmacSha256Hex(c.key, c.data), c.digest) << c.key.size() << " key bytes";
}

TEST(RosterDigest, IsKeyedAndChangesWithEveryNameTheTitleAndTheKey) {
  const std::string_view key = "0123456789abcdef";
  const RosterFile roster{"T", {"A", "B", "C"}};
  const std::string digest = RosterDigest(roster, key);
  EXPECT_EQ(digest, HmacSha256Hex(key, "T\r\nA\r\nB\r\nC\r\n"));
  // A guessed roster cannot be checked against it without the key.
  EXPECT_NE(digest, Sha256Hex("T\r\nA\r\nB\r\nC\r\n"));
  EXPECT_NE(RosterDigest(roster, "0123456789abcdeg"), digest);
  EXPECT_NE(RosterDigest(roster, ""), digest);
  for (const RosterFile& other : {RosterFile{"T", {"A", "B", "D"}}, RosterFile{"T", {"A", "B"}},
                                  RosterFile{"T", {"A", "B", "C", "D"}}, RosterFile{"U", {"A", "B", "C"}},
                                  RosterFile{"T", {"A", "C", "B"}}, RosterFile{"T", {"AB", "", "C"}}}) {
    EXPECT_NE(RosterDigest(other, key), digest) << other.Names.size();
  }
}

// Both keys are 16 characters long, so a refusal under the other one comes from its value and not
// from its length.
const std::string_view Key = "0123456789abcdef";
const std::string_view OtherKey = "fedcba9876543210";
// Local time. It names the file, while the UTC moment below decides which journal is the latest.
const Moment Start = At(2026, 12, 22, 10, 5, 7, 250);
// The same moment in UTC, three hours behind.
const UtcMoment StartUtc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 22} + 7h + 5min + 7s + 250ms;
// The name comes from the local start cut to whole seconds: 10:05:07.250 gives 100507.
constexpr const char* JournalName = ".ZORQ-20261222-100507.journal";

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    folder_ = fs::temp_directory_path() / ("zorq-journal-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier call left. One test calls SetUp again for each of its cases and
    // counts the files in the folder afterwards.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    roster_ = RosterFile{Cp1251("Отдел"), {Cp1251("Иванов И.И."), Cp1251("Петрова А.Б."), Cp1251("Сидоров В.Г."),
                                           Cp1251("Орлова Е."), Cp1251("Кузнецов Д."), Cp1251("Lee J.")}};
    code_ = Cp1251("Э-17");
    name_ = Cp1251("Смирнова О.П.");
    // The header as the start writes it.
    test::FixedCalendar calendar({Start});
    // The roster must be accepted first: a record that is still idle refuses to start. The header
    // is taken right after the start, before any choice is recorded.
    AssessmentRecord record;
    AcceptRoster(record, roster_);
    EXPECT_TRUE(StartAssessment(record, code_, name_, calendar));
    header_ = record.Report;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::unique_ptr<Journal> Create(platform::JournalFileStore& files = platform::SystemJournalFileStore(),
                                  std::string_view key = Key) {
    JournalOpening opened = Journal::Create(folder_, roster_, {Start, StartUtc}, header_, key, files);
    // A failed creation is reported with its path and reason, and the caller gets a null pointer.
    if (const auto* error = std::get_if<JournalError>(&opened)) {
      ADD_FAILURE() << error->Path << ": " << error->Error.message();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Journal>>(opened));
  }

  // A closed journal holding `choices` (digits).
  fs::path Written(std::string_view choices, std::string_view key = Key) {
    // The journal is closed when this local goes out of scope, so the caller can read or change
    // the file at once.
    auto journal = Create(platform::SystemJournalFileStore(), key);
    if (!journal) return {};
    // Append takes the value and not the digit, so '1' becomes 1. It returns an error code, and
    // false means success.
    for (const char c : choices) EXPECT_FALSE(journal->Append(static_cast<std::uint8_t>(c - '0')));
    return journal->Path();
  }

  // The letters of enciphering `prefix`, the header and `rest` in one go.
  std::string OneGo(std::string_view prefix, std::string_view rest, std::string_view key = Key) const {
    UnitPC1 cipher;
    return cipher.Crypt(key, std::string(prefix) + header_ + std::string(rest));
  }

  // The plain header of the current version, or of version 1 with the roster's plain SHA-256.
  std::string PlainHeader(int version = 2) const {
    std::string roster = RosterDigest(roster_, Key);
    if (version == 1) {
      std::string bytes = roster_.Title + "\r\n";
      for (const std::string& name : roster_.Names) bytes += name + "\r\n";
      roster = Sha256Hex(bytes);
    }
    return "ZORQ-JOURNAL " + std::to_string(version) + "\r\nroster " + roster +
           "\r\npersons 6\r\nstart 2026-12-22T07:05:07.250Z\r\nlocal 2026-12-22T10:05:07.250\r\nheader " +
           std::to_string(header_.size()) + "\r\n\r\n";
  }

  // The random start of the journal at `path`, deciphered from its first letters.
  std::string PrefixOf(const fs::path& path, std::string_view key = Key) const {
    const std::string letters = ReadAll(path).substr(PlainHeader().size(), 2 * JournalPrefixBytes);
    auto prefix = Decipher(key, letters);
    if (auto* bytes = std::get_if<std::string>(&prefix)) return *bytes;
    ADD_FAILURE() << path << " has no random start";
    return {};
  }

  // What the journal at `path` holds when its text is its random start, the header and `rest`.
  std::string Holding(const fs::path& path, std::string_view rest) const {
    return PlainHeader() + OneGo(PrefixOf(path), rest);
  }

  std::optional<FoundJournal> Find(std::string_view key = Key) const {
    // Searches with the fixture's present roster, code and name. A test that changes them after
    // writing sees what a resume with other data would find.
    return FindJournal(folder_, roster_, code_, name_, key);
  }

  // Open to the cases that change them.
 public:
  // TEST_F makes each test a class derived from this one, and a derived class cannot reach
  // protected members through a JournalTest&, which is what the change functions receive.
  fs::path folder_;
  RosterFile roster_;
  std::string code_, name_, header_;
};

TEST_F(JournalTest, HoldsThePlainHeaderAndTheLettersOfRandomStartHeaderAndDigitsInOneGo) {
  const fs::path path = Written("1011001");
  EXPECT_EQ(path.filename(), JournalName);
  EXPECT_EQ(PrefixOf(path).size(), JournalPrefixBytes);
  EXPECT_EQ(ReadAll(path), Holding(path, "1011001"));
}

// Without a random start, a journal and the result of the same start shared their keystream: the
// plain header tells the report header's length H, the byte after it is a choice in the journal
// and the known "В" (0xC2) of the finish label in the result, so the xor of their letters at H
// with 0xC2 told the first choice without the key.
TEST_F(JournalTest, RandomStartKeepsTheKeystreamFromAnyOtherJournalsAndTheResults) {
  // The result's letters: the same header, then the finish label.
  UnitPC1 cipher;
  const std::string result = cipher.Crypt(Key, header_ + std::string(texts::FinishTimeLabel) + "\r\n");
  ASSERT_EQ(static_cast<unsigned char>(texts::FinishTimeLabel[0]), 0xC2);
  auto byteAt = [](std::string_view letters, std::size_t at) {
    return static_cast<unsigned char>((letters[2 * at] - 'a') << 4 | (letters[2 * at + 1] - 'a'));
  };
  const std::size_t headerLength = header_.size();
  // The attack's guess at the first choice from the letters of a journal's text.
  auto guess = [&](std::string_view journalLetters, std::size_t headerAt) {
    return static_cast<char>(byteAt(journalLetters, headerAt + headerLength) ^ byteAt(result, headerLength) ^ 0xC2);
  };

  // The old format: the guess is right, for either choice.
  for (const char choice : {'0', '1'}) EXPECT_EQ(guess(OneGo("", std::string(1, choice)), 0), choice);

  // Journals now: the guess is no better than chance, and no two journals, nor a journal and the
  // result, share letters beyond those of their first byte.
  int right = 0;
  std::vector<std::string> journals;
  for (int k = 0; k < 32; ++k) {
    const std::string digits = k % 2 == 0 ? "1" : "0";
    const fs::path path = Written(digits);
    const std::string letters = ReadAll(path).substr(PlainHeader().size());
    fs::remove(path);
    right += guess(letters, JournalPrefixBytes) == digits[0];
    right += guess(letters, 0) == digits[0];
    journals.push_back(letters);
  }
  EXPECT_LE(right, 3);
  auto sharedBytes = [&](std::string_view a, std::string_view b) {
    int same = 0;
    for (std::size_t at = 1; 2 * at + 1 < std::min(a.size(), b.size()); ++at) same += byteAt(a, at) == byteAt(b, at);
    return same;
  };
  // By chance one byte in 256 is the same, of the header's sixty and more.
  ASSERT_GT(headerLength, 60u);
  for (std::size_t k = 1; k < journals.size(); ++k) {
    EXPECT_LE(sharedBytes(journals[0], journals[k]), 8) << k;
    EXPECT_LE(sharedBytes(journals[k], result), 8) << k;
    // Shifted by the random start, the header's letters are no copy of the result's either.
    EXPECT_LE(sharedBytes(std::string_view(journals[k]).substr(2 * JournalPrefixBytes), result), 8) << k;
  }
}

TEST_F(JournalTest, ReadsBackWhatWasWritten) {
  const fs::path path = Written("100101");
  const std::string content = ReadAll(path);
  auto reading = ReadJournal(content, Key);
  ASSERT_TRUE(std::holds_alternative<JournalReading>(reading));
  const JournalReading& read = std::get<JournalReading>(reading);
  EXPECT_EQ(read.Plain.Version, 2);
  EXPECT_EQ(read.Plain.RosterDigest, RosterDigest(roster_, Key));
  EXPECT_EQ(read.Plain.Persons, 6);
  EXPECT_EQ(read.Plain.StartUtc, StartUtc);
  EXPECT_EQ(read.Plain.StartLocal, Start);
  EXPECT_EQ(read.Plain.HeaderBytes, header_.size());
  EXPECT_EQ(read.ReportHeader, header_);
  EXPECT_EQ(read.ExpertCode, code_);
  EXPECT_EQ(read.ExpertName, name_);
  EXPECT_EQ(read.Choices, (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 1}));
  EXPECT_EQ(read.Prefix, PrefixOf(path));
  EXPECT_TRUE(read.Storing.empty());
  EXPECT_EQ(read.WholeSize, content.size());
  EXPECT_EQ(read.DroppedBytes, 0u);
}

TEST_F(JournalTest, ReopenedJournalIsStillOneGoAndCutToItsLastWholeChoice) {
  const fs::path path = Written("0110");
  // A power cut in the middle of the fifth choice's letters.
  const std::string prefix = PrefixOf(path);
  std::string content = ReadAll(path);
  content += OneGo(prefix, "01101").substr(OneGo(prefix, "0110").size(), 1);
  WriteFile(path, content);

  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Choices.size(), 4u);
  EXPECT_EQ(found->Reading.DroppedBytes, 1u);
  auto opened = Journal::Reopen(*found, Key);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Journal>>(opened));
  {
    auto& journal = std::get<std::unique_ptr<Journal>>(opened);
    for (const std::uint8_t choice : {0, 0, 1}) EXPECT_FALSE(journal->Append(choice));
  }
  EXPECT_EQ(ReadAll(path), PlainHeader() + OneGo(prefix, "0110001"));
}

// A journal changed as `change` says, and whether the resume offers it and with how many choices.
TEST_F(JournalTest, ResumeOffersOnlyAWholeJournalOfThisRosterExpertAndKey) {
  using Change = std::function<void(JournalTest&, const fs::path&)>;
  auto edit = [](std::function<void(std::string&)> how) {
    return [how](JournalTest&, const fs::path& path) {
      std::string content = ReadAll(path);
      how(content);
      WriteFile(path, content);
    };
  };
  const std::size_t lettersAt = PlainHeader().size();
  const struct {
    const char* what;
    Change change;
    std::optional<std::size_t> offered;  // choices done, or not offered
    bool dropped = false;                // the offered journal's end is left out
  } cases[] = {
      {"as written", [](JournalTest&, const fs::path&) {}, 5},
      {"a name changed since", [](JournalTest& t, const fs::path&) { t.roster_.Names[2] += "a"; }, std::nullopt},
      {"a name added since", [](JournalTest& t, const fs::path&) { t.roster_.Names.push_back("X"); }, std::nullopt},
      {"another title", [](JournalTest& t, const fs::path&) { t.roster_.Title = "X"; }, std::nullopt},
      {"another expert code", [](JournalTest& t, const fs::path&) { t.code_ = Cp1251("Э-18"); }, std::nullopt},
      {"another expert name", [](JournalTest& t, const fs::path&) { t.name_ = Cp1251("Смирнов О.П."); }, std::nullopt},
      {"the code a prefix of it", [](JournalTest& t, const fs::path&) { t.code_.pop_back(); }, std::nullopt},
      {"cut in the middle of a pair", edit([](std::string& c) { c.pop_back(); }), 4, true},
      {"cut after a whole pair", edit([](std::string& c) { c.resize(c.size() - 2); }), 4},
      {"zero bytes after the letters", edit([](std::string& c) { c.append(100, '\0'); }), 5, true},
      {"cut inside the report header", edit([&](std::string& c) { c.resize(lettersAt + 20); }), std::nullopt},
      {"no letters at all", edit([&](std::string& c) { c.resize(lettersAt); }), std::nullopt},
      {"a letter outside a..p", edit([&](std::string& c) { c[lettersAt + 30] = 'q'; }), std::nullopt},
      {"a letter of the header changed", edit([&](std::string& c) { Flip(c[lettersAt + 2 * 40 + 1]); }), std::nullopt},
      {"a letter of the last choice changed", edit([](std::string& c) { Flip(c[c.size() - 2]); }), 4, true},
      {"a letter of the random start changed", edit([&](std::string& c) { Flip(c[lettersAt + 5]); }), std::nullopt},
      {"a line end in the letters", edit([&](std::string& c) { c.insert(lettersAt + 10, "\r\n"); }), std::nullopt},
      {"another version", edit([](std::string& c) { c[13] = '3'; }), std::nullopt},
      // Version 1 held the roster's plain digest, which this one's keyed digest is not.
      {"marked as version 1", edit([](std::string& c) { c[13] = '1'; }), std::nullopt},
      {"the header length wrong", edit([&](std::string& c) { c.replace(c.find("header ") + 7, 1, "9"); }), std::nullopt},
      {"the start unreadable", edit([](std::string& c) { c.replace(c.find("start ") + 6, 4, "20x6"); }), std::nullopt},
      {"the empty line missing", edit([&](std::string& c) { c.erase(lettersAt - 2, 2); }), std::nullopt},
      {"the file empty", edit([](std::string& c) { c.clear(); }), std::nullopt},
  };
  for (const auto& c : cases) {
    SetUp();
    const fs::path path = Written("10011");
    c.change(*this, path);
    const std::string before = ReadAll(path);
    const auto found = Find();
    EXPECT_EQ(found ? std::optional(found->Reading.Choices.size()) : std::nullopt, c.offered) << c.what;
    if (found) {
      EXPECT_EQ(found->Path, path) << c.what;
      EXPECT_EQ(found->Reading.DroppedBytes != 0, c.dropped) << c.what;
    }
    // Whatever was found, the folder is as it was.
    EXPECT_EQ(ReadAll(path), before) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << c.what;
  }
}

TEST_F(JournalTest, JournalOfAnotherKeyIsNotOfferedNorReadable) {
  Written("101", OtherKey);
  EXPECT_FALSE(Find());
  auto reading = ReadJournal(ReadAll(folder_ / JournalName), Key);
  ASSERT_TRUE(std::holds_alternative<JournalProblem>(reading));
  // A wrong key shows at the report header, before any choice is looked at.
  EXPECT_EQ(std::get<JournalProblem>(reading).What, JournalProblem::Kind::WrongHeader);
  // Shows that the file itself is whole and that only the key kept it from being offered.
  EXPECT_TRUE(Find(OtherKey));
}

TEST_F(JournalTest, ACharacterOtherThanTheLettersIsNamedWhereItStandsInTheFile) {
  const std::string content = ReadAll(Written("1011"));
  const std::size_t lettersAt = PlainHeader().size();
  ASSERT_EQ(content.substr(0, lettersAt), PlainHeader());
  // The first letter, one of the random start and one of the report header; zero bytes at the
  // end are what a power cut leaves.
  for (const std::size_t at : {lettersAt, lettersAt + 7, lettersAt + 2 * JournalPrefixBytes + 11}) {
    for (const char wrong : {'q', 'A', '\r'}) {
      std::string damaged = content;
      damaged[at] = wrong;
      auto reading = ReadJournal(damaged + std::string(3, '\0'), Key);
      ASSERT_TRUE(std::holds_alternative<JournalProblem>(reading)) << at;
      EXPECT_EQ(std::get<JournalProblem>(reading).What, JournalProblem::Kind::NotLetters) << at;
      EXPECT_EQ(std::get<JournalProblem>(reading).Position, at) << at;
    }
  }
  // The last letter, a choice's: the end from that choice on is left out.
  for (const char wrong : {'q', 'A', '\r'}) {
    std::string damaged = content;
    damaged.back() = wrong;
    auto reading = ReadJournal(damaged + std::string(3, '\0'), Key);
    ASSERT_TRUE(std::holds_alternative<JournalReading>(reading)) << wrong;
    EXPECT_EQ(std::get<JournalReading>(reading).Choices, (std::vector<std::uint8_t>{1, 0, 1})) << wrong;
    EXPECT_EQ(std::get<JournalReading>(reading).DroppedBytes, 2u + 3u) << wrong;
  }
}

// A tail that is no whole choice, as a write cut short, a power cut, or letters of an earlier
// text left behind make it: left out, the rest read, and the resume going on from the last whole
// choice, the tail gone once it goes on.
TEST_F(JournalTest, DamagedEndIsLeftOutAndTheResumeGoesOnFromTheLastWholeChoice) {
  const struct {
    const char* what;
    std::function<std::string(const std::string& nextPair)> tail;
  } cases[] = {
      // The letters of a sixth choice with one changed: they decipher as neither 0 nor 1.
      {"two stale letters", [](const std::string& next) { std::string t = next; Flip(t[0]); return t; }},
      {"FF FF", [](const std::string&) { return std::string("\xFF\xFF"); }},
      {"one letter", [](const std::string& next) { return next.substr(0, 1); }},
      {"a letter outside a..p", [](const std::string&) { return std::string("q"); }},
      {"stale letters and more after them",
       [](const std::string& next) { std::string t = next; Flip(t[0]); return t + "abcdefgh"; }},
      {"zero bytes", [](const std::string&) { return std::string(64, '\0'); }},
  };
  for (const auto& c : cases) {
    SetUp();
    const fs::path path = Written("10011");
    const std::string prefix = PrefixOf(path);
    const std::string next = OneGo(prefix, "100110").substr(OneGo(prefix, "10011").size());
    const std::string tail = c.tail(next);
    const std::string whole = ReadAll(path);
    WriteFile(path, whole + tail);

    auto reading = ReadJournal(ReadAll(path), Key);
    ASSERT_TRUE(std::holds_alternative<JournalReading>(reading)) << c.what;
    EXPECT_EQ(std::get<JournalReading>(reading).Choices, (std::vector<std::uint8_t>{1, 0, 0, 1, 1})) << c.what;
    EXPECT_EQ(std::get<JournalReading>(reading).WholeSize, whole.size()) << c.what;
    EXPECT_EQ(std::get<JournalReading>(reading).DroppedBytes, tail.size()) << c.what;

    const auto found = Find();
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->Reading.Choices.size(), 5u) << c.what;
    {
      auto opened = Journal::Reopen(*found, Key);
      ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Journal>>(opened)) << c.what;
      EXPECT_FALSE(std::get<std::unique_ptr<Journal>>(opened)->Append(0)) << c.what;
    }
    EXPECT_EQ(ReadAll(path), Holding(path, "100110")) << c.what;
  }
}

TEST_F(JournalTest, ChoicesBeyondTheLastPairAreADamagedEnd) {
  Written(std::string(15, '1'));  // all 15 pairs of six names
  auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Choices.size(), 15u);
  {
    auto journal = std::get<std::unique_ptr<Journal>>(Journal::Reopen(*found, Key));
    EXPECT_FALSE(journal->Append(1));
  }
  found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Choices.size(), 15u);
  EXPECT_EQ(found->Reading.DroppedBytes, 2u);
}

// A journal as the format's first version wrote it: the roster's plain SHA-256, and no random
// start, the header and the digits enciphered from the key's own start.
TEST_F(JournalTest, FirstVersionIsStillReadAndResumedInItsOwnFormat) {
  const fs::path path = folder_ / JournalName;
  WriteFile(path, PlainHeader(1) + OneGo("", "1001") + "a");  // cut in the middle of a fifth choice
  auto reading = ReadJournal(ReadAll(path), Key);
  ASSERT_TRUE(std::holds_alternative<JournalReading>(reading));
  EXPECT_EQ(std::get<JournalReading>(reading).ReportHeader, header_);

  auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Plain.Version, 1);
  EXPECT_TRUE(found->Reading.Prefix.empty());
  EXPECT_EQ(found->Reading.Choices, (std::vector<std::uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(found->Reading.DroppedBytes, 1u);
  {
    auto opened = Journal::Reopen(*found, Key);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Journal>>(opened));
    auto& journal = std::get<std::unique_ptr<Journal>>(opened);
    EXPECT_FALSE(journal->Append(1));
    EXPECT_FALSE(journal->Append(0));
  }
  EXPECT_EQ(ReadAll(path), PlainHeader(1) + OneGo("", "100110"));
  // Its digest is still the roster's: another roster does not find it.
  roster_.Names[0] += "a";
  EXPECT_FALSE(Find());
}

TEST_F(JournalTest, OfSeveralJournalsTheLatestStartIsOfferedAndAbandonedOnesNever) {
  const fs::path first = Written("1");
  // The same start gives the same name, so the second journal gets -2 while the first keeps its
  // file.
  const fs::path second = Written("10");
  EXPECT_EQ(second.filename(), ".ZORQ-20261222-100507-2.journal");
  // The later start, though its name sorts first.
  {
    // The local start is an hour earlier, which gives the name 090507, but the UTC start is a
    // second later. Choosing by name or by local time would pick another file.
    JournalOpening later = Journal::Create(folder_, roster_, {Start - 1h, StartUtc + 1s}, header_, Key);
    std::get<std::unique_ptr<Journal>>(later)->Append(0);
  }
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Path.filename(), ".ZORQ-20261222-090507.journal");
  EXPECT_EQ(found->Reading.Choices, std::vector<std::uint8_t>{0});

  EXPECT_FALSE(AbandonJournal(found->Path));
  // The two that remain have equal starts, and the one numbered -2 is offered before the first.
  EXPECT_EQ(Find()->Path, second);
  EXPECT_FALSE(AbandonJournal(second));
  EXPECT_FALSE(AbandonJournal(first));
  EXPECT_FALSE(Find());
  // Abandoning keeps the file and changes only its ending, which takes it out of the search.
  EXPECT_TRUE(fs::exists(folder_ / ".ZORQ-20261222-090507.abandoned"));
  EXPECT_EQ(Written("1").filename(), JournalName);  // the name is free again
}

TEST_F(JournalTest, NamesAreNeverTakenOver) {
  WriteFile(folder_ / JournalName, "not mine");
  WriteFile(folder_ / ".ZORQ-20261222-100507-2.journal", "not mine either");
  const fs::path path = Written("1");
  // Two names are taken, so the number goes on to -3. The contents of the other files do not
  // matter: a taken name is passed over.
  EXPECT_EQ(path.filename(), ".ZORQ-20261222-100507-3.journal");
  EXPECT_EQ(ReadAll(folder_ / JournalName), "not mine");
  EXPECT_EQ(ReadAll(folder_ / ".ZORQ-20261222-100507-2.journal"), "not mine either");
}

TEST_F(JournalTest, FailedWriteIsRetriedWithTheNextChoice) {
  FakeFileStore files;
  auto journal = Create(files);
  files.Fail("write", "", ENOSPC, 2);
  EXPECT_EQ(journal->Append(1), std::errc::no_space_on_device);
  EXPECT_EQ(journal->Pending(), 2u);
  EXPECT_EQ(journal->Append(0), std::errc::no_space_on_device);
  EXPECT_EQ(journal->Pending(), 4u);
  const int writesBefore = files.Count("write");
  EXPECT_FALSE(journal->Append(1));
  EXPECT_EQ(files.Count("write"), writesBefore + 1);  // the pending letters and the new ones in one write
  EXPECT_EQ(journal->Pending(), 0u);
  const fs::path path = journal->Path();
  journal.reset();
  EXPECT_EQ(ReadAll(path), Holding(path, "101"));
}

TEST_F(JournalTest, WritesThatTakePartOfTheLettersStillMakeAWholeJournal) {
  FakeFileStore files;
  files.MostPerWrite = 1;
  auto journal = Create(files);
  for (const std::uint8_t choice : {1, 1, 0}) EXPECT_FALSE(journal->Append(choice));
  const fs::path path = journal->Path();
  journal.reset();
  EXPECT_EQ(ReadAll(path), Holding(path, "110"));
}

TEST_F(JournalTest, CreationFailureSaysWhatAndWhereAndLeavesNothing) {
  FakeFileStore files;
  files.Fail("create", "", EACCES);
  JournalOpening opened = Journal::Create(folder_, roster_, {Start, StartUtc}, header_, Key, files);
  ASSERT_TRUE(std::holds_alternative<JournalError>(opened));
  const JournalError& error = std::get<JournalError>(opened);
  EXPECT_EQ(error.Path, folder_ / JournalName);
  const std::string text = JournalErrorText(error, "Output/.ZORQ");
  EXPECT_TRUE(text.starts_with(Cp1251("Не удалось создать журнал оценки Output/.ZORQ: нет прав"))) << text;
  EXPECT_NE(text.find(Cp1251("Оценку можно продолжать")), std::string::npos);

  files.Heal("create");
  files.Fail("write", "", ENOSPC, 1);
  opened = Journal::Create(folder_, roster_, {Start, StartUtc}, header_, Key, files);
  ASSERT_TRUE(std::holds_alternative<JournalError>(opened));
  EXPECT_EQ(std::get<JournalError>(opened).Error, std::errc::no_space_on_device);
  EXPECT_TRUE(fs::is_empty(folder_));

  // The output folder cannot be made: a file stands in its place.
  WriteFile(folder_ / "Output", "");
  opened = Journal::Create(folder_ / "Output", roster_, {Start, StartUtc}, header_, Key);
  ASSERT_TRUE(std::holds_alternative<JournalError>(opened));
  EXPECT_NE(JournalErrorText(std::get<JournalError>(opened), "Output/.ZORQ").find(Cp1251("освободите место на диске")),
            std::string::npos);
}

#ifndef _WIN32
// Output a link to a folder that is gone: said as such, with advice for a link, not for a disk.
TEST_F(JournalTest, AnOutputLinkToAMissingFolderGetsTheAdviceForALink) {
  fs::create_directory_symlink(folder_ / "gone", folder_ / "Output");
  const JournalOpening opened = Journal::Create(folder_ / "Output", roster_, {Start, StartUtc}, header_, Key);
  ASSERT_TRUE(std::holds_alternative<JournalError>(opened));
  const std::string text = JournalErrorText(std::get<JournalError>(opened), "Output/.ZORQ");
  EXPECT_NE(text.find(Cp1251("на месте папки стоит ссылка на папку, которой нет")), std::string::npos) << text;
  EXPECT_NE(text.find(Cp1251("удалите ссылку Output или создайте папку, на которую она указывает")), std::string::npos)
      << text;
  EXPECT_EQ(text.find(Cp1251("освободите место")), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(folder_ / "gone"));
}
#endif

TEST_F(JournalTest, FinishRemovesAndWithoutItTheJournalStays) {
  auto journal = Create();
  journal->Append(1);
  const fs::path path = journal->Path();
  EXPECT_FALSE(journal->Finish());
  EXPECT_FALSE(fs::exists(path));
  journal.reset();
  EXPECT_TRUE(fs::is_empty(folder_));

  // A store that failed: the journal is never finished, and stays whole as the program ends.
  journal = Create();
  journal->Append(0);
  journal.reset();
  EXPECT_EQ(ReadAll(path), Holding(path, "0"));
}

TEST_F(JournalTest, AbandonRenamesAndNeverReplacesNorDeletes) {
  const fs::path abandoned = folder_ / ".ZORQ-20261222-100507.abandoned";
  WriteFile(abandoned, "an earlier one");
  auto journal = Create();
  journal->Append(1);
  EXPECT_FALSE(journal->Abandon());
  journal.reset();
  EXPECT_FALSE(fs::exists(folder_ / JournalName));
  EXPECT_EQ(ReadAll(abandoned), "an earlier one");
  const fs::path second = folder_ / ".ZORQ-20261222-100507-2.abandoned";
  EXPECT_EQ(ReadAll(second), Holding(second, "1"));

  // A refusal leaves the journal where it is, and says why.
  FakeFileStore files;
  files.Fail("link", "", EACCES);
  const fs::path kept = Written("1");
  EXPECT_EQ(AbandonJournal(kept, files), std::errc::permission_denied);
  EXPECT_EQ(ReadAll(kept), Holding(kept, "1"));
}

// Setting aside takes the same ways as storing a result: a link, a move that refuses a taken
// name, and a copy that is synced before the journal goes, each where the volume offers no way
// before it (FAT and exFAT on FUSE refuse links with EPERM and RENAME_NOREPLACE with EINVAL).
TEST_F(JournalTest, AbandonTakesTheFirstWayTheVolumeOffers) {
  const struct {
    const char* volume;
    int linkError;
    int renameError;
    const char* lastWay;
  } cases[] = {
      {"links refused", EPERM, 0, "rename"},
      {"links not supported", EOPNOTSUPP, 0, "rename"},
      {"FAT and exFAT on FUSE", EPERM, EINVAL, "create .ZORQ-20261222-100507-2.abandoned"},
      {"no renameat2 in the kernel", EPERM, ENOSYS, "create .ZORQ-20261222-100507-2.abandoned"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    SetUp();
    WriteFile(folder_ / ".ZORQ-20261222-100507.abandoned", "an earlier one");
    const fs::path path = Written("10");
    FakeFileStore files;
    files.Fail("link", "", c.linkError);
    if (c.renameError != 0) files.Fail("rename", "", c.renameError);
    EXPECT_FALSE(AbandonJournal(path, files));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadAll(folder_ / ".ZORQ-20261222-100507.abandoned"), "an earlier one");
    const fs::path abandoned = folder_ / ".ZORQ-20261222-100507-2.abandoned";
    EXPECT_EQ(ReadAll(abandoned), Holding(abandoned, "10"));
    const std::vector<std::string> calls = files.Calls();
    EXPECT_NE(std::find_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(c.lastWay); }),
              calls.end());
    if (c.renameError != 0) {
      // The copy is on the disk before the journal's name goes.
      const auto sync = std::find(calls.begin(), calls.end(), "sync .ZORQ-20261222-100507-2.abandoned");
      const auto remove = std::find(calls.begin(), calls.end(), std::string("remove ") + JournalName);
      EXPECT_LT(sync, remove);
      EXPECT_NE(remove, calls.end());
    }
  }
}

TEST_F(JournalTest, SyncsWithinASecondOfAnAppendAtMostOnceASecondAndNeverOnTheAppendingThread) {
  FakeFileStore files;
  auto journal = Create(files);
  std::this_thread::sleep_for(300ms);  // the creation's own sync
  std::vector<std::chrono::steady_clock::time_point> appends;
  for (int k = 0; k < 25; ++k) {
    appends.push_back(std::chrono::steady_clock::now());
    EXPECT_FALSE(journal->Append(static_cast<std::uint8_t>(k % 2)));
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(JournalSyncInterval + 300ms);
  const auto syncs = files.Syncs();
  ASSERT_GE(syncs.size(), 3u);
  for (std::size_t k = 0; k < syncs.size(); ++k) {
    EXPECT_NE(syncs[k].Thread, std::this_thread::get_id()) << k;
    if (k > 0) {
      EXPECT_GE(syncs[k].At - syncs[k - 1].At, JournalSyncInterval - 20ms) << k;
    }
  }
  for (const auto append : appends) {
    const auto next = std::find_if(syncs.begin(), syncs.end(), [&](const auto& s) { return s.At > append; });
    ASSERT_NE(next, syncs.end());
    EXPECT_LE(next->At - append, JournalSyncInterval + SchedulerSlack);
  }
  // Nothing new: no more syncs.
  std::this_thread::sleep_for(JournalSyncInterval + 200ms);
  EXPECT_EQ(files.Syncs().size(), syncs.size());
}

TEST_F(JournalTest, ASlowSyncDoesNotHoldUpAnAppendAndClosingSyncsOffTheCallersThread) {
  FakeFileStore files;
  files.SyncTakes = 400ms;
  auto journal = Create(files);
  std::this_thread::sleep_for(50ms);  // the syncer is now inside the creation's sync
  auto longest = std::chrono::steady_clock::duration::zero();
  for (int k = 0; k < 10; ++k) {
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(journal->Append(1));
    longest = std::max(longest, std::chrono::steady_clock::now() - before);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_LT(longest, 50ms);
  const std::size_t before = files.Syncs().size();
  journal.reset();
  const auto syncs = files.Syncs();
  ASSERT_GT(syncs.size(), before);  // the last appends were synced as it closed
  for (const auto& sync : syncs) EXPECT_NE(sync.Thread, std::this_thread::get_id());
}

// An open journal is locked: while it is open it is never offered, set aside or opened again,
// and the folder counts as in use; once it is closed, all of that is as before. The lock is the
// open file's, so a second open in the same process stands for another program.
TEST_F(JournalTest, AnOpenJournalIsNeitherOfferedNorSetAsideNorTakenUp) {
  auto live = Create();
  ASSERT_TRUE(live);
  EXPECT_FALSE(live->Append(1));
  const fs::path path = live->Path();
  const std::string before = ReadAll(path);

  EXPECT_TRUE(JournalInUseIn(folder_));
  EXPECT_FALSE(Find());
  EXPECT_EQ(AbandonJournal(path), std::errc::device_or_resource_busy);
  // Found before it was opened, it is still not taken up, nor cut.
  FoundJournal found{path, std::get<JournalReading>(ReadJournal(before, Key))};
  found.Reading.WholeSize -= 2;
  JournalOpening second = Journal::Reopen(found, Key);
  ASSERT_TRUE(std::holds_alternative<JournalError>(second));
  EXPECT_EQ(std::get<JournalError>(second).Error, std::errc::device_or_resource_busy);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

  // Looking does not take the lock from the journal: it goes on being written.
  EXPECT_FALSE(live->Append(0));
  live.reset();
  EXPECT_FALSE(JournalInUseIn(folder_));
  ASSERT_TRUE(Find());
  EXPECT_EQ(Find()->Reading.Choices, (std::vector<std::uint8_t>{1, 0}));
  auto reopened = Journal::Reopen(*Find(), Key);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Journal>>(reopened));
  // Taken up, it is locked again.
  EXPECT_TRUE(JournalInUseIn(folder_));
  EXPECT_FALSE(Find());
}

#ifndef _WIN32
// The same with another process holding the journal, as a second program in the folder sees
// the first; the lock goes with the process, however it ends.
TEST_F(JournalTest, AnotherProcesssJournalIsLockedUntilItEnds) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    {
      auto journal = Create();
      if (journal) journal->Append(1);
      // The journal stays open while the process waits to be killed.
      const char done = journal ? '1' : '0';
      if (::write(ready[1], &done, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
  }
  ::close(ready[1]);
  // The child goes however the test ends.
  struct Reaper {
    pid_t Child;
    ~Reaper() {
      if (Child > 0) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
      }
    }
  } reaper{child};
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(done, '1');
  const fs::path path = folder_ / JournalName;
  EXPECT_TRUE(JournalInUseIn(folder_));
  EXPECT_FALSE(Find());
  EXPECT_EQ(AbandonJournal(path), std::errc::device_or_resource_busy);
  EXPECT_TRUE(fs::exists(path));

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  reaper.Child = 0;
  EXPECT_FALSE(JournalInUseIn(folder_));
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Choices, std::vector<std::uint8_t>{1});
  EXPECT_FALSE(AbandonJournal(path));
}
#endif

TEST_F(JournalTest, FolderIsSyncedOnceTheJournalIsCreated) {
  FakeFileStore files;
  std::mutex mutex;
  std::vector<std::pair<fs::path, std::chrono::steady_clock::time_point>> folders;
  files.OnCall = [&](const std::string& operation, const fs::path& path, std::error_code) {
    const std::lock_guard lock(mutex);
    if (operation == "sync-folder") folders.emplace_back(path, std::chrono::steady_clock::now());
  };
  const auto created = std::chrono::steady_clock::now();
  auto journal = Create(files);
  // The syncer's first round: the file, then the folder that now holds its name.
  const auto deadline = created + JournalSyncInterval + SchedulerSlack;
  while (files.Count("sync-folder") == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  const std::lock_guard lock(mutex);
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front().first, folder_);
  EXPECT_LE(folders.front().second - created, JournalSyncInterval + SchedulerSlack);
  const auto syncs = files.Syncs();
  ASSERT_FALSE(syncs.empty());
  EXPECT_LE(syncs.front().At, folders.front().second);
}

TEST_F(JournalTest, StoringLineIsSyncedBeforeItReturnsAndReadBack) {
  FakeFileStore files;
  auto journal = Create(files);
  for (const std::uint8_t choice : {1, 0, 1}) EXPECT_FALSE(journal->Append(choice));
  const std::size_t before = files.Syncs().size();
  EXPECT_FALSE(journal->MarkStoring("ZORQ-20261222-101530.txt", "abcdef"));
  // The caller's own sync: the line is on the disk before the result is named.
  const auto syncs = files.Syncs();
  ASSERT_GT(syncs.size(), before);
  EXPECT_TRUE(std::any_of(syncs.begin() + static_cast<std::ptrdiff_t>(before), syncs.end(),
                          [](const auto& sync) { return sync.Thread == std::this_thread::get_id(); }));
  // Storing again under the same name and letters adds nothing; another finish adds its line.
  EXPECT_FALSE(journal->MarkStoring("ZORQ-20261222-101530.txt", "abcdef"));
  EXPECT_FALSE(journal->MarkStoring("ZORQ-20261222-101531.txt", "abcdef"));
  const fs::path path = journal->Path();
  journal.reset();

  const std::string first = "store ZORQ-20261222-101530.txt " + Sha256Hex("abcdef") + "\r\n";
  const std::string second = "store ZORQ-20261222-101531.txt " + Sha256Hex("abcdef") + "\r\n";
  EXPECT_EQ(ReadAll(path), Holding(path, "101" + first + second));
  auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Choices.size(), 3u);
  EXPECT_EQ(found->Reading.Storing,
            (std::vector<StoringMark>{{"ZORQ-20261222-101530.txt", Sha256Hex("abcdef")},
                                      {"ZORQ-20261222-101531.txt", Sha256Hex("abcdef")}}));
  EXPECT_EQ(found->Reading.DroppedBytes, 0u);

  // Opened again, it goes on after its lines, and a line cut short is a damaged end.
  {
    auto opened = Journal::Reopen(*found, Key);
    EXPECT_FALSE(std::get<std::unique_ptr<Journal>>(opened)->MarkStoring("ZORQ-20261222-101532.txt", "ab"));
  }
  const std::string third = "store ZORQ-20261222-101532.txt " + Sha256Hex("ab") + "\r\n";
  EXPECT_EQ(ReadAll(path), Holding(path, "101" + first + second + third));
  std::string content = ReadAll(path);
  content.resize(content.size() - 4);
  WriteFile(path, content);
  found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Reading.Storing.size(), 2u);
  EXPECT_EQ(found->Reading.DroppedBytes, 2 * third.size() - 4);
}

// Which files count as the result a journal was being stored as.
TEST_F(JournalTest, ResultIsKnownUnderItsNameOrASiblingByItsLetters) {
  const fs::path path = Written("101");
  {
    auto opened = Journal::Reopen(*Find(), Key);
    EXPECT_FALSE(std::get<std::unique_ptr<Journal>>(opened)->MarkStoring("ZORQ-20261222-101530.txt", "abcd"));
  }
  const struct {
    const char* name;
    const char* content;
    bool stored;
  } cases[] = {
      {"ZORQ-20261222-101530.txt", "abcd\r\n", true},
      {"ZORQ-20261222-101530-2.txt", "abcd\r\n", true},
      {"ZORQ-20261222-101530-17.txt", "abcd\r\n", true},
      {"ZORQ-20261222-101530.txt", "abce\r\n", false},
      {"ZORQ-20261222-101530.txt", "abcd", false},
      {"ZORQ-20261222-101530.txt", "abcd\r\nabcd\r\n", false},
      {"ZORQ-20261222-101530-1.txt", "abcd\r\n", false},
      {"ZORQ-20261222-101530-02.txt", "abcd\r\n", false},
      {"ZORQ-20261222-101530-2x.txt", "abcd\r\n", false},
      {"ZORQ-20261222-1015301.txt", "abcd\r\n", false},
      {"ZORQ-20261222-101531.txt", "abcd\r\n", false},
      {".ZORQ-20261222-101530-1.tmp", "abcd\r\n", false},
  };
  for (const auto& c : cases) {
    const fs::path result = folder_ / c.name;
    WriteFile(result, c.content);
    const auto reading = ReadJournal(ReadAll(path), Key);
    ASSERT_TRUE(std::holds_alternative<JournalReading>(reading));
    EXPECT_EQ(ResultStored(folder_, std::get<JournalReading>(reading)), c.stored) << c.name << " " << c.content;
    EXPECT_EQ(Find().has_value(), !c.stored) << c.name;
    fs::remove(result);
  }
}

TEST_F(JournalTest, StartRemovesOnlyJournalsWhoseResultIsStored) {
  const fs::path stored = Written("1");
  const fs::path unstored = Written("10");
  const fs::path unmarked = Written("100");
  const fs::path otherKey = Written("1", OtherKey);
  for (const auto& [path, key] : {std::pair{stored, Key}, {unstored, Key}, {otherKey, OtherKey}}) {
    FoundJournal found{path, std::get<JournalReading>(ReadJournal(ReadAll(path), key))};
    auto opened = Journal::Reopen(found, key);
    EXPECT_FALSE(std::get<std::unique_ptr<Journal>>(opened)->MarkStoring(
        path == unstored ? "ZORQ-20261222-101531.txt" : "ZORQ-20261222-101530.txt", "abcd"));
  }
  WriteFile(folder_ / "ZORQ-20261222-101530.txt", "abcd\r\n");
  FakeFileStore files;
  EXPECT_EQ(RemoveJournalsOfStoredResults(folder_, Key, files), std::vector<fs::path>{stored});
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_TRUE(fs::exists(unstored));
  EXPECT_TRUE(fs::exists(unmarked));
  // Of another key: not read, so left as it is.
  EXPECT_TRUE(fs::exists(otherKey));
  EXPECT_EQ(files.Count("sync-folder"), 1);
  EXPECT_TRUE(RemoveJournalsOfStoredResults(folder_, Key, files).empty());
}

TEST(ResumeQuestion, SaysHowManyOfHowManyAreDoneAndWhenTheEndWasDamaged) {
  EXPECT_EQ(ResumeQuestion(30000, 32385), Cp1251("Найдена прерванная оценка: выполнено 30000 из 32385. Продолжить?"));
  EXPECT_EQ(ResumeQuestion(5, 10, true),
            Cp1251("Найдена прерванная оценка: выполнено 5 из 10 (сохранено выборов: 5; повреждённый конец "
                   "журнала пропущен). Продолжить?"));
}

}  // namespace
}  // namespace zorq
