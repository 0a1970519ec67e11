// The function menu of the user functions: paging and the keys of a page.
#include "vqapp/tarvos/FunctionMenu.h"

#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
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

constexpr int kUserFunctionFunctionKeys = 7;  // keys 0 to 6; key 7 belongs to the menu table
constexpr int kUserFunctionNames = 16;

// The level byte of a function's access index (1 operator, 2 expert, 3 administrator).
int UserFunctionLevel(int accessIndex)
{
    return accessIndex >= 1 && accessIndex <= 3 ? accessIndex << 24 : 0;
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

void CFunctionMenu::FirstPage(int functionCount)
{
    m_nFirstFunction = 0;
    m_nLastFunction = functionCount < 8 ? 6 : 5;
}

void CFunctionMenu::NextPage(int functionCount)
{
    m_nFirstFunction = m_nLastFunction + 1;
    m_nLastFunction = m_nFirstFunction + 5 < functionCount - 1 ? m_nFirstFunction + 4 : m_nFirstFunction + 5;
}

void CFunctionMenu::PreviousPage()
{
    m_nLastFunction = m_nFirstFunction - 1;
    m_nFirstFunction = m_nLastFunction == 5 ? 0 : m_nLastFunction - 4;
}

int CFunctionMenu::FunctionOfKey(int key) const
{
    return m_nFirstFunction + key - (m_nFirstFunction > 5 && key > 0 ? 1 : 0);
}

void CFunctionMenu::Build(CMenuTable& menus, const CSystemConfiguration& modules, int functionCount) const
{
    int key = 0;
    if (m_nFirstFunction > 0)
        menus.SetKey(kMenuFunctions, key++, kUserFunctionLeftArrow, CString(kUserFunctionLeftArrowIcon));
    for (int index = m_nFirstFunction; index <= m_nLastFunction && key < kUserFunctionFunctionKeys; ++index, ++key) {
        _MacroFN_ function{};
        if (!MDB_GetFunction(index, &function))
            break;
        const CString caption = UserFunctionCaption(function, index);
        int code = UserFunctionLevel(function.Option1) | (kUserFunctionFirstKey + key);
        const CModule* module = modules.FindModule(function.ModuleID);
        if (module == nullptr || module->m_nModuleType != static_cast<int>(function.ModuleType))
            code |= kSoftkeyDisabledBit;
        menus.SetKey(kMenuFunctions, key, code, caption);
    }
    if (key == kUserFunctionFunctionKeys - 1 && functionCount - m_nFirstFunction > kUserFunctionFunctionKeys - 1) {
        menus.SetKey(kMenuFunctions, key, kUserFunctionRightArrow, CString(kUserFunctionRightArrowIcon));
        return;
    }
    for (; key < kUserFunctionFunctionKeys; ++key)
        menus.SetKey(kMenuFunctions, key, kEmptySoftkey, CString());
}
