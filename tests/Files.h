#pragma once
// Whole files read and written as bytes, for setting up and checking tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace zorq::test {

// Every byte of the file at `path`; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the file at `path` hold exactly `content`, its folder made when it is missing; false
// when it could not be written.
inline bool WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(file << content);
}

}  // namespace zorq::test
