// CContainerValues: what the control makes of the values a container passes and asks for by
// identifier. SetStringValue's two-letter language codes (compared exactly, in lower case) give
// the language to select (identifier 0) or the fallback language for unknown codes (identifier
// 1, "English" at first); GetValueString answers the installation's ctrl folder and its icons
// folder. Selecting the language and handing texts to the caller is the control's.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <optional>

class CContainerValues {
public:
    // SetStringValue's identifiers.
    static constexpr LONG kSelectLanguage = 0;
    static constexpr LONG kFallbackLanguage = 1;

    // What SetStringValue asks of the control.
    struct StringValueAnswer {
        CString language;            // the language to select; empty: none
        std::optional<LONG> retVal;  // the caller's retVal afterwards; none: left as it is
    };

    // The language name of a two-letter code ("de" "Deutsch", ..., "se" "Svenska"); null for any
    // other text, other letter cases and a null text among them.
    static const char* LanguageOfCode(const char* code);

    // Identifier 0: the code's language, else the fallback language, is to be selected
    // (retVal 0). Identifier 1: the fallback becomes the code's language, else "English", and
    // nothing is selected (retVal 0). Identifiers 2 and 3: retVal 1. Any other: nothing.
    StringValueAnswer SetStringValue(LONG valueID, const char* stringValue);

    // GetValueString: identifier 0 the installation's ctrl folder, 1 its "icons" folder (true);
    // any other identifier an empty text (false).
    static bool ValueString(LONG valueID, CString& value);

    const CString& FallbackLanguage() const { return m_strFallbackLanguage; }

private:
    CString m_strFallbackLanguage{"English"};
};
