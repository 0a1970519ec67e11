// CCaptionSource: where the control's parts read the texts they show (key captions, message
// boxes, menu items) in the language selected. The control reads them from the language library
// (LexiconCaptions); a part's test gives its part texts of its own instead, without the language
// library's tables. Owned by whoever makes the control's model; its user-interface thread.
#pragma once

#include "platform/core/CString.h"

class CCaptionSource {
public:
    // The text of `textId` in the language selected; `fallbackTextId`'s when it has none (null:
    // no fallback).
    virtual CString Text(const char* textId, const char* fallbackTextId = nullptr) const = 0;
    // The same from the gauging module's texts.
    virtual CString GagingText(const char* textId) const = 0;

protected:
    ~CCaptionSource() = default;
};

// The language library's texts (GetText, GetGagingText). One object for the process; it keeps
// no state.
const CCaptionSource& LexiconCaptions();
