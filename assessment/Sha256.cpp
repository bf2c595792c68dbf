/*
 * Computes SHA-256 digests and, on top of them, keyed HMAC digests, as raw bytes or as hexadecimal
 * text. Sha256 feeds the whole 64-byte blocks of its input straight to Compress, then one or two
 * padded blocks built in a local buffer, and writes out the final state. HmacSha256 runs Sha256
 * twice, over the inner and then the outer padded key, and wipes its working buffers along the
 * way. No state outlives a call.
 */
#include "Sha256.h"

#include <algorithm>

#include "Wipe.h"

namespace zorq {
namespace {

// Compress adds entry t in round t, so the order matters as much as the values.
constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, as a shift by 32 is undefined; the calls here use 2 to 25.
inline std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one block into the state `h` in place; `block` must have 64 readable bytes.
void Compress(std::array<std::uint32_t, 8>& h, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w;
  for (int t = 0; t < 16; ++t) {
    // Words are big-endian whatever the machine: bytes 61 62 63 80 give 0x61626380. Widening
    // before the shift keeps a high byte out of the sign bit of int.
    w[t] = std::uint32_t(block[4 * t]) << 24 | std::uint32_t(block[4 * t + 1]) << 16 |
           std::uint32_t(block[4 * t + 2]) << 8 | std::uint32_t(block[4 * t + 3]);
  }
  for (int t = 16; t < 64; ++t) {
    const std::uint32_t s0 = Rotate(w[t - 15], 7) ^ Rotate(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = Rotate(w[t - 2], 17) ^ Rotate(w[t - 2], 19) ^ (w[t - 2] >> 10);
    // Each word depends on those up to 16 places back, hence the start at 16. Sums wrap modulo
    // 2^32, which the algorithm relies on.
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  // The eighth working variable is called k because h is the state.
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int t = 0; t < 64; ++t) {
    const std::uint32_t t1 = k + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) +
                             RoundConstants[t] + w[t];
    const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The variables shift from the last to the first, so each is read before it is overwritten; e
    // must take the old d before d changes.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adding to the earlier state, not replacing it, chains the blocks together.
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

}  // namespace

Sha256Digest Sha256(std::string_view data) {
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  // Rounds down to full blocks: 150 bytes give 128 here and leave 22 for the tail.
  std::size_t whole = data.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) Compress(h, bytes + at);

  // The rest, the bit 1, zeros, and the length in bits as a 64-bit big-endian number.
  std::array<std::uint8_t, 128> tail{};
  const std::size_t rest = data.size() - whole;
  for (std::size_t k = 0; k < rest; ++k) tail[k] = bytes[whole + k];
  tail[rest] = 0x80;
  // The tail needs 9 bytes beyond the rest, one for 0x80 and eight for the length. A rest of 55
  // just fills 64 bytes; 56 needs a second block.
  const std::size_t tailSize = rest < 56 ? 64 : 128;
  const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
  // The lowest byte goes last: 3 bytes of data are 24 bits, so tail[63] becomes 0x18.
  for (int k = 0; k < 8; ++k) tail[tailSize - 1 - k] = static_cast<std::uint8_t>(bits >> (8 * k));
  for (std::size_t at = 0; at < tailSize; at += 64) Compress(h, tail.data() + at);

  Sha256Digest digest;
  for (int k = 0; k < 8; ++k) {
    for (int b = 0; b < 4; ++b) digest[4 * k + b] = static_cast<std::uint8_t>(h[k] >> (24 - 8 * b));
  }
  return digest;
}

namespace {

// The high half of each byte comes first and leading zeros stay, so 0x0a gives "0a" and the length
// is fixed at 64.
std::string Hex(const Sha256Digest& digest) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0x0F];
  }
  return hex;
}

}  // namespace

std::string Sha256Hex(std::string_view data) { return Hex(Sha256(data)); }

Sha256Digest HmacSha256(std::string_view key, std::string_view data) {
  constexpr std::size_t Block = 64;
  // Starts as zeros, so a key shorter than a block is already padded; a hashed key fills the first
  // 32 bytes.
  std::string padded(Block, '\0');
  if (key.size() > Block) {
    Sha256Digest hashed = Sha256(key);
    std::copy(hashed.begin(), hashed.end(), padded.begin());
    WipeBytes(hashed.data(), hashed.size());
  } else {
    std::copy(key.begin(), key.end(), padded.begin());
  }
  std::string inner = padded;
  for (char& c : inner) c = static_cast<char>(c ^ 0x36);
  inner.append(data);
  Sha256Digest innerDigest = Sha256(inner);
  WipeString(inner);
  // The outer copy has to be taken before the padded key is wiped on the next step.
  std::string outer = padded;
  WipeString(padded);
  for (char& c : outer) c = static_cast<char>(c ^ 0x5c);
  outer.append(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size());
  WipeBytes(innerDigest.data(), innerDigest.size());
  // Hashes 96 bytes: the 64 of the outer key block and the 32 of the inner digest.
  const Sha256Digest digest = Sha256(outer);
  WipeString(outer);
  return digest;
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) { return Hex(HmacSha256(key, data)); }

}  // namespace zorq
