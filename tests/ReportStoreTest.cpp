#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "Cp1251.h"
#include "FakeFileStore.h"
#include "Files.h"
#include "FixedCalendar.h"
#include "ReportStore.h"
#include "SystemReason.h"

namespace zorq {
namespace {

namespace fs = std::filesystem;
using test::Cp1251;
using test::ReadAll;
using test::WriteFile;
using test::At;

using test::FakeFileStore;

class ReportStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zorq-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Names of the files in `folder`, hidden ones too, sorted.
  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order. Sorted by bytes, '-' comes before '.' and '.'
    // before 'Z', so a name ending in "-2.txt" stands before the same name without a serial, and
    // hidden files stand before stored ones. The expected lists below rely on this.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

const Moment Finish = At(2026, 12, 22, 10, 15, 30);
// Both names are spelled out from Finish and must change with it. The temporary name shows its
// number even when it is 1, the stored name shows a serial from 2 on.
constexpr const char* Temporary = ".ZORQ-20261222-101530-1.tmp";
constexpr const char* Stored = "ZORQ-20261222-101530.txt";

TEST(StoreFileName, IsMadeFromTheMomentWithASerialWhenTaken) {
  using Kind = StoreFileKind;
  const struct {
    Moment moment;
    Kind kind;
    int serial;
    const char* name;
  } cases[] = {
      {At(2026, 12, 22, 10, 15, 30), Kind::Result, 1, "ZORQ-20261222-101530.txt"},
      {At(2026, 1, 2, 3, 4, 5, 999), Kind::Result, 1, "ZORQ-20260102-030405.txt"},
      {At(2027, 1, 1, 0, 0, 0), Kind::Result, 1, "ZORQ-20270101-000000.txt"},
      {At(2026, 12, 22, 23, 59, 59), Kind::Result, 2, "ZORQ-20261222-235959-2.txt"},
      {At(2026, 12, 22, 23, 59, 59), Kind::Result, 13, "ZORQ-20261222-235959-13.txt"},
      {At(2026, 12, 22, 10, 15, 30), Kind::Temporary, 1, ".ZORQ-20261222-101530-1.tmp"},
      {At(2026, 12, 22, 10, 15, 30), Kind::Temporary, 7, ".ZORQ-20261222-101530-7.tmp"},
      {At(2026, 12, 22, 10, 5, 7), Kind::Journal, 1, ".ZORQ-20261222-100507.journal"},
      {At(2026, 12, 22, 10, 5, 7), Kind::Journal, 3, ".ZORQ-20261222-100507-3.journal"},
      {At(2026, 12, 22, 10, 5, 7), Kind::Abandoned, 1, ".ZORQ-20261222-100507.abandoned"},
      {At(2026, 12, 22, 10, 5, 7), Kind::Abandoned, 9999, ".ZORQ-20261222-100507-9999.abandoned"},
  };
  for (const auto& c : cases) {
    const StoreFileName name{c.kind, StoreMomentText(c.moment), c.serial};
    EXPECT_EQ(MakeStoreFileName(name), c.name);
    // What is made is recognised as what it was made from.
    EXPECT_EQ(RecogniseStoreFileName(c.name), std::optional(name)) << c.name;
  }
}

// Only the names the program makes are its own files; of a folder's other files, the analyst's
// program takes ZORQ-*.txt as results (renamed copies among them), and no other.
TEST(StoreFileName, OnlyTheProgramsOwnNamesAreRecognised) {
  using Kind = StoreFileKind;
  const struct {
    const char* name;
    std::optional<Kind> kind;
    bool result;  // taken by the analyst's program
  } cases[] = {
      {"ZORQ-20261222-101530.txt", Kind::Result, true},
      {"ZORQ-20261222-101530-2.txt", Kind::Result, true},
      {".ZORQ-20261222-101530-1.tmp", Kind::Temporary, false},
      {".ZORQ-20261222-101530.journal", Kind::Journal, false},
      {".ZORQ-20261222-101530-2.abandoned", Kind::Abandoned, false},
      // Copies an analyst renamed, and files named like results: read, and checked.
      {"ZORQ-20261222-101530 (2).txt", std::nullopt, true},
      {"ZORQ-20261222-101530-ws2.txt", std::nullopt, true},
      {"ZORQ-notes.txt", std::nullopt, true},
      {"ZORQ-20261222-101530-1.txt", std::nullopt, true},   // the first has no serial
      {"ZORQ-20261222-101530-02.txt", std::nullopt, true},  // nor a leading zero
      {"ZORQ-20261222-101530-0.txt", std::nullopt, true},
      {"ZORQ-20261222-101530-10000.txt", std::nullopt, true},
      {"ZORQ-20261222-1015.txt", std::nullopt, true},
      {"ZORQ-2026122a-101530.txt", std::nullopt, true},
      {"ZORQ-20261222_101530.txt", std::nullopt, true},
      // Not results.
      {"notes.txt", std::nullopt, false},
      {"Persons.txt", std::nullopt, false},
      {"README.txt", std::nullopt, false},
      {"ZORQ-.txt", std::nullopt, false},
      {"ZORQ.txt", std::nullopt, false},
      {"ZORQ-20261222-101530.txt.bak", std::nullopt, false},
      {"ZORQ-20261222-101530.TXT", std::nullopt, false},
      {"zorq-20261222-101530.txt", std::nullopt, false},
      {"Copy of ZORQ-20261222-101530.txt", std::nullopt, false},
      {".ZORQ-20261222-101530.txt", std::nullopt, false},
      // Nor the program's other files, unless exactly as it names them.
      {"ZORQ-20261222-101530-1.tmp", std::nullopt, false},
      {".ZORQ-20261222-101530.tmp", std::nullopt, false},  // a temporary file always has its serial
      {".ZORQ-2026-1.tmp", std::nullopt, false},
      {"ZORQ-20261222-101530.journal", std::nullopt, false},
      {".ZORQ-20261222-101530-1.journal", std::nullopt, false},
      {".ZORQ-20261222-101530.journal.abandoned", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto name = RecogniseStoreFileName(c.name);
    EXPECT_EQ(name ? std::optional(name->Kind) : std::nullopt, c.kind) << c.name;
    EXPECT_EQ(IsResultFileName(c.name), c.result) << c.name;
  }
}

TEST_F(ReportStoreTest, StoresTheLettersAndALineEndInANewFolder) {
  const fs::path output = OutputFolder(folder_);
  const auto result = StoreReport(output, Finish, "abcdop");
  ASSERT_TRUE(std::holds_alternative<fs::path>(result));
  EXPECT_EQ(std::get<fs::path>(result), output / Stored);
  EXPECT_EQ(ReadAll(output / Stored), "abcdop\r\n");
  // No temporary file is left behind.
  EXPECT_EQ(FilesIn(output), std::vector<std::string>{Stored});
}

TEST_F(ReportStoreTest, NeverOverwritesAStoredResult) {
  const fs::path output = OutputFolder(folder_);
  fs::create_directories(output);
  // Takes serial 1, so that the two results of the same moment go on to 2 and 3.
  WriteFile(output / Stored, "earlier\r\n");

  const auto second = StoreReport(output, Finish, "bbbb");
  const auto third = StoreReport(output, Finish, "cccc");
  ASSERT_TRUE(std::holds_alternative<fs::path>(second));
  ASSERT_TRUE(std::holds_alternative<fs::path>(third));
  EXPECT_EQ(std::get<fs::path>(second).filename(), "ZORQ-20261222-101530-2.txt");
  EXPECT_EQ(std::get<fs::path>(third).filename(), "ZORQ-20261222-101530-3.txt");
  EXPECT_EQ(ReadAll(output / Stored), "earlier\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530-2.txt"), "bbbb\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530-3.txt"), "cccc\r\n");
  EXPECT_EQ(FilesIn(output).size(), 3u);
}

TEST_F(ReportStoreTest, AStaleTemporaryFileIsNeverWrittenInto) {
  // A temporary file a stopped program left, maybe the only copy of a result, under the name
  // this result's temporary file would take first.
  const fs::path output = OutputFolder(folder_);
  fs::create_directories(output);
  WriteFile(output / Temporary, "stale letters\r\n");
  const auto result = StoreReport(output, Finish, "abcd");
  ASSERT_TRUE(std::holds_alternative<fs::path>(result));
  // The stored name has no serial: the number in a temporary name and the serial of a stored one
  // are chosen apart, so the stale file only makes this result take another temporary name.
  EXPECT_EQ(ReadAll(output / Stored), "abcd\r\n");
  EXPECT_EQ(ReadAll(output / Temporary), "stale letters\r\n");
  EXPECT_EQ(FilesIn(output), (std::vector<std::string>{Temporary, Stored}));
}

TEST_F(ReportStoreTest, AFolderFailureNamesTheFileItWasToWriteAndLeavesNothing) {
  // "Output" is taken by a file, so the folder cannot be made.
  const fs::path output = OutputFolder(folder_);
  WriteFile(output, "not a folder");
  const auto result = StoreReport(output, Finish, "abcd");
  ASSERT_TRUE(std::holds_alternative<ReportStoreError>(result));
  const auto& error = std::get<ReportStoreError>(result);
  EXPECT_EQ(error.Path, output / Stored);
  EXPECT_EQ(error.Error, std::errc::not_a_directory) << error.Error.message();
  EXPECT_EQ(ReadAll(output), "not a folder");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"Output"});
}

