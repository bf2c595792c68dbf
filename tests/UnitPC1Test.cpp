#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "Cp1251.h"
#include "UnitPC1.h"

namespace zorq {
namespace {

using namespace std::string_literals;
using test::Cp1251;

std::string Bytes(unsigned from, unsigned to) {
  std::string bytes;
  for (unsigned b = from; b <= to; ++b) bytes += static_cast<char>(b);
  return bytes;
}

std::string Letters(std::string_view key, std::string_view data) {
  UnitPC1 cipher;
  return cipher.Crypt(key, data);
}

struct KnownAnswer {
  const char* what;
  std::string key, data, letters;
};

// Expected letters come from the published test vector and, for the rest, from a separate
// implementation of the published algorithm written in another language.
const std::vector<KnownAnswer>& KnownAnswers() {
  static const std::vector<KnownAnswer> cases = {
      {"published vector", "Remsaalps!123456", "This is a test", "knkhdefjjhbdabdlmfdjppfophac"},
      {"Cyrillic key and data", Cp1251("Пара-Key#2026ОК!"), Cp1251("Иванов И.И.\r\nПетрова А.Б."),
       "egcnclpcjijkgjpekncploagpcigpjmpglmokdalagkchbieob"},
      {"key and data bytes above 0x7F", Bytes(0x80, 0x8F), Bytes(0xF0, 0xFF),
       "jkkgiaiccbaggamgnijfdcnajbhehlaf"},
      {"zero byte inside the data", Cp1251("Пара-Key#2026ОК!"), "ab\0cd"s, "opmopjogkb"},
      {"short key padded with zeros", "short", "abc", "fndlda"},
      {"key stops at a zero byte", "short\0zzz"s, "abc", "fndlda"},
      {"only 16 key bytes count", "Remsaalps!123456789", "This is a test",
       "knkhdefjjhbdabdlmfdjppfophac"},
      {"nothing in, nothing out", "Remsaalps!123456", "", ""},
  };
  return cases;
}

TEST(UnitPC1, KnownAnswers) {
  for (const KnownAnswer& c : KnownAnswers()) {
    UnitPC1 cipher;
    EXPECT_EQ(cipher.Crypt(c.key, c.data), c.letters) << c.what;
  }
}

TEST(UnitPC1, EveryByteGivesTwoLettersFromAToP) {
  const std::string data = Bytes(0x00, 0xFF) + Bytes(0x00, 0xFF);
  UnitPC1 cipher;
  const std::string& letters = cipher.Crypt(Cp1251("Пара-Key#2026ОК!"), data);
  ASSERT_EQ(letters.size(), 2 * data.size());
  EXPECT_TRUE(std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'a' && c <= 'p'; }));
  EXPECT_EQ(&cipher.CryptBuffer(), &letters);
}

TEST(UnitPC1, EachCallStartsAgainFromTheKey) {
  const std::string key = Cp1251("Пара-Key#2026ОК!");
  const std::string first = Letters(key, "report text");
  // Working values left in the object, as by a call that was cut short, change nothing...
  UnitPC1 cipher;
  cipher.cle.fill(0x5A);
  cipher.si = 0x1234;
  cipher.x1a2 = 0x4321;
  cipher.i = 5;
  cipher.x1a0.fill(0xBEEF);
  EXPECT_EQ(cipher.Crypt(key, "report text"), first);
  // ...nor does another text in between.
  cipher.Crypt("another key 1234", "something else entirely");
  EXPECT_EQ(cipher.Crypt(key, "report text"), first);
}

