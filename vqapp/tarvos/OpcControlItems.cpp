#include "vqapp/tarvos/OpcControlItems.h"

namespace {

// Only a good value is the NC's word: when the NC is lost, the client gives every item its last
// value again with a bad quality, and that is no new level, language or screen.
bool FromTheNc(WORD quality)
{
    return (quality & OPC_QUALITY_MASK) == OPC_QUALITY_GOOD;
}

}  // namespace

void COpcAccessRights::OnAccessRightsChanged(const CString& text, int level, const FILETIME& timeStamp, WORD quality)
{
    CAccessRights::OnAccessRightsChanged(text, level, timeStamp, quality);
    if (m_pOwner != nullptr && FromTheNc(quality))
        m_pOwner->OnAccessRightsChanged(text, level);
}

void COpcLanguageSelection::OnLanguageSelectionChanged(eLanguage language, int number, const FILETIME& timeStamp,
                                                       WORD quality)
{
    CLanguageSelection::OnLanguageSelectionChanged(language, number, timeStamp, quality);
    if (m_pOwner != nullptr && FromTheNc(quality))
        m_pOwner->OnLanguageChanged(language, number);
}

void COpcScreenSwitch::OnScreenChanged(const CString& text, int screen, const FILETIME& timeStamp, WORD quality)
{
    CScreenSwitch::OnScreenChanged(text, screen, timeStamp, quality);
    if (m_pOwner != nullptr && FromTheNc(quality))
        m_pOwner->OnScreenChanged(text, screen);
}