// Windows makes no such links for an ordinary user.
#ifndef _WIN32
TEST_F(ReportStoreTest, AnOutputLinkToAMissingFolderIsNamedAsSuch) {
  const fs::path output = OutputFolder(folder_);
  fs::create_directory_symlink(folder_ / "gone", output);
  const auto result = StoreReport(output, Finish, "abcd");
  ASSERT_TRUE(std::holds_alternative<ReportStoreError>(result));
  const auto& error = std::get<ReportStoreError>(result);
  EXPECT_EQ(error.Path, output / Stored);
  EXPECT_EQ(error.Error, LinkToMissingFolder()) << error.Error.message();
  EXPECT_EQ(SystemReason(error.Error),
            Cp1251("на месте папки стоит ссылка на папку, которой нет (a link to a folder that does not exist)"));
  // Nothing made: neither the folder it points to nor anything else.
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"Output"});
  EXPECT_TRUE(fs::is_symlink(output));
  // A link to a folder that is there is an Output folder like any other.
  fs::create_directory(folder_ / "gone");
  EXPECT_TRUE(std::holds_alternative<fs::path>(StoreReport(output, Finish, "abcd")));
}
#endif

// The file is written and synced under a temporary name; then it gets its name by a link, by a
// move that refuses a taken name where links are refused, and by an exclusive create where
// that move is missing too (FAT, exFAT, network shares).
TEST_F(ReportStoreTest, NamesTheSyncedFileInTheFirstWayTheVolumeOffers) {
  const std::vector<std::string> written = {
      std::string("create ") + Temporary, std::string("write ") + Temporary, std::string("sync ") + Temporary,
      std::string("close ") + Temporary};
  const std::string link = std::string("link ") + Temporary + " " + Stored;
  const std::string rename = std::string("rename ") + Temporary + " " + Stored;
  const std::vector<std::string> created = {
      std::string("create ") + Stored, std::string("write ") + Stored, std::string("sync ") + Stored,
      std::string("close ") + Stored, std::string("remove ") + Temporary};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* volume;
    int linkError;
    int renameError;
    std::vector<std::string> naming;
  } cases[] = {
#ifdef _WIN32
      // The Windows store makes no links: it names by a move that never replaces a file.
      {"links", 0, 0, {link, rename}},
#else
      {"links", 0, 0, {link, std::string("remove ") + Temporary}},
#endif
      {"exFAT refuses links", EPERM, 0, {link, rename}},
      {"links not supported", EOPNOTSUPP, 0, {link, rename}},
      {"no link call", ENOSYS, 0, {link, rename}},
      {"links across devices", EXDEV, 0, {link, rename}},
      {"no RENAME_NOREPLACE on the volume", EPERM, EINVAL, join({link, rename}, created)},
      {"no renameat2 in the kernel", EPERM, ENOSYS, join({link, rename}, created)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    fs::remove_all(folder_ / "Output");
    FakeFileStore files;
    if (c.linkError != 0) files.Fail("link", ".tmp", c.linkError);
    if (c.renameError != 0) files.Fail("rename", ".tmp", c.renameError);
    files.MostPerWrite = 5;
    const fs::path output = OutputFolder(folder_);
    const auto result = StoreReport(output, Finish, "abcdefghijklmnop", files);
    ASSERT_TRUE(std::holds_alternative<fs::path>(result)) << std::get<ReportStoreError>(result).Error.message();
    EXPECT_EQ(std::get<fs::path>(result), output / Stored);
    EXPECT_EQ(ReadAll(output / Stored), "abcdefghijklmnop\r\n");
    EXPECT_EQ(FilesIn(output), std::vector<std::string>{Stored});
    EXPECT_TRUE(files.AllClosed());

    // Short writes are carried on until everything is written; the sync comes before any name.
    std::vector<std::string> calls = files.Calls();
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    EXPECT_EQ(calls, join(join(written, c.naming), {"sync-folder Output"}));
  }
}

