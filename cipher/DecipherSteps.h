#pragma once
// The steps that end deciphering's chain, the fold of the halves and the byte-wide xor into the
// next index, shared with the bench that times the chain alone.

#include <cstdint>

namespace zorq {

// Makes the compiler forget what `value` holds, so that the xors around it are done in the order
// written. No instruction comes of it.
inline void Keep(std::uint64_t& value) {
#if defined(__GNUC__)
  asm("" : "+r"(value));
#else
  (void)value;
#endif
}

// The low byte xor the high byte of each 32-bit half of `v`, all four xor'd.
inline std::uint32_t FoldHalves(std::uint64_t v) {
  std::uint64_t low = v ^ v >> 8;
  std::uint64_t high = v >> 32 ^ v >> 40;
  Keep(low);  // two xors side by side, not three in a row
  Keep(high);
  return static_cast<std::uint32_t>(low ^ high);
}

// The low byte of `value` xor `byte`, which is below 256: one byte-wide xor where the compiler
// takes inline assembly for x86, where it writes the low byte and leaves the rest as it was.
inline std::uint32_t XorLowByte(std::uint32_t value, std::uint32_t byte) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm("xorb %b1, %b0" : "+q"(byte) : "q"(value));
  return byte;
#else
  return (value ^ byte) & 0xFF;
#endif
}

}  // namespace zorq