TEST(UnitPC1, TextsLongerThan16500BytesAreEncipheredWhole) {
  std::string data;
  for (std::size_t k = 0; data.size() < 40'000; ++k) data += "Line " + std::to_string(k) + "\r\n";
  const std::string key = Cp1251("Пара-Key#2026ОК!");
  const std::string letters = Letters(key, data);
  ASSERT_EQ(letters.size(), 2 * data.size());
  // A stream cipher: the letters of a prefix are the prefix of the letters.
  for (const std::size_t prefix : {16'500u, 16'501u, 33'000u}) {
    EXPECT_EQ(Letters(key, std::string_view(data).substr(0, prefix)), letters.substr(0, 2 * prefix))
        << prefix;
  }
  // And the end of the text depends on what came before it.
  EXPECT_NE(Letters(key, std::string_view(data).substr(20'000)), letters.substr(40'000));
}

// The bytes that Decipher gives back, or a failure naming the refusal.
std::string Plain(std::string_view key, std::string_view letters) {
  const DecipherResult result = Decipher(key, letters);
  if (const auto* error = std::get_if<DecipherError>(&result)) {
    ADD_FAILURE() << "refused at " << error->Position;
    return {};
  }
  return std::get<std::string>(result);
}

TEST(UnitPC1Decipher, KnownAnswersGiveBackTheirBytes) {
  for (const KnownAnswer& c : KnownAnswers()) EXPECT_EQ(Plain(c.key, c.letters), c.data) << c.what;
}

TEST(UnitPC1Decipher, EveryByteValueRoundTrips) {
  const std::string key = Cp1251("Пара-Key#2026ОК!");
  // Each byte alone, right after the key, and all of them in a row after each other, so that
  // every value also passes through a working key that earlier bytes have changed.
  for (unsigned b = 0; b <= 0xFF; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Plain(key, Letters(key, one)), one) << b;
  }
  std::string all = Bytes(0x00, 0xFF) + Bytes(0x00, 0xFF);
  std::reverse(all.begin() + 256, all.end());
  EXPECT_EQ(Plain(key, Letters(key, all)), all);
  EXPECT_EQ(Plain(Bytes(0xF0, 0xFF), Letters(Bytes(0xF0, 0xFF), all)), all);
}

TEST(UnitPC1Decipher, LongTextsRoundTripAndAWrongKeyGivesOtherBytes) {
  std::string data;
  for (std::size_t k = 0; data.size() < 100'000; ++k) data += Cp1251("Строка ") + std::to_string(k) + "\r\n";
  const std::string key = Cp1251("Пара-Key#2026ОК!");
  const std::string letters = Letters(key, data);
  EXPECT_EQ(Plain(key, letters), data);

  // One key byte off: no error (the cipher carries no check), but nothing like the text.
  std::string wrongKey = key;
  wrongKey[15] = static_cast<char>(wrongKey[15] ^ 1);
  const std::string wrong = Plain(wrongKey, letters);
  ASSERT_EQ(wrong.size(), data.size());
  EXPECT_NE(wrong.substr(0, 64), data.substr(0, 64));
}

TEST(UnitPC1Decipher, RefusesWhatIsNotLettersAToP) {
  const struct {
    const char* what;
    std::string letters;
    DecipherError::Kind kind;
    std::size_t position;
  } cases[] = {
      {"odd count", "knkhd", DecipherError::Kind::OddCount, 5},
      {"a single letter", "k", DecipherError::Kind::OddCount, 1},
      {"letter after p", "knkq", DecipherError::Kind::NotALetter, 3},
      {"capital letter", "Knkh", DecipherError::Kind::NotALetter, 0},
      {"letter before a", "kn`h", DecipherError::Kind::NotALetter, 2},
      {"line end left on", "knkh\r\n", DecipherError::Kind::NotALetter, 4},
      {"zero byte", "kn\0h"s, DecipherError::Kind::NotALetter, 2},
      {"byte above 0x7F", "kn\xE0h", DecipherError::Kind::NotALetter, 2},
      {"foreign character before an odd end", "kxnkh", DecipherError::Kind::NotALetter, 1},
  };
  for (const auto& c : cases) {
    const DecipherResult result = Decipher("Remsaalps!123456", c.letters);
    const auto* error = std::get_if<DecipherError>(&result);
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->What, c.kind) << c.what;
    EXPECT_EQ(error->Position, c.position) << c.what;
  }
}

}  // namespace
}  // namespace zorq
