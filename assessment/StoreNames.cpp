/*
 * Turns a moment, a file kind and a serial into a file name, reads such names back, and gives a
 * finished file its name without replacing another. Making and recognising share one table, Forms,
 * so a kind's dot, extension and serial rule are set in a single row for both directions.
 * NameWithoutReplacing runs one attempt at a time through NameOnce and steps to the next way only
 * on the errors NotOfferedByVolume accepts. The way that was reached stays in the caller's
 * variable, the only state carried from one call to the next.
 */
#include "StoreNames.h"

#include <algorithm>
#include <cstdio>

#include "SystemReason.h"

namespace zorq {
namespace {

using platform::FileHandle;
using platform::FileStore;

constexpr std::string_view Prefix = "ZORQ-";
// "YYYYMMDD-HHMMSS".
constexpr std::size_t MomentLength = 15;

// How the names of one kind are spelled. Hidden puts a dot in front of the prefix.
struct KindForm {
  StoreFileKind Kind;
  bool Hidden;
  bool SerialShown;  // the serial stands in the name even when it is 1
  std::string_view Extension;
};

// None of these extensions is the ending of another, so a name fits at most one row and the order
// of the rows does not matter.
constexpr KindForm Forms[] = {
    {StoreFileKind::Result, false, false, ".txt"},
    {StoreFileKind::Temporary, true, true, ".tmp"},
    {StoreFileKind::Journal, true, false, ".journal"},
    {StoreFileKind::Abandoned, true, false, ".abandoned"},
};

// The search result is dereferenced without a test for the end, so every StoreFileKind must have
// its row in Forms; a new kind needs one before it is used.
const KindForm& FormOf(StoreFileKind kind) {
  return *std::find_if(std::begin(Forms), std::end(Forms), [kind](const KindForm& form) { return form.Kind == kind; });
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The length is tested first, which makes text[8] and both substr calls valid. Only the shape
// counts: eight digits, a hyphen, six digits.
bool IsMomentText(std::string_view text) {
  return text.size() == MomentLength && text[8] == '-' && AllDigits(text.substr(0, 8)) && AllDigits(text.substr(9));
}

// The serial of "n" (1 to MaxSerial, no leading zero); 0 for anything else.
int SerialOf(std::string_view text) {
  // Four digits at most keep the sum below far inside int. "12" gives 1, then 12; "012", "0" and
  // "" give 0, which no valid serial uses.
  if (!AllDigits(text) || text.size() > 4 || text[0] == '0') return 0;
  int serial = 0;
  for (const char c : text) serial = serial * 10 + (c - '0');
  return serial <= MaxSerial ? serial : 0;
}

}  // namespace

std::error_code MakeOutputFolder(const std::filesystem::path& outputFolder) {
  std::error_code error;
  std::filesystem::create_directories(outputFolder, error);
  if (!error) return {};
  std::error_code typeError;
  // is_symlink looks at the link itself and exists follows it, so both together single out a link
  // whose target is gone. They report into typeError to keep the reason from create_directories
  // for the return below.
  if (std::filesystem::is_symlink(outputFolder, typeError) && !std::filesystem::exists(outputFolder, typeError)) {
    return LinkToMissingFolder();
  }
  return error;
}

std::string StoreMomentText(Moment moment) {
  const auto date = DateOf(moment);
  const ClockTime time = TimeOf(moment);
  char text[32];
  // Zero padding keeps the text at 15 characters for a four-digit year, as IsMomentText demands: 5
  // March 2024, 14:07:09 gives "20240305-140709". The casts match the arguments to %d and %u.
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.Hours), time.Minutes, time.Seconds);
  return text;
}

std::string MakeStoreFileName(const StoreFileName& name) {
  const KindForm& form = FormOf(name.Kind);
  std::string text;
  if (form.Hidden) text += '.';
  text += Prefix;
  text += name.Moment;
  // A result with serial 1 ends in the bare moment and with serial 2 in "-2", while a temporary
  // file shows "-1" too.
  if (form.SerialShown || name.Serial >= 2) text.append("-").append(std::to_string(name.Serial));
  text += form.Extension;
  return text;
}

