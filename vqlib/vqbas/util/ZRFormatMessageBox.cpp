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
    if (format.IsEmpty())
        return CString();
    return FormatText(format, args);
}

int Show(const CString& text, UINT type)
{
    return AfxMessageBox(text, type, 0);
}

}  // namespace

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
    default:
        break;
    }
    return buttons | icon | defaultButton;
}

int InfoMessageBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MB_OK | MB_ICONINFORMATION);
}

int InfoMessageBoxID(unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MB_OK | MB_ICONINFORMATION);
}

int ErrorMessageBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MB_OK | MB_ICONERROR);
}

int ErrorMessageBoxID(unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MB_OK | MB_ICONERROR);
}

int QuestionMessageBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MB_OK | MB_ICONQUESTION);
}

int QuestionMessageBoxID(unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MB_OK | MB_ICONQUESTION);
}

int ErrorYesNoMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNO, MB_ICONERROR, defaultAnswer));
}

int ErrorYesNoMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNO, MB_ICONERROR, defaultAnswer));
}

int ErrorRetryCancelMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_RETRYCANCEL, MB_ICONERROR, defaultAnswer));
}

int ErrorRetryCancelMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_RETRYCANCEL, MB_ICONERROR, defaultAnswer));
}

int ErrorAbortRetryIgnoreMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_ABORTRETRYIGNORE, MB_ICONERROR, defaultAnswer));
}

int ErrorAbortRetryIgnoreMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_ABORTRETRYIGNORE, MB_ICONERROR, defaultAnswer));
}

int ErrorYesNoCancelMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNOCANCEL, MB_ICONERROR, defaultAnswer));
}

int ErrorYesNoCancelMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNOCANCEL, MB_ICONERROR, defaultAnswer));
}

int QuestionYesNoMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNO, MB_ICONQUESTION, defaultAnswer));
}

int QuestionYesNoMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNO, MB_ICONQUESTION, defaultAnswer));
}

int QuestionRetryCancelMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_RETRYCANCEL, MB_ICONQUESTION, defaultAnswer));
}

int QuestionRetryCancelMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_RETRYCANCEL, MB_ICONQUESTION, defaultAnswer));
}

int QuestionAbortRetryIgnoreMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_ABORTRETRYIGNORE, MB_ICONQUESTION, defaultAnswer));
}

int QuestionAbortRetryIgnoreMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_ABORTRETRYIGNORE, MB_ICONQUESTION, defaultAnswer));
}

int QuestionYesNoCancelMessageBox(int defaultAnswer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatText(format, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNOCANCEL, MB_ICONQUESTION, defaultAnswer));
}

int QuestionYesNoCancelMessageBoxID(int defaultAnswer, unsigned id, ...)
{
    va_list args;
    va_start(args, id);
    const CString text = FormatResourceText(id, args);
    va_end(args);
    return Show(text, MakeMessageBoxType(MB_YESNOCANCEL, MB_ICONQUESTION, defaultAnswer));
}
