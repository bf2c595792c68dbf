// Runs the window tests on the offscreen platform, with the application set up as the program
// sets it up:
//
//   zorq_window_tests                              every class, in the order of their names
//   zorq_window_tests Class [function...] [-opt]   one class, Qt Test's arguments after it
//   zorq_window_tests -opt...                      every class, with Qt Test's options
//   zorq_window_tests --classes                    the names of the classes
//   zorq_window_tests --check-classes Class...     fails unless these are exactly the classes

#include <QApplication>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WindowTestClass.h"
#include "WindowTexts.h"

namespace {

std::map<std::string, zorq::test::WindowTestRun>& Classes() {
  static std::map<std::string, zorq::test::WindowTestRun> classes;
  return classes;
}

// Names the classes that are registered but not listed, and those listed but not registered.
int CheckClasses(int count, char** names) {
  std::set<std::string> listed(names, names + count);
  int differences = 0;
  for (const auto& [name, run] : Classes()) {
    if (listed.erase(name) == 0) {
      std::cerr << name << " is a window test class but not in the list of tests/CMakeLists.txt\n";
      ++differences;
    }
  }
  for (const auto& name : listed) {
    std::cerr << name << " is in the list of tests/CMakeLists.txt but no window test class\n";
    ++differences;
  }
  return differences == 0 ? 0 : 1;
}

}  // namespace

bool zorq::test::RegisterWindowTestClass(const char* name, WindowTestRun run) {
  Classes().emplace(name, run);
  return true;
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(zorq::ui::texts::ApplicationTitle);
  QApplication::setStyle("Fusion");

  if (argc >= 2 && std::strcmp(argv[1], "--classes") == 0) {
    for (const auto& [name, run] : Classes()) std::cout << name << '\n';
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--check-classes") == 0) return CheckClasses(argc - 2, argv + 2);

  if (argc >= 2 && argv[1][0] != '-') {
    const auto found = Classes().find(argv[1]);
    if (found == Classes().end()) {
      std::cerr << "No window test class " << argv[1] << "; the classes are:\n";
      for (const auto& [name, run] : Classes()) std::cerr << "  " << name << '\n';
      return 2;
    }
    // Qt Test sees the program's name and the arguments after the class.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    return found->second(static_cast<int>(arguments.size()), arguments.data());
  }

  int failures = 0;
  for (const auto& [name, run] : Classes()) failures += run(argc, argv);
  return failures == 0 ? 0 : 1;
}
