// What the control's password dialogs do with a typed password once it was checked or stored:
// its characters are overwritten before the string lets go of them, so that the text does not
// stay behind in freed memory. Any thread; the caller owns the string.
#pragma once

#include "platform/core/CString.h"

// Overwrites the characters of `text` with zeros and empties it.
inline void WipeTypedSecret(CString& text)
{
    const int length = text.GetLength();
    if (length > 0) {
        // Through a volatile pointer: the stores are not left out as dead before the string is emptied.
        volatile char* characters = text.GetBuffer();
        for (int i = 0; i < length; ++i)
            characters[i] = '\0';
    }
    text.Empty();
}
