// Storing a result when the system fails for real: a process killed at each step of storing, a
// folder that the user may not write, a full disk (a small tmpfs mounted by FullDisk.sh).

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "FakeFileStore.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "OrdinaryUser.h"
#include "ReportStore.h"
#include "SystemReason.h"
#include "Texts.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteFile;
using test::At;
using test::OrdinaryUserIds;

const Moment Finish = At(2026, 12, 22, 10, 15, 30);
constexpr const char* Stored = "ZORQ-20261222-101530.txt";

// Names in `folder`, hidden ones too, sorted.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NamedResultsIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : FilesIn(folder)) {
    if (IsResultFileName(name)) names.push_back(name);
  }
  return names;
}

// Letters as the cipher writes them: two of "a" to "p" for each byte of the report.
std::string Letters(std::size_t count) {
  std::string letters(count, 'a');
  for (std::size_t i = 0; i < count; ++i) letters[i] = static_cast<char>('a' + (i * 7 + i / 3) % 16);
  return letters;
}

// A temporary folder of the test's own.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/zorq-faults-XXXXXX";
    if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~Scratch() {
    std::error_code error;
    fs::permissions(path_ / "Output", fs::perms::owner_all, error);
    fs::remove_all(path_, error);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The ways of naming a volume offers: from this one on (a link, then a move that refuses a taken
// name, then an exclusive create).
enum class Way { Link, Rename, Create };

// The system's file operations, on a volume that offers the ways of naming `way` and after it,
// writing at most `mostPerWrite` bytes a call. With `killAt` set, the process kills itself with
// SIGKILL just before the killAt-th operation (counting from 1), as a power button or the task
// manager would stop it there.
void AsVolume(test::FakeFileStore& files, Way way, std::size_t mostPerWrite, int killAt = 0) {
  if (way != Way::Link) files.Fail("link", "", EPERM);
  if (way == Way::Create) files.Fail("rename", "", EINVAL);
  files.MostPerWrite = mostPerWrite;
  if (killAt > 0) {
    files.OnCall = [&files, killAt](const std::string&, const fs::path&, std::error_code) {
      if (static_cast<int>(files.Calls().size()) == killAt) ::raise(SIGKILL);
    };
  }
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int InChild(Body body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A child process stores a result and is killed just before each step of storing in turn, on
// volumes with each way of naming. Right after the kill the folder holds no result, or the
// whole one; only where the volume names by an exclusive create can a copy under the name be
// cut short, beside the whole temporary file. The next start leaves exactly one whole result
// once the temporary file held all the letters, and otherwise reports what is left as not
// whole.
TEST(KillWhileStoring, EachStepLeavesNothingOrOneWholeResultAndTheNextStartNamesIt) {
  const std::string letters = Letters(3000);
  const std::string content = letters + "\r\n";
  const struct {
    const char* volume;
    Way way;
  } volumes[] = {{"links", Way::Link}, {"no links (exFAT)", Way::Rename}, {"no links, no renameat2", Way::Create}};
  for (const auto& volume : volumes) {
    // The steps of an undisturbed storing, to know what each kill interrupts.
    Scratch plain;
    test::FakeFileStore recording;
    AsVolume(recording, volume.way, 1024);
    ASSERT_TRUE(std::holds_alternative<fs::path>(StoreReport(plain.Path(), Finish, letters, recording)));
    const std::vector<std::string> steps = recording.Calls();
    const auto lastTemporaryWrite = std::find_if(steps.rbegin(), steps.rend(), [](const std::string& step) {
      return step.starts_with("write .ZORQ");
    });
    ASSERT_NE(lastTemporaryWrite, steps.rend());
    // Killed after this step (counted from 1), the temporary file holds all the letters.
    const int lastTemporaryWriteStep = static_cast<int>(steps.rend() - lastTemporaryWrite);
    ASSERT_GT(lastTemporaryWriteStep, 2) << "the letters are written in several parts";

    for (int killAt = 1; killAt <= static_cast<int>(steps.size()); ++killAt) {
      SCOPED_TRACE(std::string(volume.volume) + ", killed before step " + std::to_string(killAt) + " '" +
                   steps[killAt - 1] + "'");
      Scratch scratch;
      const fs::path output = scratch.Path();
      WriteFile(output / "ZORQ-20261221-090000.txt", "abab\r\n");
      const int status = InChild([&] {
        test::FakeFileStore killing;
        AsVolume(killing, volume.way, 1024, killAt);
        StoreReport(output, Finish, letters, killing);
      });
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;

      // Right after the kill.
      EXPECT_EQ(ReadAll(output / "ZORQ-20261221-090000.txt"), "abab\r\n");
      const bool named = fs::exists(output / Stored);
      if (named) {
        const std::string held = ReadAll(output / Stored);
        if (volume.way == Way::Create && held != content) {
          EXPECT_TRUE(held.size() < content.size() && content.starts_with(held)) << held.size() << " bytes";
          EXPECT_TRUE(steps[killAt - 1].ends_with(Stored)) << "a partial copy under the name, outside its writing";
        } else {
          EXPECT_TRUE(held == content) << "the named file holds " << held.size() << " bytes of " << content.size();
        }
      }
      EXPECT_LE(NamedResultsIn(output).size(), 2u);

      // The next start, on the same volume.
      test::FakeFileStore start;
      AsVolume(start, volume.way, 1024);
      const TemporaryResults found = NameTemporaryResults(output, start);
      EXPECT_TRUE(found.Failed.empty());
      const std::vector<std::string> results = NamedResultsIn(output);
      if (killAt > lastTemporaryWriteStep || named) {
        EXPECT_EQ(results, (std::vector<std::string>{"ZORQ-20261221-090000.txt", Stored}));
        EXPECT_TRUE(ReadAll(output / Stored) == content) << "the named file is not the whole result";
        EXPECT_TRUE(found.Incomplete.empty());
        EXPECT_EQ(FilesIn(output).size(), 2u) << "a temporary file is left";
      } else {
        // Killed while the temporary file was being made: the letters were not yet all there.
        EXPECT_EQ(results, std::vector<std::string>{"ZORQ-20261221-090000.txt"});
        EXPECT_EQ(found.Incomplete.size(), FilesIn(output).size() - 1);
        for (const fs::path& incomplete : found.Incomplete) {
          EXPECT_LT(ReadAll(incomplete).size(), content.size());
        }
      }
    }
  }
}

// The folder belongs to someone else and is read-only: the operator's own account, not the
// superuser, for whom permissions do not hold. As root the test drops to the user nobody in a
// child process, as `setpriv --reuid=nobody` would.
class ReadOnlyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(scratch_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    output_ = scratch_.Path() / "Output";
    fs::create_directory(output_);
  }
  void MakeReadOnly() {
    fs::permissions(output_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }

  // Runs `body` as a user who is not the superuser and returns what it wrote into the pipe.
  template <typename Body>
  std::string AsOrdinaryUser(Body body) {
    int pipe[2];
    if (::pipe(pipe) != 0) throw std::runtime_error("pipe failed");
    const int status = InChild([&] {
      ::close(pipe[0]);
      if (::geteuid() == 0) {
        const auto [uid, gid] = OrdinaryUserIds();
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
          ::_exit(3);
        }
      }
      if (::geteuid() == 0) ::_exit(4);
      const std::string said = body();
      (void)!::write(pipe[1], said.data(), said.size());
      ::_exit(0);
    });
    ::close(pipe[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not become an ordinary user: "
                                                               << status;
    return said;
  }

  Scratch scratch_;
  fs::path output_;
};

TEST_F(ReadOnlyFolder, StoringLeavesNothingAndSaysThePermissionIsMissing) {
  MakeReadOnly();
  const std::string said = AsOrdinaryUser([&] {
    const ReportStoreResult result = StoreReport(output_, Finish, Letters(64));
    if (!std::holds_alternative<ReportStoreError>(result)) return std::string("stored");
    const ReportStoreError& error = std::get<ReportStoreError>(result);
    return error.Path.string() + "\n" + SystemReason(error.Error);
  });
  EXPECT_EQ(said, (output_ / Stored).string() + "\n" + SystemReason(std::make_error_code(std::errc::permission_denied)));
  EXPECT_EQ(FilesIn(output_), std::vector<std::string>{});
}

// A whole temporary result that a stopped program left where the next start may not write: the
// start cannot name it, says so, and keeps the only copy.
TEST_F(ReadOnlyFolder, TheStartKeepsAWholeTemporaryResultItCannotName) {
  const std::string temporary = ".ZORQ-20261222-101530-1.tmp";
  WriteFile(output_ / temporary, Letters(64) + "\r\n");
  MakeReadOnly();
  const std::string said = AsOrdinaryUser([&] {
    const TemporaryResults found = NameTemporaryResults(output_);
    if (found.Failed.size() != 1 || !found.Named.empty() || !found.Incomplete.empty()) return std::string("found otherwise");
    return found.Failed[0].Path.filename().string() + " " + std::to_string(found.Failed[0].Error.value());
  });
  EXPECT_EQ(said, std::string(Stored) + " " + std::to_string(EACCES));
  EXPECT_EQ(FilesIn(output_), std::vector<std::string>{temporary});
  EXPECT_EQ(ReadAll(output_ / temporary), Letters(64) + "\r\n");
}

// A small tmpfs mounted by FullDisk.sh: ZORQ_TEST_FULL_VOLUME of a few pages, and
// ZORQ_TEST_FEW_FILES_VOLUME with room for only a few files.
class FullDisk : public ::testing::Test {
 protected:
  static fs::path Volume(const char* variable) {
    const char* volume = std::getenv(variable);
    return volume == nullptr ? fs::path() : fs::path(volume);
  }
  void SetUp() override {
    if (Volume("ZORQ_TEST_FULL_VOLUME").empty() || Volume("ZORQ_TEST_FEW_FILES_VOLUME").empty()) {
      GTEST_SKIP() << "run through FullDisk.sh, which mounts the small volumes";
    }
  }
  static void ExpectNoSpace(const ReportStoreResult& result, const fs::path& output) {
    ASSERT_TRUE(std::holds_alternative<ReportStoreError>(result)) << std::get<fs::path>(result);
    const ReportStoreError& error = std::get<ReportStoreError>(result);
    EXPECT_EQ(error.Error, std::errc::no_space_on_device) << error.Error.message();
    EXPECT_EQ(error.Path, output / Stored);
    EXPECT_TRUE(SystemReason(error.Error).starts_with(texts::ReasonNoSpace)) << SystemReason(error.Error);
  }
};

// The disk fills while the letters are written: what was written goes, the earlier result
// stays, and once room is made the same letters are stored whole.
TEST_F(FullDisk, NoRoomForTheLettersLeavesNothingAndStoresOnceThereIsRoom) {
  const fs::path volume = Volume("ZORQ_TEST_FULL_VOLUME");
  const fs::path output = volume / "Output";
  fs::create_directories(output);
  WriteFile(output / "ZORQ-20261221-090000.txt", "abab\r\n");
  // Fills the volume to the last byte, but for 8 KiB, less than the letters need.
  {
    std::ofstream filler(volume / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  const fs::space_info full = fs::space(volume);
  ASSERT_LT(full.available, 4096u);
  fs::resize_file(volume / "filler", fs::file_size(volume / "filler") - 8192);
  const std::string letters = Letters(64 * 1024);

  ExpectNoSpace(StoreReport(output, Finish, letters), output);
  EXPECT_EQ(FilesIn(output), std::vector<std::string>{"ZORQ-20261221-090000.txt"});
  EXPECT_EQ(ReadAll(output / "ZORQ-20261221-090000.txt"), "abab\r\n");

  fs::remove(volume / "filler");
  const ReportStoreResult again = StoreReport(output, Finish, letters);
  ASSERT_TRUE(std::holds_alternative<fs::path>(again));
  EXPECT_TRUE(ReadAll(std::get<fs::path>(again)) == letters + "\r\n") << "the stored file is not the whole result";
  EXPECT_EQ(FilesIn(output), (std::vector<std::string>{"ZORQ-20261221-090000.txt", Stored}));
}

// No file can be made at all: the volume's count of files is used up.
TEST_F(FullDisk, NoRoomForAnotherFileSaysSo) {
  const fs::path volume = Volume("ZORQ_TEST_FEW_FILES_VOLUME");
  const fs::path output = volume / "Output";
  fs::create_directories(output);
  int made = 0;
  for (; made < 10000; ++made) {
    std::ofstream file(volume / ("filler-" + std::to_string(made)));
    if (!file) break;
  }
  ASSERT_LT(made, 10000) << "the volume takes any number of files";
  ExpectNoSpace(StoreReport(output, Finish, Letters(64)), output);
  EXPECT_EQ(FilesIn(output), std::vector<std::string>{});
}

}  // namespace
}  // namespace zorq
