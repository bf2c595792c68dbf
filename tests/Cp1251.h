#pragma once
// Test helper: the Windows-1251 bytes of UTF-8 text, through the C library's iconv (on Windows
// through the system's own tables), so that expected texts can be written readably and checked
// independently of the code under test.

#include <string>
#include <string_view>

namespace zorq::test {

std::string Cp1251(std::string_view utf8);

}  // namespace zorq::test
