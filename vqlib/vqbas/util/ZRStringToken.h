// CZRStringToken: a template text in which every occurrence of each token key is replaced by the
// token's value (keys such as "~FTDI_VERSION~"; a key that does not occur changes nothing). The
// manager fills its page texts with it. A value owned by whoever builds the text; one thread.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CZRStringToken : public CObject {
public:
    CZRStringToken();
    ~CZRStringToken() override;
    CZRStringToken(const CZRStringToken&) = delete;
    CZRStringToken& operator=(const CZRStringToken&) = delete;

    // Takes the template; false (text unchanged) when a text is set already.
    bool SetText(const CString& text);
    // Sets the key's value, replacing an earlier value of the same key; always true.
    bool AddToken(const char* key, const char* value);
    // False when no text is set. Otherwise replaces, key by key, every occurrence in the text by
    // the key's value; the search for a key goes on behind the value it inserted, so a value that
    // holds its own key is not replaced again. True.
    bool Replace();

    CString GetText() const { return m_text; }

private:
    CString m_text;
    CString m_second;  // kept empty; cleared with the text
    CMapStringToString m_tokens;
};
