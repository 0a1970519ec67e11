/*
 * Fills a template: SetText stores it, AddToken collects key and value pairs, and Replace then
 * rewrites the stored text in place.
 */
#include "vqlib/vqbas/util/ZRStringToken.h"

CZRStringToken::CZRStringToken() = default;

CZRStringToken::~CZRStringToken()
{
    if (!m_text.IsEmpty()) {
        m_text.Empty();
        m_second.Empty();
    }
}

bool CZRStringToken::SetText(const CString& text)
{
    if (!m_text.IsEmpty())
        return false;
    m_text = text;
    return true;
}

bool CZRStringToken::AddToken(const char* key, const char* value)
{
    m_tokens.SetAt(key != nullptr ? key : "", CString(value != nullptr ? value : ""));
    return true;
}

bool CZRStringToken::Replace()
{
    if (m_text.IsEmpty())
        return false;
    POSITION pos = m_tokens.GetStartPosition();
    while (pos != nullptr) {
        CString key;
        CString value;
        // Keys come in the map's order, so a key inside another key's value is replaced only if
        // its turn comes later.
        m_tokens.GetNextAssoc(pos, key, value);
        if (key.IsEmpty())
            continue;  // an empty key would match everywhere
        int from = 0;
        for (int found = m_text.Find(key.GetString(), from); found >= 0; found = m_text.Find(key.GetString(), from)) {
            m_text = m_text.Left(found) + value + m_text.Mid(found + key.GetLength());
            // With "a~K~b" and the value "xy" the text becomes "axyb" and the search resumes at 3.
            from = found + value.GetLength();
        }
    }
    return true;
}
