/*
 * Helps dialogs and views with combo boxes, file dialogs and menus. SelectComboBoxString tries
 * ever looser searches until one finds an entry. BrowseForFile prepares the folder, name and
 * filter, using BuildFileFilter for the last, runs the dialog and writes the outcome back into the
 * caller's strings. UpdateMenuCommandUI walks a menu and calls itself for each submenu.
 */
#include "vqlib/vqbas/util/gui/ZRDialogRoutines.h"

#include "platform/core/Collections.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRText.h"

#include <cstring>

namespace {

// A failed GetClassName returns 0 and counts as not extended, so the caller then uses the plain
// prefix search.
bool DialogIsExtendedComboBox(CComboBox* comboBox)
{
    char className[64] = {};
    return ::GetClassName(comboBox->GetSafeHwnd(), className, sizeof className) > 0 &&
           std::strcmp(className, "ComboBoxEx32") == 0;
}

int DialogFindExact(CComboBox* comboBox, const char* text)
{
    const int count = comboBox->GetCount();
    for (int i = 0; i < count; ++i) {
        CString entry;
        comboBox->GetLBText(i, entry);
        if (entry == text)
            return i;
    }
    return CB_ERR;
}

int DialogFindWildcard(CComboBox* comboBox, const char* text)
{
    const int count = comboBox->GetCount();
    for (int i = 0; i < count; ++i) {
        CString entry;
        comboBox->GetLBText(i, entry);
        // The wanted text is the pattern and the entry the string it is tried on, so wildcards
        // count in the text and not in the entry.
        if (MatchPatternPrefix(text, entry.GetString(), 0))
            return i;
    }
    return CB_ERR;
}

// The entry found by the longest prefix of `text` (1 .. length - 1 characters), each prefix
// searched after the entry the previous one found; CB_ERR when the first finds nothing.
int DialogFindByPrefixes(CComboBox* comboBox, const CString& text)
{
    // CB_ERR is -1, so it means "nothing found" and also starts the first search at the top of the
    // list.
    int found = CB_ERR;
    for (int length = 1; length < text.GetLength(); ++length) {
        // FindString wraps round and tries the starting entry last, so an entry that still fits is
        // kept when no other does. With Alpha, Beta, Bern and the text "Berx", "B" finds Beta,
        // "Be" moves on to Bern, and "Ber" wraps round to Bern again.
        const int next = comboBox->FindString(found, text.Left(length).GetString());
        if (next == CB_ERR)
            break;
        found = next;
    }
    return found;
}

// The name of `path` with "*" and "?" cut from both ends.
CString DialogTrimWildcards(const CString& name)
{
    CString trimmed = name;
    // Trim takes a set of characters and works only at the ends: "*a*b?" becomes "a*b".
    trimmed.Trim("*?");
    return trimmed;
}

}  // namespace

void SelectComboBoxString(CComboBox* comboBox, const char* text)
{
    if (comboBox == nullptr || comboBox->GetSafeHwnd() == nullptr)
        return;
    const CString wanted(text != nullptr ? text : "");
    if (wanted.IsEmpty()) {
        comboBox->SetCurSel(0);
        return;
    }
    int found = DialogIsExtendedComboBox(comboBox) ? DialogFindExact(comboBox, wanted.GetString())
                                                   : comboBox->FindString(-1, wanted.GetString());
    // Each later search runs only when the ones before it found nothing, so a looser match cannot
    // displace a closer one.
    if (found == CB_ERR)
        found = DialogFindWildcard(comboBox, wanted.GetString());
    if (found == CB_ERR && wanted.GetLength() > 1)
        found = DialogFindByPrefixes(comboBox, wanted);
    comboBox->SetCurSel(found != CB_ERR ? found : 0);
}

// "Text files|*.txt|Everything" gives two pairs, the second being Everything with "*.*". The
// result contains zero characters, so its length must come from the string object and not from a C
// string function.
int BuildFileFilter(const char* description, std::string& filter)
{
    CStringList parts;
    SplitToList(description != nullptr ? description : "", '|', parts);
    filter.clear();
    int pairs = 0;
    POSITION position = parts.GetHeadPosition();
    while (position != nullptr) {
        const CString text = parts.GetNext(position);
        // GetNext has already moved position past the description, so null here means that no
        // pattern follows it.
        const CString pattern = position != nullptr ? parts.GetNext(position) : CString("*.*");
        filter.append(text.GetString());
        filter.push_back('\0');
        filter.append(pattern.GetString());
        filter.push_back('\0');
        ++pairs;
    }
    return pairs;
}

bool BrowseForFile(CString& path, CString& extension, const char* filterDescription, const char* title, BOOL open,
                   DWORD extraFlags, CWnd* parent)
{
    CString initialDirectory;
    // Stands as the default name when path is empty; otherwise it is replaced below by the trimmed
    // file name.
    CString fileName = path;
    if (!path.IsEmpty()) {
        const CZRPath given(path);
        initialDirectory = given.GetDirectory();
        fileName = DialogTrimWildcards(given.GetFileName());
    }
    // The dialog class takes its filter "|"-separated: the pairs of BuildFileFilter with "|" for
    // each '\0', closed by one more "|".
    std::string filter;
    BuildFileFilter(filterDescription, filter);
    for (char& c : filter) {
        if (c == '\0')
            c = '|';
    }
    // The last pair already ends in "|", so this makes the closing "||", as in "Text
    // files|*.txt||". An empty filter stays empty and is passed as null.
    if (!filter.empty())
        filter.push_back('|');
    CFileDialog dialog(open, extension.IsEmpty() ? nullptr : extension.GetString(), fileName.GetString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | extraFlags, filter.empty() ? nullptr : filter.c_str(),
                       parent);
    dialog.m_ofn.lpstrTitle = title;
    // The dialog gets bare pointers into initialDirectory, extension and title, so these strings
    // must stay unchanged until DoModal returns; extension is therefore written only afterwards.
    dialog.m_ofn.lpstrInitialDir = initialDirectory.IsEmpty() ? nullptr : initialDirectory.GetString();
    if (dialog.DoModal() != IDOK) {
        path = fileName;
        return false;
    }
    path = dialog.GetPathName();
    extension = dialog.GetFileExt();
    extension.MakeUpper();
    return true;
}

void UpdateMenuCommandUI(CMenu* menu, CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (menu == nullptr || menu->GetSafeHmenu() == nullptr || target == nullptr)
        return;
    // Read once for the whole walk, so update handlers must not add or remove entries of this menu
    // meanwhile.
    const UINT count = menu->GetMenuItemCount();
    for (UINT position = 0; position < count; ++position) {
        CCmdUI state;
        state.m_pMenu = menu;
        state.m_nIndex = position;
        state.m_nIndexMax = count;
        // For an entry that opens a submenu Windows returns -1 cast to UINT, not a command id;
        // m_pSubMenu marks such entries.
        state.m_nID = menu->GetMenuItemID(static_cast<int>(position));
        CMenu* subMenu = menu->GetSubMenu(static_cast<int>(position));
        state.m_pSubMenu = subMenu;
        state.DoUpdate(target, disableIfNoHandler);
        if (subMenu != nullptr)
            UpdateMenuCommandUI(subMenu, target, FALSE);
    }
}
