#pragma once
// The assessment core's own texts, as Windows-1251 bytes. Every text of the core that a person
// reads stands here once; the window decodes them for display.

#include <string_view>

namespace zorq::texts {

// Between the pair number and the pair count of the progress text.
extern const std::string_view ProgressOf;
// Labels of the results report.
extern const std::string_view StartTimeLabel;
extern const std::string_view FinishTimeLabel;
extern const std::string_view ElapsedTimeLabel;

// Roster load failures. The first two are the wording the operator knows from the platform's
// own file and list errors; each failure also has a line that says what to do.
extern const std::string_view CannotOpenFile;      // followed by the full path
extern const std::string_view ListIndexOutOfBounds;  // followed by "(0)"
extern const std::string_view RosterCountIn;       // "В списке " path
extern const std::string_view RosterCountNames;    // " фамилий: " count
extern const std::string_view RosterTooFew;
extern const std::string_view RosterTooMany;
extern const std::string_view RosterFile;            // "Файл списка " path
extern const std::string_view RosterTooLargeTakes;   // " занимает " size
extern const std::string_view RosterTooLargeLimit;   // " байт, а ... не больше " limit
extern const std::string_view RosterTooLargeBytes;
extern const std::string_view RosterMarkedUtf8Line;  // after the path, followed by the line number
extern const std::string_view RosterLineNotUtf8;
extern const std::string_view RosterUtf8Line;        // after the path, followed by the line number
extern const std::string_view RosterLineNotInCp1251;
extern const std::string_view RosterLine;            // "В списке " path " строка " number
extern const std::string_view RosterLineEmpty;
extern const std::string_view RosterFolderMissing;     // "Нет папки " path
extern const std::string_view RosterFolderMissingEnd;
extern const std::string_view AdviceCannotOpen;
extern const std::string_view AdviceNoRosterFolder;
extern const std::string_view AdviceTooLarge;
extern const std::string_view AdviceNoLines;
extern const std::string_view AdviceTooFew;
extern const std::string_view AdviceTooMany;
extern const std::string_view AdviceNotUtf8;
extern const std::string_view AdviceNotInCp1251Line;  // followed by the line number
extern const std::string_view AdviceNotInCp1251End;
extern const std::string_view AdviceEmptyLine;        // followed by the line number
extern const std::string_view AdviceEmptyLineEnd;

// Why the system refused a file operation; the system's own text follows in brackets.
extern const std::string_view ReasonNoSuchFile;
extern const std::string_view ReasonPermissionDenied;
extern const std::string_view ReasonNoSpace;
extern const std::string_view ReasonReadOnly;
extern const std::string_view ReasonNotAFolder;
extern const std::string_view ReasonLinkToMissingFolder;
extern const std::string_view ReasonIsAFolder;
extern const std::string_view ReasonLinkLoop;
extern const std::string_view ReasonDeviceGone;
// Stands for a system text that is not plain ASCII; followed by the error's number.
extern const std::string_view ReasonCode;
extern const std::string_view ReasonNotAFile;
extern const std::string_view ReasonBusy;

// The journal of an assessment in progress.
extern const std::string_view ResumeFound;          // followed by k, ProgressOf, M
extern const std::string_view ResumeKept;           // after M when the journal's end was damaged, followed by k
extern const std::string_view ResumeDroppedEnd;
extern const std::string_view ResumeAsk;
extern const std::string_view JournalCannotCreate;  // followed by the path
extern const std::string_view JournalCannotReopen;  // followed by the path
extern const std::string_view JournalUnprotected;     // followed by one of the two below
extern const std::string_view JournalProtectAdvice;
extern const std::string_view JournalProtectAdviceLink;  // Output is a link to nothing
extern const std::string_view JournalCannotSetAside;  // followed by the path
extern const std::string_view JournalStaysOffered;
// A second program in a folder where one runs an assessment.
extern const std::string_view FolderInUse;  // followed by the folder
extern const std::string_view FolderInUseAdvice;

}  // namespace zorq::texts
