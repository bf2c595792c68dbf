#pragma once
// What the main window shows and drives: the session of one run over the program folder, with
// the build's report key, the PC1 cipher and the program's code page. The program builds it and
// hands the session to the window; the window tests build theirs the same way.

#include <filesystem>
#include <memory>

#include "AssessmentSession.h"
#include "JournalFile.h"

namespace zorq::program {

struct Assessment {
  // `programFolder` holds Input/Persons.txt and receives Output/, the results and the journal,
  // through `files`.
  Assessment(platform::Workstation& workstation, const ReportCalendar& calendar, std::filesystem::path programFolder,
             platform::JournalFileStore& files = platform::SystemJournalFileStore());

  const std::unique_ptr<ReportCipher> cipher;
  AssessmentSession session;
};

}  // namespace zorq::program
