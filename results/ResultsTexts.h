#pragma once
// The texts of zorq-results, UTF-8 for the terminal, in Russian like the program whose results it
// reads. Every text that the analyst reads stands here once; the report's own labels are the
// core's (assessment/Texts.h).

#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "Journal.h"
#include "ReportReader.h"

namespace zorq::results::texts {

// The help of a build that writes workbooks or not, and draws SVG charts or not.
std::string Help(bool workbooks, bool svgCharts);
extern const std::string_view UsageHint;  // after a usage error: where to find the usage

// Usage errors.
extern const std::string_view NoCommand;
extern const std::string_view UnknownCommand;   // followed by the command
extern const std::string_view UnknownOption;    // followed by the option
extern const std::string_view KeyOnCommandLine;
extern const std::string_view OptionNeedsFile;  // followed by the option
extern const std::string_view ReadTakesOneFile;
extern const std::string_view SummaryNeedsFiles;
extern const std::string_view ChartNeedsSvgOrPng;
extern const std::string_view ChartNeedsPng;  // followed by the file; where SVG is not built in
extern const std::string_view NoWorkbooks;    // where workbooks are not built in
extern const std::string_view OptionOnlyForSummary;  // followed by the option
extern const std::string_view DropNeedsCode;
extern const std::string_view OptionOnlyForReport;   // followed by the option
extern const std::string_view ReportNeedsFiles;
extern const std::string_view ReportWritten;         // followed by the file

// Files and folders.
extern const std::string_view CannotRead;        // ": " the system's reason follows
extern const std::string_view NoResultsInFolder;
extern const std::string_view NoSuchPath;
extern const std::string_view CannotWrite;       // ": " the reason follows
extern const std::string_view CannotWriteAdvice;  // after an output that cannot be written
extern const std::string_view WorkbookFailed;     // why libxlsxwriter did not write the workbook
extern const std::string_view KeyFileUnreadable;  // ": " the reason follows
extern const std::string_view KeyFileNotCp1251;
extern const std::string_view KeyFileControl;
extern const std::string_view KeyFileWrongLength;  // followed by the byte count
extern const std::string_view KeyFileTooLarge;     // followed by the byte count
extern const std::string_view KeyFileAdvice;
extern const std::string_view KeyFileOpen;         // followed by the permissions and ")"
extern const std::string_view KeyFileOpenAdvice;   // followed by the chmod command
extern const std::string_view NoKeyFile;
extern const std::string_view NoKeyFileAdvice;     // then NoKeyFileOwnerOnly with the chmod command
extern const std::string_view NoKeyFileOwnerOnly;  // where files have permission bits
extern const std::string_view NoKeyFileAdviceEnd;
extern const std::string_view NoConfigFolder;
extern const std::string_view ReportAdvice;
extern const std::string_view RosterDiffers;     // the position and both names follow
extern const std::string_view RosterDiffersAdvice;
extern const std::string_view NoName;   // a position that one roster does not have
extern const std::string_view Here;     // between the name in this file and in the other
extern const std::string_view InFile;   // before the other file
extern const std::string_view NoChartData;
// A result left out as a copy of an earlier file: CopyOf, the earlier file, CopyLeftOut.
extern const std::string_view CopyOf;
extern const std::string_view CopyLeftOut;
// Two results of one expert's start with other choices: ConflictWith, the code, ConflictStart,
// the date and time, ConflictIn, the other file, ConflictLeftOut.
extern const std::string_view ConflictWith;
extern const std::string_view ConflictStart;
extern const std::string_view ConflictIn;
extern const std::string_view ConflictLeftOut;
extern const std::string_view ChangedWhileRead;
extern const std::string_view StoredFileTooLarge;  // the size, StoredFileLimit and the limit follow
extern const std::string_view StoredFileLimit;
extern const std::string_view JournalInSummary;    // followed by the file, quoted for the shell
extern const std::string_view DropMatchesNobody;   // after "--drop CODE: "

// Table headings and figures.
extern const std::string_view File;
extern const std::string_view Expert;
extern const std::string_view Date;
extern const std::string_view Persons;
extern const std::string_view Pairs;
extern const std::string_view SecondsPerPair;
extern const std::string_view Position;
extern const std::string_view Name;
extern const std::string_view Wins;
extern const std::string_view Rank;
extern const std::string_view Scale;
extern const std::string_view ScaleError;
extern const std::string_view CircularTriads;
extern const std::string_view MaxCircularTriads;
extern const std::string_view ExpectedCircularTriads;
extern const std::string_view Consistency;
extern const std::string_view PValue;
extern const std::string_view Exact;
extern const std::string_view ChiSquareApproximation;
extern const std::string_view RandomMark;
extern const std::string_view UndecidableMark;  // followed by N, ": ", the least p and ")"
extern const std::string_view LeftShare;        // followed by the share, " (", k, Of, M, ")"
extern const std::string_view Of;
extern const std::string_view SidesPValue;      // the same
extern const std::string_view AlwaysLeft;
extern const std::string_view AlwaysRight;
extern const std::string_view OneSidedColumn;   // the workbook's: "left" or "right"
extern const std::string_view DroppedByColumn;  // the workbook's: the option that left the expert out
extern const std::string_view OneSidedExperts;  // followed by the count, then OneSidedExpertsEnd
extern const std::string_view OneSidedExpertsEnd;
extern const std::string_view AgreementExact;
extern const std::string_view AgreementBinomial;
extern const std::string_view AgreementChiSquare;
extern const std::string_view ScaleCorrected;   // the joint table's column: the estimate rests on the correction
extern const std::string_view NextDown;         // the joint table's column: the next person down, by position
extern const std::string_view NextDownSure;     // the joint table's column: the difference to them is sure
extern const std::string_view Yes;
extern const std::string_view No;
extern const std::string_view ScaleReading;     // after the joint table
extern const std::string_view RandomFlag;  // the heading of a flag "да"/"нет"
extern const std::string_view Verdict;
// The workbook's first sheet and the headings of its figures.
extern const std::string_view SummarySheet;
extern const std::string_view Figure;
extern const std::string_view Value;
extern const std::string_view ExpertsRead;
extern const std::string_view ExpertsRandom;
extern const std::string_view JointExperts;
extern const std::string_view LeftOutOfJoint;
extern const std::string_view Joint;
extern const std::string_view Experts;
// The workbook's table of all experts, when they are too many for a sheet each.
extern const std::string_view ExpertsSheet;
extern const std::string_view ExpertName;
extern const std::string_view Agreement;
extern const std::string_view ChiSquare;
extern const std::string_view DegreesOfFreedom;
extern const std::string_view Unknown;
extern const std::string_view Dropped;  // followed by the count, then each expert's code, option and file
extern const std::string_view NoJointForOne;
extern const std::string_view Summary;        // "Прочитано файлов: "

// The sentences that read the figures; {p} and the like are filled in by the caller.
extern const std::string_view ReadsConsistent;  // followed by "= p" or "< floor" (ProbabilityIs)
extern const std::string_view ReadsRandom;      // the same
extern const std::string_view ReadsUndecidable;
extern const std::string_view ReadsAgreement;   // the same
extern const std::string_view ReadsNoAgreement; // the same

// Chart titles and axis labels.
extern const std::string_view ChartWinsTitle;   // followed by the expert
extern const std::string_view ChartWinsAxis;
extern const std::string_view ChartScaleTitle;  // followed by the number of experts
extern const std::string_view ChartScaleAxis;

// A journal of an interrupted assessment, read.
extern const std::string_view JournalPartial;  // followed by k, " из ", M, JournalPartialEnd
extern const std::string_view JournalPartialEnd;
extern const std::string_view JournalDroppedEnd;      // followed by the bytes left out, JournalDroppedEndBytes
extern const std::string_view JournalDroppedEndBytes;
extern const std::string_view JournalAdvice;

// Why a journal cannot be read, as one line without the file's name.
std::string DescribeJournalProblem(const JournalProblem& problem);

// What did not match in a report, as one line without the file's name; found bytes are shown
// through `codePage` with control characters written as \xNN.
std::string DescribeProblem(const analysis::ReportProblem& problem, const CodePage& codePage);

// Report bytes shown in a terminal: Windows-1251 to UTF-8, control characters as \xNN.
std::string Printable(std::string_view bytes, const CodePage& codePage);

// Printable, in the quotation marks the messages set report bytes in.
std::string Quoted(std::string_view bytes, const CodePage& codePage);

// `text` in single quotes for a POSIX shell, so that a command shown can be pasted as it stands.
std::string ShellQuoted(std::string_view text);

// Lines (roster names) converted to UTF-8; with `printable`, control characters as \xNN.
std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines, const CodePage& codePage, bool printable);

}  // namespace zorq::results::texts

