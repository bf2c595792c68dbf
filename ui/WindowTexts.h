#pragma once
// The texts of the two windows, each in one place.

#include <QString>
#include <QStringList>

namespace zorq::ui::texts {

// The application title; it captions the error boxes.
extern const QString ApplicationTitle;

// Main window.
extern const QString MainCaption;
extern const QString LoginCaption;             // GroupBoxExpertCode before the roster load
extern const QString PasswordCaption;          // GroupBoxExpertName before the roster load
extern const QString ExpertCodeCaption;        // GroupBoxExpertCode from the roster load on
extern const QString ExpertNameCaption;        // GroupBoxExpertName from the roster load on
extern const QString EnterButton;
extern const QString ExitButton;
extern const QString ContinueButton;
extern const QString InstructionCaption;
extern const QStringList InstructionLines;
extern const QString HintAtStart;              // status panel 1 as designed
extern const QString HintAfterChoice;          // after a check button was clicked
extern const QString HintNoChoice;             // Enter with nothing marked
extern const QString HintNextPair;             // after Continue
extern const QString ClosingLine1;
extern const QString ClosingLine2;

// Signs at the code and name fields.
extern const QString FieldNotInCodePage;        // %1: the character
extern const QString FieldHiddenNotInCodePage;  // the same in a masked field
extern const QString FieldControlRefused;
extern const QString FieldFirstLineOnly;

// The window's own system menu.
extern const QString AboutEntry;               // also the entry of a native system menu
extern const QString CloseEntry;

// The roster: where the example that came with the program is.
extern const QString RosterExample;            // followed by the path

// Storing the result.
extern const QString StoreFailed;              // followed by the path
extern const QString StoreFailedReason;        // followed by the system's reason
extern const QString StoreFailedAdvice;
extern const QString StoreAgainButton;         // in the failure view
// Temporary results left by a program stopped while storing, found at the start.
extern const QString TemporaryIncomplete;      // followed by the files, one a line
extern const QString TemporaryIncompleteAdvice;
extern const QString TemporaryNotNamed;        // followed by the name it was to get

// Questions before work is lost, and their answers.
extern const QString AskAbortKept;             // closing while comparing, the journal keeping the work
extern const QString AskAbortAssessment;       // closing while comparing without a journal
extern const QString AskRestartAssessment;     // the About box's OK while comparing
extern const QString AskCloseUnstored;         // closing while the letters are not stored
extern const QString AnswerYes;
extern const QString AnswerNo;

// A fault that reached a handler.
extern const QString UnexpectedError;          // followed by what went wrong

// About box.
extern const QString AboutCaption;
extern const QString AboutProduct;
extern const QString AboutProductHint;
extern const QString AboutIconHint;
extern const QStringList AboutDescription;
extern const QString AboutVersion;
extern const QString AboutCredit;
extern const QString AboutContact;
extern const QString AboutWeb;
extern const QString AboutMail;
extern const QString AboutOk;

}  // namespace zorq::ui::texts
