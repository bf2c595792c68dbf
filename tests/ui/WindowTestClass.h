#pragma once
// The window test classes register themselves by name with the window test program, which runs
// one of them (`zorq_window_tests KeepingWorkTest [test function...]`) or all of them. A file
// of window tests ends with ZORQ_WINDOW_TEST_CLASS(ItsClass); tests/CMakeLists.txt names the
// class in its list, which makes it a CTest entry of its own.

#include <QTest>

namespace zorq::test {

using WindowTestRun = int (*)(int argc, char** argv);

// Adds a class to the ones the window test program knows; returns true.
bool RegisterWindowTestClass(const char* name, WindowTestRun run);

}  // namespace zorq::test

#define ZORQ_WINDOW_TEST_CLASS(Class)                                                             \
  namespace {                                                                                   \
  [[maybe_unused]] const bool Class##Registered =                                               \
      zorq::test::RegisterWindowTestClass(#Class, [](int argc, char** argv) {                   \
        Class test;                                                                             \
        return QTest::qExec(&test, argc, argv);                                                 \
      });                                                                                       \
  }
