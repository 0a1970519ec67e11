// Small routines of the tool programs' pages and views: selecting the combo-box entry that best
// matches a text, the open or save file dialog with a compact filter description, that
// description turned into the dialog's list of filters, and the command state of a whole menu
// tree asked of a command target.
//
// UI thread; the windows are the caller's.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <string>

// Selects the entry that best matches `text`; the box always ends with a selection. An empty
// text selects entry 0. An extended combo box (window class "ComboBoxEx32") selects the first
// entry equal to the text (case-sensitive), a plain one the first entry that begins with it
// (case-insensitive). Then the first entry that the text matches as a case-insensitive wildcard
// prefix ("*" any run, "?" one character); then, for a text of two or more characters, the entry
// found by the longest prefix of it (up to one character short of the whole) in a progressive
// search; else entry 0.
void SelectComboBoxString(CComboBox* comboBox, const char* text);

// "Text files|*.txt|Everything" as the file dialog's filter list: the description split at "|"
// into trimmed, non-empty parts taken in pairs of description and pattern (a last description
// alone gets "*.*"), each pair as description, '\0', pattern, '\0'. The number of pairs.
int BuildFileFilter(const char* description, std::string& filter);

// Shows the open (`open`) or save dialog. A non-empty `path` gives the initial folder and the
// default name, the name without "*" and "?" at its ends ("/data/*.prx" starts in /data with
// ".prx"). Afterwards `path` holds the chosen path, or the default name after cancel. After OK
// `extension` receives the chosen file's extension in upper case; before, it is the default
// extension. OFN_HIDEREADONLY and OFN_OVERWRITEPROMPT are always set, `extraFlags` added.
// True after OK.
bool BrowseForFile(CString& path, CString& extension, const char* filterDescription, const char* title, BOOL open,
                   DWORD extraFlags, CWnd* parent);

// Asks `target` for the state of every entry of `menu` (CN_UPDATE_COMMAND_UI), in order, each
// with a command record holding the menu, the entry's position, its command identifier and the
// menu's entry count; with `disableIfNoHandler` an entry nobody answers is greyed unless a
// handler of its command exists. Submenus are walked after their entry, always with the flag
// off. A submenu's own entry keeps its state (greying it would shut its whole submenu).
void UpdateMenuCommandUI(CMenu* menu, CCmdTarget* target, BOOL disableIfNoHandler);
