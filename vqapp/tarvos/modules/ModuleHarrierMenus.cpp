// The soft-key menus of the Harrier module: the table of its ten menus, the captions, the key
// events with the graph scroll repeat, and the enabling of keys by the pages.
#include "vqapp/tarvos/modules/ModuleHarrier.h"

#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/modules/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstring>

namespace {

constexpr int kL1 = 0x01000000;
constexpr int kL2 = 0x02000000;
constexpr int kL6 = 0x06000000;
constexpr int kOff = 0x10000000;
constexpr char kProgramTitle[] = "Korvel Cockpit";
constexpr int kRateConfiguringAddress = 100;

enum class Text { kText, kIcon, kAeText };

struct KeyRow {
    int menu;
    int key;
    int code;
    Text kind;
    const char* text;
};

using T = Text;
const KeyRow kKeys[] = {
    {0, 0, kL1 | 0x101B, T::kText, "START_SUPERVISION"}, {0, 1, kL6 | 2, T::kText, "VIEW"},
    {0, 2, kL1 | 0x1080, T::kText, "QUICK_MENU"},        {0, 3, kL2 | 8, T::kText, "ENVVIEW1"},
    {0, 4, 4, T::kText, "SPECIAL_FUNCTIONS"},            {0, 5, kL1 | 1, T::kText, "SETTINGS"},
    {1, 0, 0x1016, T::kIcon, "IDI_UP"},                  {1, 1, 0x1017, T::kIcon, "IDI_DOWN"},
    {1, 2, 0x1018, T::kIcon, "IDI_INC"},                 {1, 3, 0x1019, T::kIcon, "IDI_DEC"},
    {1, 4, 0x1162, T::kText, "QUICK_MENU"},              {1, 5, 0x101A, T::kText, "MENU_JUMP"},
    {1, 6, 0x1164, T::kText, "MENU_UNDO"},               {2, 0, 0x1029, T::kText, "ZOOM_PLUS"},
    {2, 1, 0x102A, T::kText, "ZOOM_MINUS"},              {2, 2, 0x102B, T::kIcon, "IDI_LEFT"},
    {2, 3, 0x102C, T::kIcon, "IDI_RIGHT"},               {2, 4, 0x1027, T::kText, "SHOW_GRID"},
    {2, 5, 0, T::kText, "MENU_BACK"},                    {3, 0, kL1 | 0x101B, T::kText, "START_AE"},
    {3, 1, 0x1087, T::kAeText, "QUICK_MENU"},            {3, 2, kOff | 0x108A, T::kText, "AUTO_ADJUST"},
    {3, 6, kOff | 0x108D, T::kText, "MENU_UNDO"},        {4, 1, kL1 | 3, T::kAeText, "AE_SETUP"},
    {4, 5, 0, T::kText, "MENU_BACK"},                    {6, 0, 0x107C, T::kIcon, "IDI_UP"},
    {6, 1, 0x107D, T::kIcon, "IDI_DOWN"},                {6, 2, 0x107E, T::kIcon, "IDI_INC"},
    {6, 3, 0x107F, T::kIcon, "IDI_DEC"},                 {6, 4, 0x1166, T::kText, "MENU_UNDO"},
    {6, 5, 0x1081, T::kText, "MENU_BACK"},               {7, 0, 0x1083, T::kIcon, "IDI_UP"},
    {7, 1, 0x1084, T::kIcon, "IDI_DOWN"},                {7, 2, 0x1085, T::kIcon, "IDI_INC"},
    {7, 3, 0x1086, T::kIcon, "IDI_DEC"},                 {7, 6, 0x1088, T::kText, "MENU_BACK"},
    {8, 0, 0x1130, T::kText, "EV_CREATE"},               {8, 1, 0x1131, T::kText, "EV_CORRECT"},
    {8, 2, 0x1132, T::kText, "EV_EDIT"},                 {8, 5, 0, T::kText, "MENU_BACK"},
};

const char* const kDataPages[] = {"harrier001.dll", "harrier002.dll", "harrier003.dll"};

}  // namespace

void CModuleHarrier::FillMenuTable()
{
    for (size_t menu = 0; menu < kMenuCount; ++menu) {
        for (size_t key = 0; key < kOwnedKeys; ++key)
            m_pMenuOwner[menu][key] = key < 6 || menu == 1 || menu == 3 || menu == 7 ? this : nullptr;
    }
    for (const KeyRow& row : kKeys) {
        m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
        if (row.kind == Text::kIcon)
            m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.text;
    }
}

