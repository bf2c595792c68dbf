#include "SystemReason.h"

#include <optional>
#include <string_view>

#include "SystemText.h"
#include "Texts.h"

namespace zorq {
namespace {

// The reasons the program finds out itself, beyond the system's codes.
class ProgramReasons final : public std::error_category {
 public:
  const char* name() const noexcept override { return "zorq"; }
  std::string message(int) const override { return "a link to a folder that does not exist"; }
};

const ProgramReasons& ProgramReasonCategory() {
  static const ProgramReasons category;
  return category;
}

std::string_view RussianReason(std::error_code error) {
  if (error == LinkToMissingFolder()) return texts::ReasonLinkToMissingFolder;
  const std::error_condition condition = error.default_error_condition();
  if (condition.category() != std::generic_category()) return {};
  switch (static_cast<std::errc>(condition.value())) {
    case std::errc::no_such_file_or_directory: return texts::ReasonNoSuchFile;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted: return texts::ReasonPermissionDenied;
    case std::errc::no_space_on_device:
    case std::errc::file_too_large: return texts::ReasonNoSpace;
    case std::errc::read_only_file_system: return texts::ReasonReadOnly;
    case std::errc::not_a_directory: return texts::ReasonNotAFolder;
    case std::errc::is_a_directory: return texts::ReasonIsAFolder;
    case std::errc::too_many_symbolic_link_levels: return texts::ReasonLinkLoop;
    case std::errc::no_such_device:
    case std::errc::no_such_device_or_address:
    case std::errc::io_error: return texts::ReasonDeviceGone;
    case std::errc::device_or_resource_busy: return texts::ReasonBusy;
    default: return {};
  }
}

// The system's own text, when it is plain ASCII. In another language it comes in the locale's
// encoding, which need not be Windows-1251, so the error's number stands in for it.
std::string SystemText(std::error_code error, std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::string(texts::ReasonCode) + std::to_string(error.value());
  }
  return std::string(text);
}

// The Russian wording of `error` with `system`, the system's text, in brackets after it.
std::string WithRussian(std::error_code error, const std::string& system) {
  const std::string_view russian = RussianReason(error);
  if (russian.empty()) return system;
  std::string text(russian);
  text += " (";
  text += system;
  text += ')';
  return text;
}

}  // namespace

std::error_code LinkToMissingFolder() { return {1, ProgramReasonCategory()}; }

std::string SystemReason(std::error_code error) {
  // The system's own message where the system gives one in Windows-1251 (Windows), else the C
  // library's text.
  if (const std::optional<std::string> own = platform::SystemErrorText(error)) {
    return WithRussian(error, own->empty() ? std::string(texts::ReasonCode) + std::to_string(error.value()) : *own);
  }
  return SystemReason(error, error.message());
}

std::string SystemReason(std::error_code error, std::string_view systemText) {
  return WithRussian(error, SystemText(error, systemText));
}

}  // namespace zorq
