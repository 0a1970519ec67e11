// The user functions on the control's soft keys: the function menu (seven keys per page, arrows
// to page on), running a function (set switch, page, module selection) and the return from a
// module's page, which leads back to the function menu when a user function opened that page.
// The functions are records of the machine database; the one running is the control's
// user-function record, zero while none runs.
#include "vqapp/tarvos/TarvosCtrl.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"

#include <algorithm>
#include <cstring>

namespace {

// Key codes of the function menu (the event code is the low 24 bits).
constexpr int kUserFunctionRightArrow = 0x10BE;
constexpr int kUserFunctionLeftArrow = 0x10BF;
constexpr int kUserFunctionFirstKey = 0x10C0;  // function key k: 0x10C0 + k
constexpr char kUserFunctionRightArrowIcon[] = "IDI_RIGHTARROW";
constexpr char kUserFunctionLeftArrowIcon[] = "IDI_LEFTARROW";

// The user-function menu: its only key of its own is key 7 "IDI_BACK".
constexpr int kUserFunctionMenu = 10;
// The next menu after a module page was shown: outside the menus, so the keys stay as the page
// switch left them.
constexpr int kUserFunctionPageShown = 0x1000;
// Pages from here on are the selected module's own.
constexpr int kUserFunctionModulePages = 100;

constexpr int kUserFunctionFunctionKeys = 7;  // keys 0 to 6; key 7 belongs to the menu table
constexpr int kUserFunctionNames = 16;

// The level byte of a function's access index (1 operator, 2 expert, 3 administrator).
int UserFunctionLevel(int accessIndex)
{
    return accessIndex >= 1 && accessIndex <= 3 ? accessIndex << 24 : 0;
}

// The security number of an access level code, as page selection takes it: 1 operator,
// 2 expert, 3 administrator, 0 observer and both service levels.
LONG UserFunctionSecurity(int accessLevel)
{
    switch (accessLevel) {
    case 0x01000000: return 1;
    case 0x02000000: return 2;
    case 0x03000000: return 3;
    default: return 0;
    }
}

// The 16 name slots of a record (one per language index).
char* UserFunctionNameSlot(_MacroFN_& function, int slot)
{
    char* const names[kUserFunctionNames] = {
        function.Language1,  function.Language2,  function.Language3,  function.Language4,
        function.Language5,  function.Language6,  function.Language7,  function.Language8,
        function.Language9,  function.Language10, function.Language11, function.Language12,
        function.Language13, function.Language14, function.Language15, function.Language16};
    return names[slot];
}

CString UserFunctionName(_MacroFN_& function, int slot)
{
    const char* name = UserFunctionNameSlot(function, slot);
    return CString(name, static_cast<int>(strnlen(name, sizeof function.Language1)));
}

// The caption of a function key: the name in the current language; without one, the name of
// slot 1, else the first name there is, which is then written into the current language's slot
// and the function stored again at `position`, so that it keeps that name.
CString UserFunctionCaption(_MacroFN_& function, int position)
{
    const int current = GetCurrentLanguageIndex();
    const bool slotValid = current >= 0 && current < kUserFunctionNames;
    if (slotValid && !UserFunctionName(function, current).IsEmpty())
        return UserFunctionName(function, current);
    CString caption = UserFunctionName(function, 1);
    for (int slot = 0; caption.IsEmpty() && slot < kUserFunctionNames; ++slot)
        caption = UserFunctionName(function, slot);
    if (caption.IsEmpty() || !slotValid)
        return caption;
    char* target = UserFunctionNameSlot(function, current);
    const size_t length = std::min<size_t>(static_cast<size_t>(caption.GetLength()), sizeof function.Language1 - 1);
    std::memset(target, 0, sizeof function.Language1);
    std::memcpy(target, caption.GetString(), length);
    // A failed store leaves the name for the next showing; the key shows it all the same.
    MDB_AddFunction(position, &function);
    return caption;
}

}  // namespace