void CModuleHarrier::UpdateMenuTexts()
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (!view->HasWindow())
            continue;
        view->m_pWnd->Invalidate(TRUE);
        view->m_pWnd->PostMessage(WM_LANGUAGECHANGED, 0, 0);
    }
    for (const KeyRow& row : kKeys) {
        CString& caption = m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)];
        if (row.kind == Text::kText)
            caption = GetText(row.text);
        else if (row.kind == Text::kAeText)
            caption = CString("AE ") + GetText(row.text);
    }
    m_strMenuCaption[1][4] = GetText((m_nMenuCode[1][4] & 0xFFFFFF) == 0x1163 ? "TOGGLE_TREE" : "QUICK_MENU");
    m_strMenuCaption[2][4] = GetText(GridShown() ? "HIDE_GRID" : "SHOW_GRID");
    const CString start = GetText(Running() ? "STOP_SUPERVISION" : "START_SUPERVISION");
    m_strMenuCaption[0][0] = start;
    m_strMenuCaption[3][0] = start;
}

void CModuleHarrier::SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners)
{
    if (menu < 0 || menu >= kMenuCount)
        return;
    m_nMenu = menu;
    GetMenu(codes, captions, owners);
}

void CModuleHarrier::OnEnableButtons(int flags, int variant)
{
    if (m_nMenu != 1 && m_nMenu != 3)
        return;
    if (m_nMenu == 3 && m_bLocked) {
        m_nLockSaved = static_cast<BYTE>(~flags & 0xFF);
        return;
    }
    for (int key = 0; key < 5; ++key)
        SetKeyBit(m_nMenu, key, key, kStateDisableBit, (flags >> key & 1) == 0);
    const int top = m_nMenuCode[1][4] & 0xFF000000;
    const size_t menu = static_cast<size_t>(m_nMenu);
    m_nMenuCode[menu][4] = top | (variant == 0 ? 0x1162 : 0x1163);
    m_strMenuCaption[menu][4] = GetText(variant == 0 ? "QUICK_MENU" : "TOGGLE_TREE");
    SetKeyBit(m_nMenu, 5, 5, kStateDisableBit, (flags >> 5 & 1) == 0);
}

void CModuleHarrier::OnEnableButtonsEx(int mask, int states)
{
    for (int key = 0; key < kOwnedKeys; ++key) {
        if ((mask >> key & 1) != 0)
            SetKeyBit(m_nMenu, key, key, kStateDisableBit, (states >> key & 1) == 0);
    }
}

CModuleView* CModuleHarrier::QuickMenuView() const
{
    for (const char* page : kDataPages) {
        if (CModuleView* view = FindView(page))
            return view;
    }
    return nullptr;
}

void CModuleHarrier::PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(message, wParam, lParam);
}

void CModuleHarrier::PostToDataPages(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const char* page : kDataPages)
        PostMessageToViews(message, wParam, lParam, page);
}

void CModuleHarrier::StopScroll()
{
    if (m_nRepeatDir != 0) {
        StopKeyRepeat();
        m_nRepeatDir = 0;
    }
}

void CModuleHarrier::OnKeyRepeat()
{
    PostMessageToViews(WM_GRAPHNAVIGATE, 32, m_nRepeatDir);
}

void CModuleHarrier::SelectOwnScreen(int page)
{
    if (CWnd* control = GetParent())
        control->SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(page), m_nAddress);
    m_bKeyUpHandled = 1;
}

void CModuleHarrier::ProcessEvent(short execState, int event, short softkeyState)
{
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    const bool final = softkeyState == execState;
    const bool pressed = softkeyState == 1;
    int menu = event >= 0 && event <= 9 ? event : -1;
    if (!ActOnEvent(event, final, pressed, menu) || !final || menu < 0 || menu >= kMenuCount)
        return;
    m_nMenu = menu;
    m_bKeyUpHandled = 1;
}

