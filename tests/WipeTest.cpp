/*
 * Checks that wiping clears exactly the requested bytes and that strings and vectors hand their
 * memory back zeroed. The container tests plug in an allocator that inspects each block as it is
 * released and tallies the outcome in a ledger. Each ledger is declared outside the block holding
 * its container, so it outlives the container and also counts what the destructor releases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Wipe.h"

namespace zorq {
namespace {

// Looks at every block a container gives back and counts those that still hold a byte other
// than zero.
struct Ledger {
  int returned = 0;
  int dirty = 0;
};

// Copies and rebound versions carry the same ledger pointer, so blocks released through any of
// them land in one tally.
template <class T>
struct CheckingAllocator {
  using value_type = T;
  Ledger* ledger;

  explicit CheckingAllocator(Ledger* l) : ledger(l) {}
  template <class U>
  CheckingAllocator(const CheckingAllocator<U>& other) : ledger(other.ledger) {}

  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* block, std::size_t n) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    ++ledger->returned;
    // Looks at the whole allocation, n elements rather than the container's current size, and must
    // do so before the block is freed.
    if (std::any_of(bytes, bytes + n * sizeof(T), [](unsigned char b) { return b != 0; })) ++ledger->dirty;
    std::allocator<T>().deallocate(block, n);
  }
  template <class U>
  bool operator==(const CheckingAllocator<U>& other) const { return ledger == other.ledger; }
};

using CheckedString = std::basic_string<char, std::char_traits<char>, CheckingAllocator<char>>;

// At 69 characters this is too long for the small buffer inside a string object, so the text goes
// through the allocator and the ledger sees it.
const std::string Secret = "Ivanov I.I. 0110100111010110 Ivanov I.I. 0110100111010110 Ivanov I.I.";

TEST(Wipe, ClearsExactlyTheBytesAskedForWhereverTheyStartAndEnd) {
  // Starts and lengths on and off the 8-byte boundaries, with bytes left alone on both sides.
  alignas(8) unsigned char buffer[64];
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t size = 0; size <= 40; ++size) {
      // Refilled with a nonzero byte each round: for start 3 and size 10, bytes 3 to 12 must be
      // zero while 2 and 12 + 1 keep 0xA5.
      std::fill(std::begin(buffer), std::end(buffer), static_cast<unsigned char>(0xA5));
      WipeBytes(buffer + start, size);
      for (std::size_t k = 0; k < sizeof(buffer); ++k) {
        const bool wiped = k >= start && k < start + size;
        ASSERT_EQ(buffer[k], wiped ? 0 : 0xA5) << "byte " << k << " of a wipe of " << size << " from " << start;
      }
    }
  }
}

TEST(Wipe, StringBufferIsClearedBeforeItGoesBack) {
  Ledger ledger;
  {
    CheckedString text(Secret.begin(), Secret.end(), CheckingAllocator<char>(&ledger));
    WipeString(text);
    EXPECT_TRUE(text.empty());
    // Counted while the string is still alive, so WipeString itself gave the buffer back, not the
    // destructor.
    EXPECT_EQ(ledger.returned, 1);
  }
  EXPECT_EQ(ledger.dirty, 0);
}

TEST(Wipe, BytesBeyondTheSizeAreClearedToo) {
  Ledger ledger;
  {
    CheckedString text(Secret.begin(), Secret.end(), CheckingAllocator<char>(&ledger));
    text.resize(5);  // the rest of the secret stays in the buffer, behind the size
    WipeString(text);
  }
  EXPECT_EQ(ledger.returned, 1);
  EXPECT_EQ(ledger.dirty, 0);
}

TEST(Wipe, GrowingAStringWipesTheBufferItLeaves) {
  Ledger ledger;
  {
    CheckedString text(Secret.begin(), Secret.end(), CheckingAllocator<char>(&ledger));
    ReserveWiping(text, 10 * Secret.size());
    EXPECT_EQ(std::string_view(text), Secret);
    EXPECT_GE(text.capacity(), 10 * Secret.size());
    EXPECT_EQ(ledger.returned, 1);

    // Room enough already: the buffer stays where it is.
    const char* buffer = text.data();
    ReserveWiping(text, Secret.size());
    EXPECT_EQ(text.data(), buffer);
    WipeString(text);
  }
  // One block is the buffer left on growing, the other the larger one released by WipeString.
  EXPECT_EQ(ledger.returned, 2);
  EXPECT_EQ(ledger.dirty, 0);
}

TEST(Wipe, VectorBufferIsClearedBeforeItGoesBack) {
  Ledger ledger;
  {
    using Choices = std::vector<std::uint8_t, CheckingAllocator<std::uint8_t>>;
    Choices choices{CheckingAllocator<std::uint8_t>(&ledger)};
    // Room for 64 up front keeps assign from reallocating, so exactly one block comes back.
    choices.reserve(64);
    choices.assign(40, 1);
    choices.resize(20);  // 20 ones stay behind the size
    WipeVector(choices);
    EXPECT_TRUE(choices.empty());
  }
  EXPECT_EQ(ledger.returned, 1);
  EXPECT_EQ(ledger.dirty, 0);
}

}  // namespace
}  // namespace zorq
