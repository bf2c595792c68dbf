#pragma once
// The key that results reports are enciphered with: 16 Windows-1251 bytes fixed when the
// program is built (the ZORQ_REPORT_KEY build setting). The program stores it masked and
// holds it in the clear only while it is needed. Never log or show it.

#include <array>
#include <cstddef>
#include <string_view>

#include "Wipe.h"

namespace zorq {

// The key's bytes for as long as this object lives; they are wiped when it goes. It cannot
// be copied, and a temporary hands out no view, so no unwiped copy and no dangling view of
// the key can be made:
//   const ReportKeyBytes key = ReportKey();
//   cipher.Crypt(key.View(), text);
class ReportKeyBytes {
 public:
  static constexpr std::size_t Length = 16;

  ReportKeyBytes(const ReportKeyBytes&) = delete;
  ReportKeyBytes& operator=(const ReportKeyBytes&) = delete;
  ~ReportKeyBytes() { WipeBytes(bytes_.data(), bytes_.size()); }

  std::string_view View() const& { return std::string_view(bytes_.data(), bytes_.size()); }
  std::string_view View() const&& = delete;

 private:
  friend ReportKeyBytes ReportKey();
  // Unmasks the key: byte k is masked[k] XOR mask[k]. Both are read through volatile access,
  // so the compiler cannot fold them into the key's bytes in the program.
  ReportKeyBytes(const volatile unsigned char* masked, const volatile unsigned char* mask) {
    for (std::size_t k = 0; k < Length; ++k) bytes_[k] = static_cast<char>(masked[k] ^ mask[k]);
  }

  std::array<char, Length> bytes_;
};

// The build's key.
ReportKeyBytes ReportKey();

}  // namespace zorq
