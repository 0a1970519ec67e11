/*
 * Defines the message box functions by macro expansion. A call gathers its variadic arguments,
 * turns them into one text through FormatText or FormatResourceText, works out the box type and
 * passes both to Show, whose return value goes straight back to the caller. The choice boxes get
 * their type from MakeMessageBoxType, which turns the wanted default answer into a button
 * position. No state is kept between calls.
 */
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

#include "vqlib/vqbas/util/ZRFormat.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cstdarg>

namespace {

// The text of a box: the formatted text, or the format itself when it was refused.
CString FormatText(const char* format, va_list args)
{
    CString text;
    TryFormatStringV(text, format, args);
    return text;
}

// The text of a box whose format is a string resource.
CString FormatResourceText(unsigned id, va_list args)
{
    const CString format = LoadResourceString(id);
    // Show is still called with the empty text, so a missing or empty resource does not suppress
    // the box.
    if (format.IsEmpty())
        return CString();
    // The local format has to live until this call returns, since FormatText reads its characters
    // through a plain pointer.
    return FormatText(format, args);
}

// Both macros end here, so this is the place to change how the boxes are displayed. The 0 is the
// help context of AfxMessageBox: none is given.
int Show(const CString& text, UINT type)
{
    return AfxMessageBox(text, type, 0);
}

}  // namespace

// An answer's position depends on the button set: IDCANCEL is second in Retry/Cancel but third in
// Yes/No/Cancel, hence the switch on the buttons first. With the Win32 values, MB_YESNO (0x4),
// MB_ICONERROR (0x10) and the answer IDNO give 0x4 | 0x10 | 0x100 = 0x114.
UINT MakeMessageBoxType(UINT buttons, UINT icon, int defaultAnswer)
{
    UINT defaultButton = MB_DEFBUTTON1;
    switch (buttons) {
    case MB_YESNO:
        defaultButton = defaultAnswer == IDNO ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
        break;
    case MB_RETRYCANCEL:
        defaultButton = defaultAnswer == IDCANCEL ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
        break;
    case MB_ABORTRETRYIGNORE:
        // IDABORT needs no branch, because Abort is the first button.
        if (defaultAnswer == IDRETRY)
            defaultButton = MB_DEFBUTTON2;
        else if (defaultAnswer == IDIGNORE)
            defaultButton = MB_DEFBUTTON3;
        break;
    case MB_YESNOCANCEL:
        if (defaultAnswer == IDNO)
            defaultButton = MB_DEFBUTTON2;
        else if (defaultAnswer == IDCANCEL)
            defaultButton = MB_DEFBUTTON3;
        break;
    // Button sets not listed, MB_OK among them, ignore the answer.
    default:
        break;
    }
    // The three parts occupy separate bit groups of the type, so they combine without disturbing
    // one another. The icon argument must therefore carry no button or default-button bits.
    return buttons | icon | defaultButton;
}

// Each box exists twice: with a printf format, and with a string resource as the format
// (name + "ID"). One-button boxes take no default answer.
#define ZR_OK_MESSAGE_BOXES(Name, icon)                                                                                \
    int Name(const char* format, ...)                                                                                  \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        const CString text = FormatText(format, args);                                                                 \
        va_end(args);                                                                                                  \
        return Show(text, MB_OK | (icon));                                                                             \
    }                                                                                                                  \
    int Name##ID(unsigned id, ...)                                                                                     \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, id);                                                                                            \
        const CString text = FormatResourceText(id, args);                                                             \
        va_end(args);                                                                                                  \
        return Show(text, MB_OK | (icon));                                                                             \
    }

// va_start must name the last named parameter, so the format or id has to stay directly before the
// "...", with the default answer in front of it. A variadic function cannot forward its "..." to
// another one, hence a full body per function. va_end may run before the box opens, because the
// text is complete by then.
#define ZR_CHOICE_MESSAGE_BOXES(Name, buttons, icon)                                                                   \
    int Name(int defaultAnswer, const char* format, ...)                                                               \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        const CString text = FormatText(format, args);                                                                 \
        va_end(args);                                                                                                  \
        return Show(text, MakeMessageBoxType((buttons), (icon), defaultAnswer));                                       \
    }                                                                                                                  \
    int Name##ID(int defaultAnswer, unsigned id, ...)                                                                  \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, id);                                                                                            \
        const CString text = FormatResourceText(id, args);                                                             \
        va_end(args);                                                                                                  \
        return Show(text, MakeMessageBoxType((buttons), (icon), defaultAnswer));                                       \
    }

// This line defines InfoMessageBox and InfoMessageBoxID. The names and parameters must match the
// header's declarations, which callers compile against. No semicolon follows, because the
// expansion ends with a function body. A new box needs one line here and two declarations there.
ZR_OK_MESSAGE_BOXES(InfoMessageBox, MB_ICONINFORMATION)
ZR_OK_MESSAGE_BOXES(ErrorMessageBox, MB_ICONERROR)
ZR_OK_MESSAGE_BOXES(QuestionMessageBox, MB_ICONQUESTION)

ZR_CHOICE_MESSAGE_BOXES(ErrorYesNoMessageBox, MB_YESNO, MB_ICONERROR)
ZR_CHOICE_MESSAGE_BOXES(ErrorRetryCancelMessageBox, MB_RETRYCANCEL, MB_ICONERROR)
ZR_CHOICE_MESSAGE_BOXES(ErrorAbortRetryIgnoreMessageBox, MB_ABORTRETRYIGNORE, MB_ICONERROR)
ZR_CHOICE_MESSAGE_BOXES(ErrorYesNoCancelMessageBox, MB_YESNOCANCEL, MB_ICONERROR)
ZR_CHOICE_MESSAGE_BOXES(QuestionYesNoMessageBox, MB_YESNO, MB_ICONQUESTION)
ZR_CHOICE_MESSAGE_BOXES(QuestionRetryCancelMessageBox, MB_RETRYCANCEL, MB_ICONQUESTION)
ZR_CHOICE_MESSAGE_BOXES(QuestionAbortRetryIgnoreMessageBox, MB_ABORTRETRYIGNORE, MB_ICONQUESTION)
ZR_CHOICE_MESSAGE_BOXES(QuestionYesNoCancelMessageBox, MB_YESNOCANCEL, MB_ICONQUESTION)
