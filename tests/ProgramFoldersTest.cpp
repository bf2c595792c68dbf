#include <gtest/gtest.h>

#include <fstream>

#include "Files.h"
#include "ProgramFolders.h"

namespace zorq::platform {
namespace {

namespace fs = std::filesystem;

class ProgramFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the tests of one run apart. The seed may be the same in two runs, so
    // the path can be met again and SetUp clears it first.
    root_ = fs::temp_directory_path() /
            ("zorq-folders-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void MakeFile(const fs::path& path) { test::WriteFile(path, "x"); }

  fs::path root_;
};

// How a program folder is laid out: the system layout's bin/ beside its lib folder, or a
// program folder with or without its Input/.
enum class Layout { PortableWithInput, PortableWithoutInput, PortableNamedBin, System, SystemWithInputBeside, LibIsAFile };

// Lays out `layout` under `root`; returns the executable's folder.
fs::path LayOut(const fs::path& root, Layout layout) {
  fs::remove_all(root);
  const bool bin = layout != Layout::PortableWithInput && layout != Layout::PortableWithoutInput;
  const fs::path program = bin ? root / "usr" / "bin" : root / "ZORQ Pair";
  fs::create_directories(program);
  switch (layout) {
    case Layout::PortableWithInput: fs::create_directory(program / "Input"); break;
    case Layout::PortableWithoutInput:
    case Layout::PortableNamedBin: break;
    case Layout::SystemWithInputBeside: fs::create_directory(program / "Input"); [[fallthrough]];
    case Layout::System: fs::create_directories(root / "usr" / SystemLibFolder()); break;
    case Layout::LibIsAFile: test::WriteFile(root / "usr" / SystemLibFolder(), "x"); break;
  }
  return program;
}

// Only the system layout's program works in ZORQ_PAIR_HOME, else in the user's data folder;
// every other program works beside itself, whether its Input/ is there yet or not, and
// whatever the environment says.
TEST_F(ProgramFoldersTest, WorkFolderIsBesideTheProgramButForTheSystemLayout) {
  const fs::path data = root_ / "data" / "zorq-pair";
  const fs::path named = root_ / "named";
  const struct {
    const char* what;
    Layout layout;
    fs::path variable;  // empty: unset or empty
    bool besideProgram;
    fs::path elsewhere;  // when not beside the program
  } cases[] = {
      {"portable folder", Layout::PortableWithInput, {}, true, {}},
      {"portable folder, variable set", Layout::PortableWithInput, named, true, {}},
      {"portable folder without Input", Layout::PortableWithoutInput, {}, true, {}},
      {"portable folder without Input, variable set", Layout::PortableWithoutInput, named, true, {}},
      {"a program folder named bin", Layout::PortableNamedBin, {}, true, {}},
      {"bin beside a file in place of the lib folder", Layout::LibIsAFile, {}, true, {}},
      {"system layout", Layout::System, {}, false, data},
      {"system layout, variable set", Layout::System, named, false, named},
      {"system layout with an Input beside bin", Layout::SystemWithInputBeside, {}, false, data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path program = LayOut(root_ / "tree", c.layout);
    EXPECT_EQ(IsSystemLayout(program), !c.besideProgram);
    EXPECT_EQ(WorkFolder(program, c.variable, data), c.besideProgram ? program : c.elsewhere);
  }
}

TEST_F(ProgramFoldersTest, ARelativeWorkFolderIsTakenFromTheCurrentFolder) {
  const fs::path program = LayOut(root_ / "tree", Layout::System);
  EXPECT_EQ(WorkFolder(program, fs::path("Оценка 2026"), root_ / "data"), fs::current_path() / "Оценка 2026");
}

// The system layout's program makes its work folder's Input/ and Output/; any other makes
// nothing, not even beside itself.
TEST_F(ProgramFoldersTest, OnlyTheSystemLayoutMakesItsWorkFolders) {
  for (const Layout layout : {Layout::System, Layout::PortableWithoutInput, Layout::PortableNamedBin}) {
    const bool system = layout == Layout::System;
    SCOPED_TRACE(system ? "system layout" : "other layout");
    const fs::path program = LayOut(root_ / "tree", layout);
    const fs::path work = root_ / "home" / ".local" / "share" / "zorq-pair";
    fs::remove_all(root_ / "home");
    MakeWorkFolders(program, work);
    EXPECT_EQ(fs::is_directory(work / "Input"), system);
    EXPECT_EQ(fs::is_directory(work / "Output"), system);
    EXPECT_FALSE(fs::exists(program / "Output"));
    // A second start finds them there and changes nothing.
    MakeWorkFolders(program, work);
    EXPECT_EQ(fs::is_directory(work / "Input"), system);
  }
}

// The example roster: the package's documentation folder, or Input/ of a program folder.
TEST_F(ProgramFoldersTest, ExampleRosterIsWhereTheLayoutPutsIt) {
  const struct {
    const char* what;
    Layout layout;
    const char* example;  // relative to the tree; nullptr: none laid
    bool found;
  } cases[] = {
      {"system layout", Layout::System, "usr/share/doc/zorq-pair/examples/Persons.txt.example", true},
      {"system layout, none", Layout::System, nullptr, false},
      {"system layout, only one beside bin", Layout::SystemWithInputBeside, "usr/bin/Input/Persons.txt.example", false},
      {"portable folder", Layout::PortableWithInput, "ZORQ Pair/Input/Persons.txt.example", true},
      {"portable folder without Input", Layout::PortableWithoutInput, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path tree = root_ / "tree";
    const fs::path program = LayOut(tree, c.layout);
    if (c.example != nullptr) MakeFile(tree / c.example);
    const std::optional<fs::path> expected =
        c.found ? std::optional<fs::path>((tree / c.example).lexically_normal()) : std::nullopt;
    EXPECT_EQ(ExampleRoster(program), expected);
  }
}

// Beside the executable first, so that a portable folder uses its own module, then the system
// layout's lib/<multiarch>/zorq-pair/.
TEST_F(ProgramFoldersTest, SoundModuleIsBesideTheProgramElseInItsLibFolder) {
  const fs::path bin = root_ / "usr" / "bin";
  const fs::path beside = bin / "libzorq_sound.so";
  // SystemLibFolder() has to be a relative path, since operator/ drops its left side before an
  // absolute one.
  const fs::path lib = root_ / "usr" / SystemLibFolder() / "libzorq_sound.so";
  const struct {
    const char* what;
    bool besideExists;
    bool libExists;
    std::optional<fs::path> expected;
  } cases[] = {
      {"portable folder", true, false, beside},
      {"both: the folder's own", true, true, beside},
      {"package layout", false, true, lib},
      {"none", false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "usr");
    fs::create_directories(bin);
    if (c.besideExists) MakeFile(beside);
    if (c.libExists) MakeFile(lib);
    EXPECT_EQ(SoundModulePath(bin, "libzorq_sound.so"), c.expected);
  }
}

TEST_F(ProgramFoldersTest, AFolderUnderTheModulesNameIsNoModule) {
  ASSERT_EQ(SystemLibFolder().begin()->string(), "lib");
  // A test for mere existence would stop at this folder and return it; the search has to go on to
  // the file in the lib folder.
  fs::create_directories(root_ / "bin" / "libzorq_sound.so");
  MakeFile(root_ / SystemLibFolder() / "libzorq_sound.so");
  EXPECT_EQ(SoundModulePath(root_ / "bin", "libzorq_sound.so"), root_ / SystemLibFolder() / "libzorq_sound.so");
}

}  // namespace
}  // namespace zorq::platform