std::optional<StoreFileName> RecogniseStoreFileName(std::string_view fileName) {
  for (const KindForm& form : Forms) {
    std::string_view rest = fileName;
    if (form.Hidden) {
      if (!rest.starts_with('.')) continue;
      rest.remove_prefix(1);
    }
    // The prefix holds no dot and each extension starts with one, so the two cannot overlap and
    // the subtraction below cannot wrap around.
    if (!rest.starts_with(Prefix) || !rest.ends_with(form.Extension)) continue;
    rest = rest.substr(Prefix.size(), rest.size() - Prefix.size() - form.Extension.size());
    if (rest.size() < MomentLength || !IsMomentText(rest.substr(0, MomentLength))) continue;
    StoreFileName name{form.Kind, std::string(rest.substr(0, MomentLength)), 1};
    // What is left is empty or the serial with its hyphen: ".ZORQ-20240305-140709-2.journal"
    // leaves "-2" here.
    rest.remove_prefix(MomentLength);
    if (rest.empty()) {
      if (form.SerialShown) continue;
      return name;
    }
    if (!rest.starts_with('-')) continue;
    name.Serial = SerialOf(rest.substr(1));
    // A shown 1 is refused where MakeStoreFileName would leave it out, so each name has one
    // spelling.
    if (name.Serial == 0 || (name.Serial == 1 && !form.SerialShown)) continue;
    return name;
  }
  return std::nullopt;
}

bool IsResultFileName(std::string_view fileName) {
  const std::string_view extension = FormOf(StoreFileKind::Result).Extension;
  // The strict "greater than" asks for at least one character between prefix and extension, so
  // "ZORQ-.txt" is no result.
  return fileName.size() > Prefix.size() + extension.size() && fileName.starts_with(Prefix) &&
         fileName.ends_with(extension);
}

bool NotOfferedByVolume(std::error_code error) {
  // EPERM: Linux's link() on FAT and exFAT; EINVAL: renameat2 with RENAME_NOREPLACE on FUSE;
  // ENOSYS: a kernel or a store without the call; EOPNOTSUPP: a share without it; EXDEV: a
  // link the volume will not make within itself.
  return error == std::errc::operation_not_permitted || error == std::errc::invalid_argument ||
         error == std::errc::function_not_supported || error == std::errc::operation_not_supported ||
         error == std::errc::cross_device_link;
}

std::error_code WriteWholeFile(FileStore& files, FileHandle file, std::string_view content) {
  std::size_t written = 0;
  std::error_code error = platform::WriteAll(files, file, content, written);
  if (!error) error = files.Sync(file);
  // Close runs after a failed write or sync too, so the handle is not leaked; its own error counts
  // only when nothing failed earlier.
  const std::error_code closed = files.Close(file);
  return error ? error : closed;
}

namespace {

NamingOutcome NameOnce(FileStore& files, NamingWay way, const std::filesystem::path& from,
                       const std::filesystem::path& to, std::string_view content) {
  switch (way) {
    case NamingWay::Link:
      if (const std::error_code error = files.Link(from, to)) return {error, {}};
      // The file has its new name by now, so a failed removal is reported as OldNameLeft and not
      // as Error.
      return {{}, files.Remove(from)};
    case NamingWay::Move: return {files.RenameNoReplace(from, to), {}};
    case NamingWay::Copy: {
      FileHandle file = -1;
      // A failure here returns without removing anything, because `to` may be another file that
      // already held the name.
      if (const std::error_code error = files.CreateNew(to, file)) return {error, {}};
      if (const std::error_code error = WriteWholeFile(files, file, content)) {
        // The name was made here, so what stands under it is this partial copy.
        files.Remove(to);
        return {error, {}};
      }
      return {{}, files.Remove(from)};
    }
  }
  return {std::make_error_code(std::errc::invalid_argument), {}};
}

}  // namespace

NamingOutcome NameWithoutReplacing(FileStore& files, NamingWay& way, const std::filesystem::path& from,
                                   const std::filesystem::path& to, std::string_view content) {
  NamingOutcome outcome = NameOnce(files, way, from, to, content);
  // A taken name is not among the accepted errors, so it ends the loop with `way` unchanged. Copy
  // is the last way and is never stepped past.
  while (outcome.Error && way != NamingWay::Copy && NotOfferedByVolume(outcome.Error)) {
    // Relies on NamingWay listing the ways in the order they are tried: a refused Link leads to
    // Move, a refused Move to Copy.
    way = static_cast<NamingWay>(static_cast<int>(way) + 1);
    outcome = NameOnce(files, way, from, to, content);
  }
  return outcome;
}

}  // namespace zorq