void CTarvosCtrl::BuildFunctionMenu(int functionCount)
{
    int key = 0;
    if (m_nFirstFunction > 0)
        m_softkeys.Menus().SetKey(kMenuFunctions, key++, kUserFunctionLeftArrow, CString(kUserFunctionLeftArrowIcon));
    for (int index = m_nFirstFunction; index <= m_nLastFunction && key < kUserFunctionFunctionKeys; ++index, ++key) {
        _MacroFN_ function{};
        if (!MDB_GetFunction(index, &function))
            break;
        const CString caption = UserFunctionCaption(function, index);
        int code = UserFunctionLevel(function.Option1) | (kUserFunctionFirstKey + key);
        const CModule* module = m_systemConfiguration.FindModule(function.ModuleID);
        if (module == nullptr || module->m_nModuleType != static_cast<int>(function.ModuleType))
            code |= kSoftkeyDisabledBit;
        m_softkeys.Menus().SetKey(kMenuFunctions, key, code, caption);
    }
    if (key == kUserFunctionFunctionKeys - 1 && functionCount - m_nFirstFunction > kUserFunctionFunctionKeys - 1) {
        m_softkeys.Menus().SetKey(kMenuFunctions, key, kUserFunctionRightArrow, CString(kUserFunctionRightArrowIcon));
        return;
    }
    for (; key < kUserFunctionFunctionKeys; ++key)
        m_softkeys.Menus().SetKey(kMenuFunctions, key, kEmptySoftkey, CString());
}

int CTarvosCtrl::RunFunctionKey(int key)
{
    // Behind the left arrow (on every page but the first) key k shows function first + k - 1.
    const int index = m_nFirstFunction + key - (m_nFirstFunction > 5 && key > 0 ? 1 : 0);
    _MacroFN_ function{};
    if (!MDB_GetFunction(index, &function))
        return kMenuFunctions;
    m_userFunction = function;
    return RunUserFunction();
}

int CTarvosCtrl::RunUserFunction()
{
    const int address = m_userFunction.ModuleID;
    if (m_userFunction.Set != 0)
        SwitchModuleSet(address, m_userFunction.Set & 0xFF);
    int next = kUserFunctionMenu;
    if (const int page = m_userFunction.PageID; page != 0) {
        const bool modulePage = page >= kUserFunctionModulePages;
        ShowDisplayLayer(page, modulePage ? address : 0, UserFunctionSecurity(m_nAccessLevel));
        if (modulePage)
            next = kUserFunctionPageShown;
    }
    SelectModule(address);
    if (next == kUserFunctionPageShown)
        return next;
    if (CModule* module = m_systemConfiguration.GetSelectedModule(); module != nullptr) {
        FillKeysFrom(*module);
        m_softkeys.EmptyKeys(6, 6);  // key 6 stays empty beside the menu's "IDI_BACK"
    } else {
        m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    }
    return kUserFunctionMenu;
}

int CTarvosCtrl::LeaveUserFunction()
{
    SelectModule(-1);
    if (m_userFunction.PageID >= 1 && m_userFunction.PageID < kUserFunctionModulePages)
        ShowDisplayLayer(m_nPreviousPage, 0, UserFunctionSecurity(m_nAccessLevel));
    m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    m_userFunction = _MacroFN_{};
    return kMenuFunctions;
}

int CTarvosCtrl::LeaveModulePage(CModule& module)
{
    const bool running = m_userFunction.ModuleType != 0;
    const bool namesModule = m_userFunction.ModuleID != 0;
    if (!running || (namesModule && m_userFunction.PageID < kUserFunctionModulePages)) {
        // The module's keys come back; keys 6 and 7 are the menu's.
        ReturnToPreviousPage();
        FillKeysFrom(module);
        m_softkeys.Owners()[6] = nullptr;
        m_softkeys.Owners()[7] = nullptr;
        return namesModule ? kUserFunctionMenu : kMenuModule;
    }
    // The function opened a module page: it ends here, back to the function menu.
    m_userFunction = _MacroFN_{};
    ReturnToPreviousPage();
    SelectModule(-1);
    m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    return kMenuFunctions;
}

void CTarvosCtrl::ReturnToPreviousPage()
{
    m_systemConfiguration.SelectPage(m_nPreviousPage);
    m_nCurrentPage = m_nPreviousPage;
}
