// Message boxes that format their text first: the text is FormatString of a format and the
// arguments, or FormatStringID of a string resource (the functions ending in ID). A refused
// format shows the format (resource) text itself. Each box goes to the class library's
// application message box (AfxMessageBox: caption = the program's title) and the function
// returns the button pressed (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO; 0 when the
// box could not be shown).
// Functions with more than one button take first an answer code that picks the default button;
// any other value leaves the first button as default. The boxes are modal on the caller's thread
// (call them on the UI thread); tests answer them with platform::ScopedMessageBoxAnswer.
// Pass texts as const char*, never a CString, through the "..." arguments.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/MessageBox.h"

// One OK button.
int InfoMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ErrorMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QuestionMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int InfoMessageBoxID(unsigned id, ...);
int ErrorMessageBoxID(unsigned id, ...);
int QuestionMessageBoxID(unsigned id, ...);

// Error icon. Default buttons: Yes/No: IDNO second; Retry/Cancel: IDCANCEL second;
// Abort/Retry/Ignore: IDRETRY second, IDIGNORE third; Yes/No/Cancel: IDNO second, IDCANCEL third.
int ErrorYesNoMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ErrorRetryCancelMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ErrorAbortRetryIgnoreMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ErrorYesNoCancelMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ErrorYesNoMessageBoxID(int defaultAnswer, unsigned id, ...);
int ErrorRetryCancelMessageBoxID(int defaultAnswer, unsigned id, ...);
int ErrorAbortRetryIgnoreMessageBoxID(int defaultAnswer, unsigned id, ...);
int ErrorYesNoCancelMessageBoxID(int defaultAnswer, unsigned id, ...);

// Question icon, default buttons as above.
int QuestionYesNoMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int QuestionRetryCancelMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int QuestionAbortRetryIgnoreMessageBox(int defaultAnswer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int QuestionYesNoCancelMessageBox(int defaultAnswer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int QuestionYesNoMessageBoxID(int defaultAnswer, unsigned id, ...);
int QuestionRetryCancelMessageBoxID(int defaultAnswer, unsigned id, ...);
int QuestionAbortRetryIgnoreMessageBoxID(int defaultAnswer, unsigned id, ...);
int QuestionYesNoCancelMessageBoxID(int defaultAnswer, unsigned id, ...);

// The box type (buttons, icon, default button) of a box with these buttons and that default
// answer; the functions above use it.
UINT MakeMessageBoxType(UINT buttons, UINT icon, int defaultAnswer);
