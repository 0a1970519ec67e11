// The program-wide keyboard shortcuts of the application object: quit, page by number, online
// help, the temporary language switch and deleting the selected views. They see every key
// message before the windows do, once the main dialog has handled its first connection report.
// UI thread; owned by the application object for the life of the main dialog.
#pragma once

#include "platform/core/Messages.h"

class CCockpitDlg;
class CommandLineOptions;

class CKeyboardShortcuts {
public:
    CKeyboardShortcuts(CCockpitDlg& dialog, const CommandLineOptions& options) : m_dialog(dialog), m_options(options) {}

    // TRUE when the message was consumed.
    BOOL PreTranslateMessage(MSG* msg);

private:
    void SwitchLanguage(const char* language);

    CCockpitDlg& m_dialog;
    const CommandLineOptions& m_options;
    int m_languageSwitched = 0;
};
