/*
 * Checks two choices of a path: WorkFolder picks the folder to work in, SoundModulePath the place
 * of a sound module. Both are run against small folder trees on the real disk under root_, which
 * the fixture makes before a test and removes after it. The table tests rebuild their tree for
 * each case, as a file left from one case would change the answer of the next.
 */
#include <gtest/gtest.h>

#include <fstream>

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

  void MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // The stream makes no folders, hence the parents above. Being a temporary, it is closed at the
    // end of the statement, so the file is complete before the next check.
    std::ofstream(path) << "x";
  }

  fs::path root_;
};

// A folder Input beside the program makes the folder portable, whatever the environment says;
// an installed program works in ZORQ_PAIR_HOME, else in the user's data folder.
TEST_F(ProgramFoldersTest, WorkFolderIsBesideAPortableProgramElseTheUsersOwn) {
  const fs::path data = root_ / "data" / "zorq-pair";
  const fs::path named = root_ / "named";
  const struct {
    const char* what;
    const char* inputBeside;  // "folder", "file" or nothing
    fs::path variable;  // empty: unset or empty
    fs::path expected;
  } cases[] = {
      {"portable folder", "folder", {}, root_ / "program"},
      {"portable folder, variable set", "folder", named, root_ / "program"},
      {"installed, variable set", nullptr, named, named},
      {"installed, variable unset or empty", nullptr, {}, data},
      {"a file named Input is no roster folder", "file", {}, data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path program = root_ / "program";
    fs::remove_all(program);
    fs::create_directories(program);
    // string_view compares the text; == on two char pointers would compare addresses.
    if (c.inputBeside != nullptr && std::string_view(c.inputBeside) == "folder") fs::create_directory(program / "Input");
    if (c.inputBeside != nullptr && std::string_view(c.inputBeside) == "file") MakeFile(program / "Input");
    EXPECT_EQ(WorkFolder(program, c.variable, data), c.expected);
  }
}

TEST_F(ProgramFoldersTest, ARelativeWorkFolderIsTakenFromTheCurrentFolder) {
  EXPECT_EQ(WorkFolder(root_ / "bin", fs::path("Оценка 2026"), root_ / "data"), fs::current_path() / "Оценка 2026");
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
