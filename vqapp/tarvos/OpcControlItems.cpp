#include "vqapp/tarvos/OpcControlItems.h"

void COpcAccessRights::OnAccessRightsChanged(const CString& text, int level, const FILETIME& timeStamp, WORD quality)
{
    CAccessRights::OnAccessRightsChanged(text, level, timeStamp, quality);
    if (m_pOwner != nullptr)
        m_pOwner->OnAccessRightsChanged(text, level);
}

void COpcLanguageSelection::OnLanguageSelectionChanged(eLanguage language, int number, const FILETIME& timeStamp,
                                                       WORD quality)
{
    CLanguageSelection::OnLanguageSelectionChanged(language, number, timeStamp, quality);
    if (m_pOwner != nullptr)
        m_pOwner->OnLanguageChanged(language, number);
}

void COpcScreenSwitch::OnScreenChanged(const CString& text, int screen, const FILETIME& timeStamp, WORD quality)
{
    CScreenSwitch::OnScreenChanged(text, screen, timeStamp, quality);
    if (m_pOwner != nullptr)
        m_pOwner->OnScreenChanged(text, screen);
}