bool CModuleHarrier::ActOnEvent(int event, bool final, bool pressed, int& menu)
{
    const WPARAM action = pressed ? 2 : 3;
    const auto value = [&](LPARAM argument) { return pressed ? argument : 0; };
    const auto toView = [](CModuleView* view, UINT message, WPARAM wParam, LPARAM lParam) {
        if (view != nullptr && view->HasWindow())
            view->m_pWnd->PostMessage(message, wParam, lParam);
    };
    switch (event) {
    case 0x1018:
    case 0x1019:
        PostToActiveView(WM_MODULEACTION, action, value(event == 0x1018 ? 1 : 2));
        return false;
    case 0x107E:
    case 0x107F:
        toView(QuickMenuView(), WM_MODULEACTION, action, value(event == 0x107E ? 1 : 2));
        return false;
    case 0x1085:
    case 0x1086:
        toView(FindView("harrier_freq.dll"), WM_MODULEACTION, action, value(event == 0x1085 ? 1 : 2));
        return false;
    case 0x102B:
    case 0x102C:
        if (pressed) {
            m_nRepeatDir = event == 0x102B ? 33 : 34;
            StartKeyRepeat(m_nRepeatDir);
            PostMessageToViews(WM_GRAPHNAVIGATE, 32, m_nRepeatDir);
        } else {
            StopScroll();
        }
        return false;
    default:
        break;
    }
    if (!final)
        return true;
    switch (event) {
    case 1:
        SelectOwnScreen(100);
        break;
    case 3:
        if (::GetTransmitAddress() == kRateConfiguringAddress) {
            SelectOwnScreen(110);
        } else {
            ::MessageBox(nullptr, GetText("ADDRESS_ERRROR"), kProgramTitle, MB_OK | MB_ICONWARNING);
            menu = 0;
            m_bKeyUpHandled = 1;
        }
        break;
    case 0x1132:
        SelectOwnScreen(120);
        break;
    case 0x101B:
    case 0x101C: {
        Harrier::CModuleStateRequest request("CModuleHarrier");
        request.SetModuleState(event == 0x101B ? Harrier::CModuleStateRequest::eAEStarted
                                               : Harrier::CModuleStateRequest::eAEStopped);
        SetModuleState(request);
        if (event == 0x101B) {
            SetKeyBit(2, 4, 4, kStateDisableBit, true);
            PostMessageToViews(WM_SHOWGRID, 0, 0);
        } else if (!m_bLocked) {
            SetKeyBit(2, 4, 4, kStateDisableBit, false);
        }
        break;
    }
    case 0x1027:
        m_nMenuCode[2][4] = (m_nMenuCode[2][4] & 0xFF000000) | 0x1028;
        m_strMenuCaption[2][4] = GetText("HIDE_GRID");
        if (!Running())
            PostMessageToViews(WM_SHOWGRID, 1, 0);
        break;
    case 0x1028:
        m_nMenuCode[2][4] = (m_nMenuCode[2][4] & 0xFF000000) | 0x1027;
        m_strMenuCaption[2][4] = GetText("SHOW_GRID");
        PostMessageToViews(WM_SHOWGRID, 0, 0);
        break;
    case 0x1016:
        PostToActiveView(WM_MODULEACTION, 4, 2);
        break;
    case 0x1017:
        PostToActiveView(WM_MODULEACTION, 4, 1);
        break;
    case 0x1162:
        PostToActiveView(WM_MODULEACTION, 80, 0);
        break;
    case 0x1163:
        PostToActiveView(WM_MODULEACTION, 81, 0);
        break;
    case 0x101A:
        PostToActiveView(WM_MODULEACTION, 1, 0);
        break;
    case 0x1164:
        PostToActiveView(WM_MODULEACTION, 101, 0);
        break;
    case 0x1029:
        PostMessageToViews(WM_GRAPHNAVIGATE, 16, 17);
        break;
    case 0x102A:
        PostMessageToViews(WM_GRAPHNAVIGATE, 16, 18);
        break;
    case 0x1080:
        PostToDataPages(WM_MODULEACTION, 7, 3);
        menu = 6;
        break;
    case 0x107C:
    case 0x107D:
        PostToDataPages(WM_MODULEACTION, 4, event == 0x107C ? 2 : 1);
        break;
    case 0x1166:
        toView(QuickMenuView(), WM_MODULEACTION, 7, 6);
        break;
    case 0x1081:
        PostToDataPages(WM_MODULEACTION, 7, 4);
        menu = 0;
        break;
    case 0x1087:
        PostMessageToViews(WM_MODULEACTION, 7, 3, "harrier_freq.dll");
        menu = 7;
        break;
    case 0x108A:
        PostToActiveView(WM_MODULEACTION, 8, 7);
        break;
    case 0x108D:
        toView(FindView("harrier_freq.dll"), WM_MODULEACTION, 8, 6);
        break;
    case 0x1083:
    case 0x1084:
        PostMessageToViews(WM_MODULEACTION, 4, event == 0x1083 ? 2 : 1, "harrier_freq.dll");
        break;
    case 0x1088:
        PostMessageToViews(WM_MODULEACTION, 7, 4, "harrier_freq.dll");
        menu = 3;
        break;
    case 0x1130:
    case 0x1131:
        PostMessageToViews(WM_ENVELOPEACCEPT, 0, event == 0x1130 ? 0 : -1, "harrier002.dll");
        menu = 0;
        break;
    default:
        break;
    }
    return true;
}
