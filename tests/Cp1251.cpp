/*
 * Converts UTF-8 to Windows-1251 with a single iconv call into a buffer sized beforehand, throwing
 * when the conversion fails.
 */
#include "Cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace zorq::test {

std::string Cp1251(std::string_view utf8) {
  iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no WINDOWS-1251");
  std::string in(utf8);
  std::string out(in.size(), '\0');  // never longer than its UTF-8 form
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Closed before the result is checked, so the throw below cannot leak the descriptor.
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("text not in Windows-1251");
  // \"Ё\" takes two bytes in and one out, leaving outLeft at 1.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace zorq::test
