/*
 * Joins the build's report key to the PC1 cipher and gives the run's session that cipher and the
 * Windows-1251 code page.
 */
#include "Assessment.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "QtCodePage.h"
#include "ReportKey.h"
#include "UnitPC1.h"

namespace zorq::program {
namespace {

// The build's report key and the PC1 cipher.
class BuildKeyCipher final : public ReportCipher {
 public:
  std::string Encipher(std::string_view report) override {
    const ReportKeyBytes key = ReportKey();
    return cipher_.Crypt(key.View(), report);
  }
  void WithKey(const std::function<void(std::string_view key)>& use) override {
    const ReportKeyBytes key = ReportKey();
    // The key is a local of this call, so `use` must not keep the view.
    use(key.View());
  }

 private:
  UnitPC1 cipher_;
};

}  // namespace

// `session` dereferences `cipher`, so the header must go on declaring `cipher` first: members are
// built in that order.
Assessment::Assessment(platform::Workstation& workstation, const ReportCalendar& calendar,
                       std::filesystem::path programFolder, platform::JournalFileStore& files)
    : cipher(std::make_unique<BuildKeyCipher>()),
      session(workstation, calendar, files, platform::Cp1251CodePage(), *cipher, std::move(programFolder)) {}

}  // namespace zorq::program
