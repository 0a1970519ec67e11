/*
 * Ties the soft keys of a storage unit to the two pages that do its work. The constructor spreads
 * the key table over the menu codes and owners, adds the captions and only then creates the tile
 * and the views. ProcessEvent turns a key code into a message posted to the pages or into a new
 * menu number, and OnStateTelegram packs the reported state into the module's state fields.
 */
#include "vqapp/tarvos/modules/ModuleDA.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

constexpr UINT kWatchdogMs = 2500;
// OnStateTelegram reads up to slot byte 10, so eleven bytes are the least it can accept.
constexpr LPARAM kDaStateLength = 11;

const CDeviceModule::Traits kDaTraits = {ModuleType_DA,
                                         8,
                                         CModuleDA::kMenuCount,
                                         Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                         kWatchdogMs,
                                         0,
                                         0,
                                         nullptr,
                                         0,
                                         4};

struct DaKeyRow {
    int menu;
    int key;
    int code;
    const char* text;  // null: no caption
};

// A code equal to a menu number switches to that menu in ProcessEvent: 0x1 opens menu 1, whose key
// 5 carries 0x0 and leads back. 0x1000 has no case there, so those places do nothing.
const DaKeyRow kDaKeys[] = {
    {0, 0, 0x113B, "UPDATE_DATA"},    {0, 1, 0x1139, "DA_READ"},  {0, 2, 0x113A, "DA_WRITE"}, {0, 3, 0x1000, nullptr},
    {0, 4, 0x1, "SPECIAL_FUNCTIONS"}, {0, 5, 0x113C, "SETTINGS"}, {1, 0, 0x1000, nullptr},    {1, 1, 0x1000, nullptr},
    {1, 2, 0x1000, nullptr},          {1, 3, 0x1000, nullptr},    {1, 4, 0x1000, nullptr},    {1, 5, 0x0, "MENU_BACK"},
};

}  // namespace

CModuleDA::CModuleDA(CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(kDaTraits, address, name)
{
    for (const DaKeyRow& row : kDaKeys) {
        m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
        m_pMenuOwner[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = this;
    }
    UpdateMenuTexts();
    CreateTile(parent);
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

CModuleDA::~CModuleDA()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CModuleDA::PostToPages(UINT message, WPARAM wParam)
{
    for (const char* page : {"acqview1.dll", "acqview2.dll"}) {
        CModuleView* view = FindView(page);
        if (view != nullptr && view->HasWindow())
            view->m_pWnd->PostMessage(message, wParam, 0);
    }
}

void CModuleDA::ProcessEvent(short execState, int event, short softkeyState)
{
    // After a menu change, calls with softkeyState 0 are dropped until a non-zero state arrives.
    // Without this the same key stroke could also act on the key that the new menu has in that
    // place.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    if (softkeyState != execState)
        return;
    switch (event) {
    case 0x1139:
        PostToPages(WM_MODULEACTION, 96);
        break;
    case 0x113A:
        PostToPages(WM_MODULEACTION, 97);
        break;
    case 0x113B:
        PostToPages(WM_MODULEACTION, 64);
        break;
    case 0x113C:
        PostToPages(WM_MODULESETTINGS, 0);
        break;
    case 0:
    case 1:
        m_nMenu = event;
        m_bKeyUpHandled = 1;
        break;
    default:
        break;
    }
}

void CModuleDA::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    if (slot[Devlink::kMessageTelegramOffset] != ModuleTelegram::kModuleState || length < kDaStateLength)
        return;
    // Byte 7 is left out of the word: bytes 6, 8, 9 and 10 of 02, 01, 00, 00 give 0x00000102.
    m_nStateWord = slot[6] | slot[8] << 8 | slot[9] << 16 | slot[10] << 24;
    m_nModuleState = slot[6];
}

void CModuleDA::UpdateMenuTexts()
{
    TellViewsLanguageChanged();
    for (const DaKeyRow& row : kDaKeys) {
        m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] =
            row.text != nullptr ? GetText(row.text) : CString();
    }
}

bool CModuleDA::DropsOverlap(int previousPage, int page) const
{
    // False when coming from page 100 or going to page 0, whatever the other page is.
    return previousPage != 100 && page != 0;
}

void CModuleDA::RestoreView(CModuleView* view)
{
    // The configuration goes out before the colours, whose count depends on it. SendMessage
    // returns only once the window has handled the message, so each step is complete before the
    // next.
    const int config = view->m_nParameter[0];
    view->m_pWnd->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(config));
    SendViewColors(view, ColorCount(config));
    view->m_pWnd->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    if (m_bSelected)
        SelectView(view);
}
