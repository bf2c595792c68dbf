#pragma once
// Wiping secrets: the key, the cipher's working values, the plain report and the choices.
// Every byte is cleared through a volatile access, which the compiler must carry out even when
// nothing reads the memory afterwards. Inline, so that a local whose address goes nowhere else
// can still be kept in registers up to its wipe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace zorq {

inline void WipeBytes(void* data, std::size_t size) {
  volatile unsigned char* byte = static_cast<volatile unsigned char*>(data);
  // Byte by byte up to an 8-byte boundary and at the end, 8 bytes at a time between.
  while (size != 0 && reinterpret_cast<std::uintptr_t>(byte) % sizeof(std::uint64_t) != 0) *byte++ = 0, --size;
  volatile std::uint64_t* word = reinterpret_cast<volatile std::uint64_t*>(byte);
  for (; size >= sizeof(std::uint64_t); size -= sizeof(std::uint64_t)) *word++ = 0;
  byte = reinterpret_cast<volatile unsigned char*>(word);
  while (size-- != 0) *byte++ = 0;
}

// Wipes the whole buffer of `text`, also what lies beyond its size, then empties it and gives
// the memory back.
template <class Char, class Traits, class Allocator>
void WipeString(std::basic_string<Char, Traits, Allocator>& text) {
  text.resize(text.capacity());
  WipeBytes(text.data(), text.size() * sizeof(Char));
  text.clear();
  text.shrink_to_fit();
}

template <class T, class Allocator>
void WipeVector(std::vector<T, Allocator>& items) {
  static_assert(std::is_trivially_copyable_v<T>, "only plain values can be wiped byte by byte");
  items.resize(items.capacity());
  WipeBytes(items.data(), items.size() * sizeof(T));
  items.clear();
  items.shrink_to_fit();
}

// Makes room for `size` characters in `text`. When that needs a new buffer, the text moves
// into it and the old buffer is wiped before it goes back.
template <class Char, class Traits, class Allocator>
void ReserveWiping(std::basic_string<Char, Traits, Allocator>& text, std::size_t size) {
  if (size <= text.capacity()) return;
  std::basic_string<Char, Traits, Allocator> larger(text.get_allocator());
  larger.reserve(size);
  larger.append(text);
  WipeString(text);
  text.swap(larger);
}

}  // namespace zorq
