#pragma once
// The commands of zorq-results, callable from tests: `read FILE` and `summary FILE|FOLDER...`
// with their options. Output and errors go to the given streams, UTF-8.

#include <ostream>
#include <string>
#include <vector>

namespace zorq::results {

// Exit statuses.
inline constexpr int AllRead = 0;
inline constexpr int SomeFileFailed = 1;
inline constexpr int UsageError = 2;

// Runs the command line `arguments` (without the program's name).
int RunResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace zorq::results
