// What is printed to the C library's standard error while a QuietStandardError lives goes
// nowhere, and the standard error is as it was afterwards.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>

#include "Files.h"
#include "ProgramConsole.h"

namespace zorq {
namespace {

TEST(QuietStandardError, WhatIsPrintedMeanwhileGoesNowhere) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "zorq-quiet-standard-error.txt";
  // The standard error into a file of the test's own, to read what reached it.
  std::fflush(stderr);
  const int saved = dup(fileno(stderr));
  std::FILE* capture = std::fopen(file.string().c_str(), "wb");
  ASSERT_NE(capture, nullptr);
  dup2(fileno(capture), fileno(stderr));
  std::fputs("before\n", stderr);
  {
    const platform::QuietStandardError quiet;
    std::fputs("meanwhile\n", stderr);
  }
  std::fputs("after\n", stderr);
  std::fflush(stderr);
  dup2(saved, fileno(stderr));
  close(saved);
  std::fclose(capture);
  EXPECT_EQ(test::ReadAll(file), "before\nafter\n");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace zorq
