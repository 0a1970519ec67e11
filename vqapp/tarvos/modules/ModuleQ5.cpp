/*
 * Carries traffic between the page that owns the six soft keys and the rest of the program.
 * SetMenu copies the page's captions and enable states into menu 0, and GetMenu reads them out; in
 * the other direction ProcessEvent turns an event code back into a key number and posts it to the
 * views. Page parameters arrive through WindowProc, are kept in the view they belong to and are
 * replayed by RestoreView. Captions are empty after construction and after DeleteView, so the page
 * has to call SetMenu again once a view has been deleted.
 */
#include "vqapp/tarvos/modules/ModuleQ5.h"

#include "vqlib/vqbas/Q5Menu.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

constexpr int kQ5Keys = 6;

// No telegrams, no timer: the module is always online.
const CDeviceModule::Traits kQ5Traits = {ModuleType_Q5, 42, 1, 0, 0, 0, 0, nullptr, 0, 0};

}  // namespace

CQ5Module::CQ5Module(CWnd* parent, const CString& name) : CDeviceModule(kQ5Traits, kAddress, name)
{
    ResetMenu();
    m_bOnline = 1;
    CreateTile(parent);
}

CQ5Module::~CQ5Module()
{
    // The window goes while this object is still a CQ5Module, so messages sent during destruction
    // still pass through the WindowProc below.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CQ5Module::ResetMenu()
{
    // Key 0 gets 0x1166 and key 5 gets 0x116B. Places from key 6 on get the unused code and no
    // owner, so they raise no event for this module.
    for (size_t key = 0; key < kSoftkeyCount; ++key) {
        const bool own = key < kQ5Keys;
        m_nMenuCode[0][key] = own ? kFirstKeyCode + static_cast<int>(key) : kUnusedKey;
        m_strMenuCaption[0][key].Empty();
        m_pMenuOwner[0][key] = own ? this : nullptr;
    }
}

void CQ5Module::SetMenu(CQ5Menu* menu)
{
    if (menu == nullptr)
        return;
    for (int key = 0; key < kQ5Keys; ++key) {
        m_strMenuCaption[0][static_cast<size_t>(key)] = menu->getCaption(key);
        SetKeyBit(0, key, key, kStateDisableBit, menu->getIsEnabled(key) == 0);
    }
    PostModuleChanged();
}

void CQ5Module::GetMenu(int* codes, CString* captions, CModule** owners)
{
    for (size_t key = 0; key < kQ5Keys; ++key) {
        // While the label view is selected the keys look blank, but the stored menu is untouched
        // and the module stays their owner.
        codes[key] = m_bLabelViewSelected ? kUnusedKey : m_nMenuCode[0][key];
        captions[key] = m_bLabelViewSelected ? CString() : m_strMenuCaption[0][key];
        owners[key] = this;
    }
}

void CQ5Module::SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners)
{
    if (menu == 0)
        GetMenu(codes, captions, owners);
}

void CQ5Module::ProcessEvent(short /*execState*/, int event, short softkeyState)
{
    // The key number is the distance from the first code: event 0x1168 reaches the page as key 2.
    // A state other than 1 counts as a release.
    PostMessageToViews(softkeyState == 1 ? WM_SOFTKEYDOWN : WM_SOFTKEYUP, static_cast<WPARAM>(event - kFirstKeyCode),
                       0);
}

void CQ5Module::DeleteView(CModuleView* view, int save)
{
    CModule::DeleteView(view, save);
    ResetMenu();
    PostModuleChanged();
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
}

void CQ5Module::UpdateMenuTexts()
{
    SendMessageToViews(WM_CONFIGWINDOW, 0);
}

LRESULT CQ5Module::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_VIEWPARAM0 && message < WM_VIEWPARAM0 + 4) {
        // The page names itself by its window object or by its window handle.
        for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
            CModuleView* view = m_viewList.GetNext(pos);
            if (view->m_pWnd != nullptr && (reinterpret_cast<WPARAM>(view->m_pWnd) == wParam ||
                                            reinterpret_cast<WPARAM>(view->m_pWnd->GetSafeHwnd()) == wParam)) {
                // The message number gives the slot, 0 to 3, which keeps the index inside the
                // range tested above. An unknown page changes nothing, yet the message still
                // counts as handled.
                view->m_nParameter[message - WM_VIEWPARAM0] = static_cast<int>(lParam);
                break;
            }
        }
        return 1;
    }
    if (message == WM_SAVEVIEWS) {
        SaveViews();
        return 1;
    }
    return CDeviceModule::WindowProc(message, wParam, lParam);
}

bool CQ5Module::DropsOverlap(int previousPage, int page) const
{
    return previousPage != 100 && page != 0;
}

void CQ5Module::RestoreView(CModuleView* view)
{
    CWnd* page = view->m_pWnd;
    const CTarvosControlInterface* control = GetControl();
    page->SendMessage(WM_ACCESSLEVELCHANGED,
                      static_cast<WPARAM>(control != nullptr ? control->GetValidAccessLevel() : 0), 0);
    // The four parameters go to the page before WM_CONFIGWINDOW, so it has them when it configures
    // itself. The view must already have its window here.
    for (int i = 0; i < 4; ++i)
        page->SendMessage(WM_SETPAGEPARAM, static_cast<WPARAM>(i), static_cast<LPARAM>(view->m_nParameter[i]));
    page->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(view->m_nParameter[0]));
    SendViewColors(view, ColorCount(view->m_nParameter[0]));
    page->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    if (m_bSelected)
        SelectView(view);
}
