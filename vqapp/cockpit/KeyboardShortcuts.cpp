/*
 * Checks key messages for the program's shortcuts and returns TRUE for those it consumes. Nothing
 * happens until the main dialog reports itself started. Key presses trigger the actions; the
 * temporary language also needs the key release, which restores the language from the settings.
 * m_languageSwitched links the two and keeps auto-repeat from switching again.
 */
#include "vqapp/cockpit/KeyboardShortcuts.h"

#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

bool IsDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

void CKeyboardShortcuts::SwitchLanguage(const char* language)
{
    if (m_languageSwitched || GetCurrentLanguage() == language)
        return;
    m_languageSwitched = 1;
    m_dialog.Control().SelectLanguage(language);
    m_dialog.UpdateMenuTexts();
    m_dialog.UpdateMenuBar();
}

BOOL CKeyboardShortcuts::PreTranslateMessage(MSG* msg)
{
    if (!m_dialog.IsStarted())
        return FALSE;
    const int key = static_cast<int>(msg->wParam);
    if (msg->message == WM_KEYUP) {
        // Any of these releases ends the temporary language, but only if a press had started it;
        // otherwise the message goes on.
        if ((key == 'G' || key == 'U' || key == 103 || key == VK_F6) && m_languageSwitched) {
            m_languageSwitched = 0;
            m_dialog.Control().SelectLanguage(m_dialog.Settings().language.GetString());
            m_dialog.UpdateMenuTexts();
            m_dialog.UpdateMenuBar();
            return TRUE;
        }
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    const bool ctrl = IsDown(VK_CONTROL);
    if ((key == VK_END || key == 110 || key == 190) && ctrl && !m_options.m_noExit) {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "Cockpit: PreTranslateMessage QuitApplication");
        m_dialog.QuitApplication();
        return TRUE;
    }
    // Consumed only if the call returned non-zero and the window titled kCockpitTitle is in front
    // afterwards.
    if (key == VK_DELETE && ::GetForegroundWindow() == m_dialog.GetSafeHwnd()) {
        if (m_dialog.Control().DeleteSelectedElements() != 0 &&
            ::GetForegroundWindow() == ::FindWindow(nullptr, kCockpitTitle))
            return TRUE;
        return FALSE;
    }
    // Ctrl+Alt is left out because Windows also reports AltGr that way. Both digit ranges give 1
    // to 9: key 99 becomes 99 - 96 = 3.
    if (((key >= '1' && key <= '9') || (key >= 97 && key <= 105)) && ctrl && !IsDown(VK_MENU)) {
        m_dialog.SelectPageByNumber(key >= 97 ? key - 96 : key - '0');
        return TRUE;
    }
    if ((key == 'H' && ctrl) || key == VK_F12) {
        m_dialog.ShowOnlineHelp();
        return TRUE;
    }
    if (key == 'G' && ctrl && !m_languageSwitched && GetCurrentLanguage() != "Deutsch") {
        SwitchLanguage("Deutsch");
        return TRUE;
    }
    if ((key == 'U' || key == VK_F6) && ctrl && !m_languageSwitched && GetCurrentLanguage() != "English") {
        SwitchLanguage("English");
        return TRUE;
    }
    return FALSE;
}
