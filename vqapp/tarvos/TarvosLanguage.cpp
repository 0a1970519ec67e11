// The language of the control and its online help (CControlLanguage); the help topics of the
// pages are HelpTopics.cpp's.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::SelectLanguage(LPCSTR lpszLanguageName)
{
    return m_impl->Language().SelectLanguage(lpszLanguageName);
}

LONG CTarvosCtrl::OnlineHelp(BSTR* OnlineHelpFile, BSTR* OnlineHelpIndex)
{
    return m_impl->Language().OnlineHelp(OnlineHelpFile, OnlineHelpIndex);
}