TEST_F(ReportStoreTest, EveryWayOfNamingTakesTheNextSerialAndOverwritesNothing) {
  const struct {
    const char* way;
    int linkError;
    int renameError;
  } cases[] = {{"link", 0, 0}, {"rename", EPERM, 0}, {"exclusive create", EPERM, EINVAL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    const fs::path output = OutputFolder(folder_);
    fs::remove_all(output);
    fs::create_directories(output);
    WriteFile(output / Stored, "earlier\r\n");
    FakeFileStore files;
    if (c.linkError != 0) files.Fail("link", ".tmp", c.linkError);
    if (c.renameError != 0) files.Fail("rename", ".tmp", c.renameError);
    const auto result = StoreReport(output, Finish, "bbbb", files);
    ASSERT_TRUE(std::holds_alternative<fs::path>(result));
    EXPECT_EQ(std::get<fs::path>(result).filename(), "ZORQ-20261222-101530-2.txt");
    EXPECT_EQ(ReadAll(output / Stored), "earlier\r\n");
    EXPECT_EQ(ReadAll(output / "ZORQ-20261222-101530-2.txt"), "bbbb\r\n");
    EXPECT_EQ(FilesIn(output), (std::vector<std::string>{"ZORQ-20261222-101530-2.txt", Stored}));
  }
}

TEST_F(ReportStoreTest, AFailureAnywhereLeavesNoFileAndSaysWhy) {
  struct Failure {
    const char* operation;
    const char* suffix;
    int error;
  };
  const struct {
    const char* what;
    std::vector<Failure> failures;
    int reported;
    const char* namedFile;
    const char* neverCalled;
  } cases[] = {
      {"read-only volume", {{"create", ".tmp", EROFS}}, EROFS, Stored, "write"},
      {"disk full while writing", {{"write", ".tmp", ENOSPC}}, ENOSPC, Stored, "link"},
      {"stick pulled before the sync", {{"sync", ".tmp", EIO}}, EIO, Stored, "link"},
      {"write error reported at close", {{"close", ".tmp", EIO}}, EIO, Stored, "link"},
      {"folder refuses the name", {{"link", ".tmp", EACCES}}, EACCES, Stored, "rename"},
      {"move refused", {{"link", ".tmp", EPERM}, {"rename", ".tmp", EACCES}}, EACCES, Stored, "create ZORQ"},
      {"disk full writing the name",
       {{"link", ".tmp", EPERM}, {"rename", ".tmp", EINVAL}, {"write", ".txt", ENOSPC}},
       ENOSPC, Stored, "sync ZORQ"},
      {"stick pulled syncing the name",
       {{"link", ".tmp", EPERM}, {"rename", ".tmp", EINVAL}, {"sync", ".txt", ENODEV}},
       ENODEV, Stored, "sync-folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path output = OutputFolder(folder_);
    fs::remove_all(output);
    FakeFileStore files;
    for (const Failure& f : c.failures) files.Fail(f.operation, f.suffix, f.error);
    const auto result = StoreReport(output, Finish, "abcd", files);
    ASSERT_TRUE(std::holds_alternative<ReportStoreError>(result));
    const auto& error = std::get<ReportStoreError>(result);
    EXPECT_EQ(error.Error, std::error_code(c.reported, std::generic_category())) << error.Error.message();
    EXPECT_EQ(error.Path, output / c.namedFile);
    // Neither the temporary file nor a partial copy under the name stays behind.
    EXPECT_EQ(FilesIn(output), std::vector<std::string>{});
    EXPECT_TRUE(files.AllClosed());
    for (const std::string& call : files.Calls()) EXPECT_FALSE(call.starts_with(c.neverCalled)) << call;
  }
}

TEST(IsWholeResult, OnlyAnEvenRunOfTheSixteenLettersAndCrLf) {
  // The accepted letters run from a to p in lower case, and a single CR LF must end the content.
  // The last case gives its length, 6, because a string_view made from the bare literal would end
  // at the zero byte and hold "ab".
  const struct {
    std::string_view content;
    bool whole;
  } cases[] = {
      {"ab\r\n", true},
      {"abcdefghijklmnop\r\n", true},
      {"", false},
      {"\r\n", false},
      {"abc\r\n", false},
      {"abcd", false},
      {"abcd\r", false},
      {"abcd\n", false},
      {"abcd\r\n\r\n", false},
      {"abcd\r\nab", false},
      {"abqd\r\n", false},
      {"abCd\r\n", false},
      {std::string_view("ab\0d\r\n", 6), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWholeResult(c.content), c.whole) << c.content;
}

TEST_F(ReportStoreTest, TheStartNamesWholeTemporaryResultsAndLeavesTheRest) {
  const fs::path output = OutputFolder(folder_);
  fs::create_directories(output);
  // Whole: one whose name is free, one whose name is taken by another result, one whose
  // letters were stored already before the program stopped.
  WriteFile(output / ".ZORQ-20261222-090000-1.tmp", "abcd\r\n");
  WriteFile(output / "ZORQ-20261222-100000.txt", "earlier\r\n");
  // The number 3 has no bearing on the stored name: serial 1 is taken by "earlier", so this result
  // gets 2.
  WriteFile(output / ".ZORQ-20261222-100000-3.tmp", "efgh\r\n");
  WriteFile(output / "ZORQ-20261222-110000.txt", "ijkl\r\n");
  WriteFile(output / ".ZORQ-20261222-110000-1.tmp", "ijkl\r\n");
  // Whole, beside its copy under the name that a stop cut short while an exclusive create
  // wrote it (FAT, exFAT): the copy gives way to the whole result.
  WriteFile(output / "ZORQ-20261222-140000.txt", "mnop");
  // "mnop" is the beginning of this content, as an empty file is of any content, and both such
  // files are replaced below. "earlier" is not the beginning of "efgh", so that file stays and the
  // result moves to the next serial.
  WriteFile(output / ".ZORQ-20261222-140000-1.tmp", "mnopabcd\r\n");
  WriteFile(output / "ZORQ-20261222-150000.txt", "");
  WriteFile(output / ".ZORQ-20261222-150000-1.tmp", "ponm\r\n");
  // Not whole: cut off while it was written.
  WriteFile(output / ".ZORQ-20261222-120000-1.tmp", "abcdef");
  WriteFile(output / ".ZORQ-20261222-120000-2.tmp", "");
  // Not temporary results of this program.
  WriteFile(output / ".ZORQ-2026-1.tmp", "abcd\r\n");
  // This file and its two neighbours hold whole letters, but one has a short date, one another
  // name and one no leading dot. The name has to fit as well as the content.
  WriteFile(output / ".notes.tmp", "abcd\r\n");
  WriteFile(output / "ZORQ-20261222-130000-1.tmp", "abcd\r\n");

  const TemporaryResults found = NameTemporaryResults(output);
  // The comparison includes the order, which follows the finishing moments although a folder is
  // listed in no fixed order. The result of 110000 counts as named too, though its letters already
  // stood under that name and just the temporary file had to go.
  EXPECT_EQ(found.Named, (std::vector<fs::path>{output / "ZORQ-20261222-090000.txt",
                                                output / "ZORQ-20261222-100000-2.txt",
                                                output / "ZORQ-20261222-110000.txt",
                                                output / "ZORQ-20261222-140000.txt",
                                                output / "ZORQ-20261222-150000.txt"}));
  EXPECT_EQ(found.Incomplete, (std::vector<fs::path>{output / ".ZORQ-20261222-120000-1.tmp",
                                                     output / ".ZORQ-20261222-120000-2.tmp"}));
  EXPECT_TRUE(found.Failed.empty());
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-090000.txt"), "abcd\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-100000.txt"), "earlier\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-100000-2.txt"), "efgh\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-110000.txt"), "ijkl\r\n");
  EXPECT_EQ(ReadAll(output / ".ZORQ-20261222-120000-1.tmp"), "abcdef");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-140000.txt"), "mnopabcd\r\n");
  EXPECT_EQ(ReadAll(output / "ZORQ-20261222-150000.txt"), "ponm\r\n");
  // Of 14 files the five whole temporary ones are gone and two new names have come, which leaves
  // 11.
  EXPECT_EQ(FilesIn(output),
            (std::vector<std::string>{".ZORQ-2026-1.tmp", ".ZORQ-20261222-120000-1.tmp", ".ZORQ-20261222-120000-2.tmp",
                                      ".notes.tmp", "ZORQ-20261222-090000.txt", "ZORQ-20261222-100000-2.txt",
                                      "ZORQ-20261222-100000.txt", "ZORQ-20261222-110000.txt",
                                      "ZORQ-20261222-130000-1.tmp", "ZORQ-20261222-140000.txt",
                                      "ZORQ-20261222-150000.txt"}));

  // Nothing is found twice.
  const TemporaryResults again = NameTemporaryResults(output);
  EXPECT_TRUE(again.Named.empty());
  // An incomplete file is neither named nor removed, so the next call reports it again.
  EXPECT_EQ(again.Incomplete, found.Incomplete);
}

TEST_F(ReportStoreTest, TheStartNamesWithoutLinksAndKeepsTheOnlyCopyWhenNamingFails) {
  const fs::path output = OutputFolder(folder_);
  fs::create_directories(output);
  {
    // exFAT: no links, no RENAME_NOREPLACE.
    WriteFile(output / Temporary, "abcd\r\n");
    FakeFileStore files;
    files.Fail("link", ".tmp", EPERM);
    files.Fail("rename", ".tmp", EINVAL);
    const TemporaryResults found = NameTemporaryResults(output, files);
    EXPECT_EQ(found.Named, std::vector<fs::path>{output / Stored});
    EXPECT_EQ(FilesIn(output), std::vector<std::string>{Stored});
    EXPECT_EQ(ReadAll(output / Stored), "abcd\r\n");
  }
  {
    // The temporary file may be the only copy: a failure leaves it where it is.
    fs::remove(output / Stored);
    WriteFile(output / Temporary, "abcd\r\n");
    FakeFileStore files;
    files.Fail("link", ".tmp", EACCES);
    const TemporaryResults found = NameTemporaryResults(output, files);
    EXPECT_TRUE(found.Named.empty());
    ASSERT_EQ(found.Failed.size(), 1u);
    EXPECT_EQ(found.Failed[0].Path, output / Stored);
    EXPECT_EQ(found.Failed[0].Error, std::errc::permission_denied);
    EXPECT_EQ(FilesIn(output), std::vector<std::string>{Temporary});
    EXPECT_EQ(ReadAll(output / Temporary), "abcd\r\n");
  }
  // No output folder yet: nothing to find.
  EXPECT_EQ(NameTemporaryResults(folder_ / "missing").Incomplete.size(), 0u);
}

}  // namespace
}  // namespace zorq
