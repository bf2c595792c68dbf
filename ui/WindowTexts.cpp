/*
 * Holds the wording that the main window and the About box show. The window code sets some texts
 * as they stand and joins others with a path or a reason, so their closing spaces and colons
 * matter. The header has to be included here: its extern declarations give these constants
 * external linkage, which const objects otherwise lack. They are built during static
 * initialization, in no fixed order between files, so another file's static initializers must not
 * read them.
 */
#include "WindowTexts.h"

namespace zorq::ui::texts {

const QString ApplicationTitle = QStringLiteral("ZORQ-KAV v.1.01");

const QString MainCaption = QStringLiteral("ZORQ.Pair - Парные сравнения");
const QString LoginCaption = QStringLiteral("Введите логин");
const QString PasswordCaption = QStringLiteral("Введите пароль");
const QString ExpertCodeCaption = QStringLiteral("Введите код эксперта");
const QString ExpertNameCaption = QStringLiteral("Введите Фамилию И.О. эксперта");
// The captions name the keys that SessionKeyOf maps to Enter and Esc, so a change there has to be
// made here too.
const QString EnterButton = QStringLiteral("Enter - Ввод");
const QString ExitButton = QStringLiteral("Esc - Выход");
const QString ContinueButton = QStringLiteral("Enter - Продолжение");
const QString InstructionCaption = QStringLiteral(" Инструкция ");
// Joined with line breaks into a plain-text box without scroll bars. Lines are broken by hand to
// suit its width, even inside a word ("ко-" / "торый"); a longer line would wrap and push the rest
// down.
const QStringList InstructionLines = {
    QStringLiteral("Вам необходимо попарно сравнить между собой группу специалистов по степени эффективного"),
    QStringLiteral("выполнения ими своей профессиональной деятельности."),
    QString(),
    QStringLiteral("Используя курсор \"мыши\", поставьте галочку в квадрате под фамилией того специалиста, ко-"),
    QStringLiteral("торый, как Вы полагаете, более эффективен при выполнении своих обязанностей."),
    QString(),
    QStringLiteral("Для продолжения нажмите \"мышкой\" на кнопку [Enter-Продолжение] или на клавишу клавиатуры"),
    QStringLiteral("[Enter]."),
    QString(),
    QStringLiteral("                        Если Вы готовы, можете приступать к работе."),
    QStringLiteral(" "),
    QStringLiteral(" "),
    QStringLiteral(" "),
};
// The hint panel keeps each laid-out text under its wording, up to eight; the four hints fit, so
// switching between them shapes nothing anew.
const QString HintAtStart = QStringLiteral(
    "Для перехода к новому определению используйте кнопку [Продолжение] или клавишу клавиатуры [Enter].");
const QString HintAfterChoice =
    QStringLiteral("Для продолжения используйте кнопку [Продолжение] или клавишу [Enter]");
// ShowContinue sets this and changes nothing else, so the same pair stays on screen.
const QString HintNoChoice = QStringLiteral("Отсутствует выбор наиболее эффективного из пары.");
const QString HintNextPair = QStringLiteral(
    "Нажмите на кнопку под фамилией того из пары, кто, по Вашему мнению, более эффективен.");
const QString ClosingLine1 = QStringLiteral("Сравнения закончены.");
const QString ClosingLine2 = QStringLiteral("Спасибо за работу.");

// For example, «é» has no place in Windows-1251, while «ё» has one.
const QString FieldNotInCodePage =
    QStringLiteral("Символ «%1» не принимается: его нет в кодировке отчёта (Windows-1251).");
// Names no character, since that would show part of what the mask hides.
const QString FieldHiddenNotInCodePage =
    QStringLiteral("Символ не принимается: его нет в кодировке отчёта (Windows-1251).");
const QString FieldControlRefused = QStringLiteral(
    "Табуляция и другие управляющие знаки не принимаются: в поле вводится одна строка текста.");
const QString FieldFirstLineOnly =
    QStringLiteral("Вставлена только первая строка: в поле вводится одна строка текста.");

// Goes through ToCp1251 for the native menu, so it has to stay within Windows-1251.
const QString AboutEntry = QStringLiteral("О программе");
const QString CloseEntry = QStringLiteral("Закрыть");

const QString RosterExample = QStringLiteral("Образец списка, который можно скопировать туда: ");

// StoreFailureText puts the path straight after the closing space, then StoreFailedReason on the
// next line.
const QString StoreFailed = QStringLiteral("Результат не сохранён в файл ");
const QString StoreFailedReason = QStringLiteral("Причина: ");
// Quotes the caption of StoreAgainButton; change both together. The letters are already on screen
// when this appears.
const QString StoreFailedAdvice = QStringLiteral(
    "Зашифрованный результат показан в окне инструкции. Исправьте папку (или вставьте диск снова) и "
    "нажмите [Сохранить ещё раз]; или выделите все буквы (Ctrl+A), скопируйте их (Ctrl+C) и сохраните "
    "в файл вручную, прежде чем закрыть программу.");
const QString StoreAgainButton = QStringLiteral("Сохранить ещё раз");
const QString TemporaryIncomplete = QStringLiteral(
    "В папке результатов остались неполные временные файлы прерванной записи результата:");
const QString TemporaryIncompleteAdvice = QStringLiteral(
    "Программа их не меняет. Сообщение повторяется при каждом запуске, пока файлы лежат в папке; "
    "перенесите их, когда они больше не нужны.");
const QString TemporaryNotNamed =
    QStringLiteral("Целый результат из временного файла не удалось сохранить под именем ");

// CloseQuestionText picks between this and the next text; a refusal makes closeEvent ignore the
// close before the session ends.
const QString AskAbortKept = QStringLiteral(
    "Прервать оценку? Сделанные сравнения сохранены в журнале, оценку можно будет продолжить при "
    "следующем запуске.");
const QString AskAbortAssessment = QStringLiteral("Прервать оценку? Сделанные сравнения будут потеряны.");
// A refusal returns before OpenGate, so the running assessment stays untouched.
const QString AskRestartAssessment =
    QStringLiteral("Начать оценку заново? Сделанные сравнения будут потеряны.");
const QString AskCloseUnstored = QStringLiteral(
    "Закрыть программу? Результат не сохранён в файл, и буквы в окне инструкции будут потеряны, "
    "если их не скопировать.");
const QString AnswerYes = QStringLiteral("Да");
const QString AnswerNo = QStringLiteral("Нет");

const QString UnexpectedError = QStringLiteral("Внутренняя ошибка программы: ");

const QString AboutCaption = QStringLiteral("About");
const QString AboutProduct = QStringLiteral("ZORQ.PAIR");
const QString AboutProductHint = QStringLiteral("RX Library Web Site");
const QString AboutIconHint = QStringLiteral("Click twice here!");
const QStringList AboutDescription = {
    QStringLiteral("Оценка эффективности"),
    QStringLiteral("деятельности специалистов."),
    QStringLiteral("Парные  сравнения. "),
    QStringLiteral("(Демо-версия)"),
};
// The version is the project's, passed in by the build.
const QString AboutVersion = QStringLiteral(" Version " ZORQ_VERSION);
const QString AboutCredit = QStringLiteral("Разработка: команда ZORQ.Pair");
const QString AboutContact = QStringLiteral("Contact points are: ");
const QString AboutWeb = QStringLiteral("www.zorq-pair.example");
const QString AboutMail = QStringLiteral("support@zorq-pair.example");
const QString AboutOk = QStringLiteral("OK");

}  // namespace zorq::ui::texts
