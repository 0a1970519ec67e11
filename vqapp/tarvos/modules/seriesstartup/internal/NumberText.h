// A number's decimal text, as the dialogs show it and the series start-up document stores it.
// Header only.
#pragma once

#include "platform/core/CString.h"

inline CString Number(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}
