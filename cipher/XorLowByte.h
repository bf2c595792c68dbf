#pragma once
// The byte-wide xor at the end of deciphering's chain, shared with the bench that times the
// chain alone.

#include <cstdint>

namespace zorq {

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
