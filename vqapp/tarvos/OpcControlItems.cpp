#include "vqapp/tarvos/OpcControlItems.h"

void COpcAccessRights::OnAccessRightsChanged(const CString& text, int level, const FILETIME& /*timeStamp*/,
                                             WORD /*quality*/)
{
    if (m_pOwner != nullptr)
        m_pOwner->OnAccessRightsChanged(text, level);
}

void COpcLanguageSelection::OnLanguageSelectionChanged(int language, int number, const FILETIME& /*timeStamp*/,
                                                       WORD /*quality*/)
{
    if (m_pOwner != nullptr)
        m_pOwner->OnLanguageChanged(language, number);
}

void COpcScreenSwitch::OnScreenChanged(const CString& text, int screen, const FILETIME& /*timeStamp*/,
                                       WORD /*quality*/)
{
    if (m_pOwner != nullptr)
        m_pOwner->OnScreenChanged(text, screen);
}
