#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <type_traits>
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

// 64-bit FNV-1a, to compare long letter texts with digests of the expected letters.
std::uint64_t Digest(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return hash;
}

// Bytes of every value in a pattern that changes every 256 bytes, so that the working key goes
// through many states.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>(k * 7 + (k >> 8) * 13);
  return text;
}

TEST(UnitPC1, LongTextsGiveThePublishedAlgorithmsLetters) {
  // Digests of the letters, from the separate implementation that gave the known answers.
  const struct {
    const char* what;
    std::string key;
    std::size_t size;
    std::uint64_t digest;
    const char* first;
  } cases[] = {
      {"Cyrillic key", Cp1251("Пара-Key#2026ОК!"), 70'000, 0xB43CE658F243078Au, "iolklppedooepndb"},
      {"key bytes all 0xFF", std::string(16, '\xFF'), 65'536, 0xA89D4D03F940B3DFu, "fohjlknehdcbgijg"},
      {"empty key", "", 4'096, 0x4BECF3FB63AFEC7Cu, "gemoemokdenjinfp"},
  };
  for (const auto& c : cases) {
    UnitPC1 cipher;
    const std::string& letters = cipher.Crypt(c.key, Pattern(c.size));
    ASSERT_EQ(letters.size(), 2 * c.size) << c.what;
    EXPECT_EQ(letters.substr(0, 16), c.first) << c.what;
    EXPECT_EQ(Digest(letters), c.digest) << c.what;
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
  UnitPC1 cipher;
  const std::string first = cipher.Crypt(key, "report text");
  // The same text again, and again after another text in between, gives the same letters.
  EXPECT_EQ(cipher.Crypt(key, "report text"), first);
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

// The letters are checked many at a time: every byte other than "a" to "p", at the start, the
// middle and the end of a word of eight and in the letters after the last whole word, is found
// where it stands, also with a second one after it.
TEST(UnitPC1Decipher, FindsEveryOtherByteWhereverItStands) {
  const std::string letters = UnitPC1().Crypt("Remsaalps!123456", "eleven byte");  // 22 letters
  for (int value = 0; value < 256; ++value) {
    if (value >= 'a' && value <= 'p') continue;
    for (const std::size_t at : {0, 3, 7, 8, 13, 15, 16, 21}) {
      for (const bool second : {false, true}) {
        std::string wrong = letters;
        wrong[at] = static_cast<char>(value);
        if (second && at + 2 < wrong.size()) wrong[at + 2] = '!';
        const DecipherResult result = Decipher("Remsaalps!123456", wrong);
        const auto* error = std::get_if<DecipherError>(&result);
        ASSERT_NE(error, nullptr) << value << " at " << at;
        EXPECT_EQ(error->What, DecipherError::Kind::NotALetter) << value << " at " << at;
        EXPECT_EQ(error->Position, at) << value << " at " << at;
      }
    }
  }
}

// Cyrillic letters, every byte value and a zero byte: enough bytes for pieces of many sizes.
std::string StreamText() { return Cp1251("Иванов И.И.\r\n") + Bytes(0x00, 0xFF) + "ab\0cd"s; }

const std::string StreamKey = Cp1251("Пара-Key#2026ОК!");

TEST(Pc1Stream, PiecesOfEverySizeGiveTheLettersOfOneCall) {
  const std::string text = StreamText();
  const std::string whole = Letters(StreamKey, text);
  for (std::size_t size = 1; size <= text.size(); ++size) {
    Pc1Stream stream(StreamKey);
    std::string letters;
    for (std::size_t at = 0; at < text.size(); at += size) {
      stream.Encipher(std::string_view(text).substr(at, size), letters);
    }
    ASSERT_EQ(letters, whole) << "pieces of " << size;
  }
  // Pieces of changing sizes, empty ones among them.
  Pc1Stream stream(StreamKey);
  std::string letters;
  for (std::size_t at = 0, k = 0; at < text.size(); ++k) {
    const std::size_t size = (k * 5) % 9;
    stream.Encipher(std::string_view(text).substr(at, size), letters);
    at += size;
  }
  EXPECT_EQ(letters, whole);
}

TEST(Pc1Stream, DecipheringInPiecesOfEverySizeGivesTheTextBack) {
  const std::string text = StreamText();
  const std::string whole = Letters(StreamKey, text);
  for (std::size_t size = 1; size <= text.size(); ++size) {
    Pc1Stream stream(StreamKey);
    std::string plain;
    for (std::size_t at = 0; at < whole.size(); at += 2 * size) {
      ASSERT_FALSE(stream.Decipher(std::string_view(whole).substr(at, 2 * size), plain)) << size;
    }
    ASSERT_EQ(plain, text) << "pieces of " << size;
  }
}

TEST(Pc1Stream, LongAndShortPiecesDecipherInTurnAndEncipheringGoesOnAfterThem) {
  // Long pieces are deciphered another way than short ones: each must take the stream on from
  // where the other left it, whichever comes first.
  const std::string text = Pattern(20'000);
  const std::string whole = Letters(StreamKey, text);
  Pc1Stream stream(StreamKey);
  std::string plain;
  std::size_t at = 0;
  for (const std::size_t size : {1, 600, 3, 511, 512, 513, 4'096, 7, 2'000}) {
    ASSERT_FALSE(stream.Decipher(std::string_view(whole).substr(2 * at, 2 * size), plain)) << size;
    at += size;
  }
  EXPECT_EQ(plain, text.substr(0, at));
  std::string letters = whole.substr(0, 2 * at);
  stream.Encipher(std::string_view(text).substr(at), letters);
  EXPECT_EQ(letters, whole);
}

// A piece of TableFrom bytes or more is deciphered through the table of working keys, a shorter
// one byte by byte. On random keys (zero bytes among them) and random letters, not only letters
// that Crypt made, both give the same bytes and leave the stream in the same state, which the
// letters enciphered after them show.
TEST(Pc1Stream, TheTableGivesWhatDecipheringByteByByteGives) {
  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> byte(0, 255), letter('a', 'p');
  std::uniform_int_distribution<std::size_t> size(Pc1Stream::TableFrom, 3 * Pc1Stream::TableFrom);
  for (int round = 0; round < 200; ++round) {
    std::string key(16, '\0');
    for (char& c : key) c = static_cast<char>(byte(random));
    if (round % 4 == 0) key[static_cast<std::size_t>(byte(random)) % key.size()] = '\0';
    std::string letters(2 * size(random), 'a');
    for (char& c : letters) c = static_cast<char>(letter(random));

    Pc1Stream whole(key), oneByOne(key);
    std::string fromTable, fromBytes;
    ASSERT_FALSE(whole.Decipher(letters, fromTable));
    for (std::size_t at = 0; at < letters.size(); at += 2) {
      ASSERT_FALSE(oneByOne.Decipher(std::string_view(letters).substr(at, 2), fromBytes));
    }
    ASSERT_EQ(fromTable, fromBytes) << "round " << round;
    std::string after, afterBytes;
    whole.Encipher(fromTable, after);
    oneByOne.Encipher(fromTable, afterBytes);
    ASSERT_EQ(after, afterBytes) << "round " << round;
  }
}

TEST(Pc1Stream, AfterDecipheringAStreamGoesOnEnciphering) {
  // As when letters stored earlier are read back and the text then goes on.
  const std::string text = StreamText();
  const std::string whole = Letters(StreamKey, text);
  for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{13}, text.size() - 1, text.size()}) {
    Pc1Stream stream(StreamKey);
    std::string plain;
    ASSERT_FALSE(stream.Decipher(std::string_view(whole).substr(0, 2 * split), plain)) << split;
    EXPECT_EQ(plain, text.substr(0, split)) << split;
    std::string letters = whole.substr(0, 2 * split);
    stream.Encipher(std::string_view(text).substr(split), letters);
    EXPECT_EQ(letters, whole) << split;
  }
}

TEST(Pc1Stream, ARefusedPieceAddsNothingAndLeavesTheStreamWhereItWas) {
  const std::string text = StreamText();
  const std::string whole = Letters(StreamKey, text);
  const std::string_view next = std::string_view(whole).substr(20, 8);
  const struct {
    const char* what;
    std::string piece;
    DecipherError::Kind kind;
    std::size_t position;
  } cases[] = {
      {"odd count", std::string(next.substr(0, 7)), DecipherError::Kind::OddCount, 7},
      {"letter after p at the end", std::string(next) + "aq", DecipherError::Kind::NotALetter, 9},
      {"line end in the middle", std::string(next.substr(0, 4)) + "\r\n" + std::string(next.substr(4)),
       DecipherError::Kind::NotALetter, 4},
  };
  for (const auto& c : cases) {
    Pc1Stream stream(StreamKey);
    std::string plain = "kept";
    ASSERT_FALSE(stream.Decipher(std::string_view(whole).substr(0, 20), plain));
    const std::optional<DecipherError> error = stream.Decipher(c.piece, plain);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->What, c.kind) << c.what;
    EXPECT_EQ(error->Position, c.position) << c.what;
    EXPECT_EQ(plain, "kept" + text.substr(0, 10)) << c.what;
    // The rest of the letters still follow on.
    ASSERT_FALSE(stream.Decipher(std::string_view(whole).substr(20), plain)) << c.what;
    EXPECT_EQ(plain, "kept" + text) << c.what;
  }
}

static_assert(!std::is_copy_constructible_v<Pc1Stream> && !std::is_copy_assignable_v<Pc1Stream>,
              "a copy of the state would outlive the wipe");
static_assert(std::is_nothrow_move_constructible_v<Pc1Stream> && std::is_nothrow_move_assignable_v<Pc1Stream>);

TEST(Pc1Stream, TheStateIsWipedWhenTheStreamEnds) {
  alignas(Pc1Stream) unsigned char storage[sizeof(Pc1Stream)];
  const auto zero = [](unsigned char b) { return b == 0; };
  auto* stream = new (storage) Pc1Stream(StreamKey);
  std::string letters;
  stream->Encipher(StreamText(), letters);
  ASSERT_FALSE(std::all_of(std::begin(storage), std::end(storage), zero));
  stream->~Pc1Stream();
  EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage), zero));
}

TEST(Pc1Stream, AMoveCarriesTheStateOnAndWipesWhereItCameFrom) {
  const std::string text = StreamText();
  const std::string whole = Letters(StreamKey, text);
  const std::string_view start = std::string_view(text).substr(0, 10);
  const std::string_view rest = std::string_view(text).substr(10);

  Pc1Stream first(StreamKey);
  std::string letters;
  first.Encipher(start, letters);
  Pc1Stream second(std::move(first));
  second.Encipher(rest, letters);
  EXPECT_EQ(letters, whole);

  Pc1Stream third("another key 1234");
  Pc1Stream fourth(StreamKey);
  letters.clear();
  fourth.Encipher(start, letters);
  third = std::move(fourth);
  third.Encipher(rest, letters);
  EXPECT_EQ(letters, whole);

  // Both streams moved from start again over an empty key.
  for (Pc1Stream* movedFrom : {&first, &fourth}) {
    std::string again;
    movedFrom->Encipher(text, again);
    EXPECT_EQ(again, Letters("", text));
  }
}

}  // namespace
}  // namespace zorq