// The HTML report for the people who decide.
namespace zorq::results::texts::page {
extern const std::string_view Title;           // the page's title and heading
extern const std::string_view Persons;         // "Лиц в списке: "
extern const std::string_view DateSpan;        // "Даты оценки: "
extern const std::string_view FilesRead;       // "Прочитано файлов: ", then " из "
extern const std::string_view Of;
extern const std::string_view ExpertsCounted;  // "Экспертов в общем анализе: "
extern const std::string_view LeftOut;         // "Не вошли в общий анализ: "
extern const std::string_view LeftOutOtherRoster;  // "... другой список лиц: " followed by the codes
extern const std::string_view LeftOutRandom;       // followed by the codes
extern const std::string_view LeftOutDropped;      // followed by the codes
extern const std::string_view NoneLeftOut;
extern const std::string_view Problems;        // the folded list's summary, followed by the count
extern const std::string_view NoProblems;
extern const std::string_view Ranking;
extern const std::string_view Place;
extern const std::string_view ScaleWithError;
extern const std::string_view WinsOfAll;
extern const std::string_view SortHint;
extern const std::string_view NoJoint;
extern const std::string_view Agreement;
extern const std::string_view AgreementStrong, AgreementModerate, AgreementWeak, AgreementNone;  // plain words
extern const std::string_view Test;            // "Проверка: "
extern const std::string_view Pairs;
extern const std::string_view PairsLead;
extern const std::string_view PairsLegendLow, PairsLegendHigh;
extern const std::string_view Experts;
extern const std::string_view ExpertTimes;     // "Начало - конец (длительность)"
extern const std::string_view ExpertWins;
extern const std::string_view ExpertOrder;
extern const std::string_view ExpertOrderLegend;
extern const std::string_view OtherRoster;     // on an expert over another roster
extern const std::string_view HowToRead;       // the heading
extern const std::vector<std::pair<std::string_view, std::string_view>>& HowToReadItems();
extern const std::string_view MadeBy;          // followed by the version, MadeAt and the time
extern const std::string_view MadeAt;
}  // namespace zorq::results::texts::page

// The windows of a dropped folder.
namespace zorq::results::texts::window {
extern const std::string_view Title;
extern const std::string_view ChooseKey;  // after why the key is needed
extern const std::string_view KeyDialog;
extern const std::string_view NoKeyChosen;
extern const std::string_view BrowserNotOpened;  // followed by the page
}  // namespace zorq::results::texts::window
