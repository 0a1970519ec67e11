// The add procedure of CDeviceModule: a double-click on the tile adds a view through the
// add-view wizard. What differs between the classes is a row of kAddViewRules.
#include "vqapp/tarvos/modules/base/DeviceModule.h"

#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>

namespace {

// How a class hands the wizard's settings to a new view.
enum class HandOver {
    DataPage,  // configuration word, colours (message and view), view text
    Balancer,  // view text, then the display word; no colours
    Gauging,   // view text after the configuration word 0; colours kept without a message
    Q5,        // the label page its alignment, other pages the four page parameters; colours; view text
    TextOnly,  // view text only
};

struct AddViewRule {
    int moduleType;
    bool refusesScreens200;  // the screens 200..299 take no view either
    bool lowerCase;          // the page's file name is lower-cased
    HandOver handOver;
    bool weighs;  // the page's weights count and the data rates are configured again
    bool repaintsControl;
};

// One rule a type, written by the build from vqlib/vqbas/module-types.txt (its field addView).
const AddViewRule kAddViewRules[] = {
#include "ModuleAddViewRules.inc"
};

const AddViewRule* FindRule(int moduleType)
{
    for (const AddViewRule& rule : kAddViewRules) {
        if (rule.moduleType == moduleType)
            return &rule;
    }
    return nullptr;
}

bool IsLabelPage(const CModuleView* view)
{
    return view->m_strDLLName.CompareNoCase("label.dll") == 0;
}

void SendConfigWord(CModuleView* view, int word)
{
    view->m_nParameter[0] = word;
    view->m_pWnd->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(word));
}

void SendViewText(CModuleView* view, const CString& text)
{
    view->m_strText[0] = text;
    view->m_pWnd->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
}

// Keeps up to four of the wizard's colours in view parameters 4..7.
void KeepColors(CModuleView* view, const CAddViewWizard& wizard)
{
    const int kept = std::clamp(wizard.m_nColorCount, 0, 4);
    for (int i = 0; i < kept; ++i)
        view->m_nParameter[4 + i] = static_cast<int>(wizard.m_colors[i]);
}

void SendColors(CModuleView* view, const CAddViewWizard& wizard)
{
    COLORREF colors[4];
    std::copy(std::begin(wizard.m_colors), std::end(wizard.m_colors), colors);
    view->m_pWnd->SendMessage(WM_SETCOLOR, static_cast<WPARAM>(wizard.m_nColorCount), reinterpret_cast<LPARAM>(colors));
    KeepColors(view, wizard);
}

}  // namespace

const char* CDeviceModule::WizardTypeName() const
{
    return GetModuleTypeFacts(m_nModuleType).pageListKey;
}

void CDeviceModule::OnLButtonDblClk(UINT flags, CPoint point)
{
    AddViewByWizard();
    CModule::OnLButtonDblClk(flags, point);
}

void CDeviceModule::AddViewByWizard()
{
    const AddViewRule* rule = FindRule(m_nModuleType);
    CTarvosControlInterface* controlInterface = GetControl();
    CWnd* control = m_hWnd != nullptr ? GetParent() : nullptr;
    if (rule == nullptr || controlInterface == nullptr || control == nullptr)
        return;
    const int accessLevel = controlInterface->GetValidAccessLevel();
    const bool ownScreen = m_nPage == 100 || m_nPage == 110 || m_nPage == 120;
    const bool screen200 = m_nPage >= 200 && m_nPage <= 299;
    if (ownScreen || (screen200 && rule->refusesScreens200) || accessLevel == 0)
        return;

    CAddViewWizard wizard;
    wizard.m_pParentWnd = control;
    wizard.SetModule(WizardTypeName(), m_strLabel);
    wizard.SetAccessLevel(accessLevel);
    if (wizard.DoModal() == IDCANCEL)
        return;

    CString library = wizard.m_strSelectedPage + ".dll";
    if (rule->lowerCase)
        library.MakeLower();
    auto* view = new CModuleView(&m_viewList);
    if (view->CreateView(library, m_nAddress, control) != 1) {
        if (m_viewList.Find(view) != nullptr)
            view->DeleteView();  // unregisters and destroys what was made
        else
            delete view;
        ::MessageBox(control->GetSafeHwnd(), GetText("VIEW_NOT_FOUND"), "Korvel Cockpit", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!FindFreePlace(view)) {
        view->DeleteView();
        ::MessageBox(control->GetSafeHwnd(), GetText("NO_SPACE_FOR_VIEW"), "Korvel Cockpit", MB_OK | MB_ICONWARNING);
        return;
    }
    if (GetModuleTypeFacts(m_nModuleType).cyclesViews) {
        if (CSystemConfiguration* list = ModuleList())
            list->DeselectModules();  // the new view starts the Q5 view cycle afresh
    }
    m_wndList.AddTail(view->m_pWnd);
    view->m_pWnd->ShowWindow(SW_SHOW);
    HandOverWizardResults(view, wizard);
    OnViewAdded(view);
    if (rule->weighs) {
        AddWeights(view, 1);
        if (CSystemConfiguration* list = ModuleList())
            list->ConfigModuleDataRates();
    }
    if (m_bSelected)
        SelectView(view);
    SaveViews();
    if (GetModuleTypeFacts(m_nModuleType).cyclesViews)
        PostModuleChanged();
    if (rule->repaintsControl)
        control->Invalidate(TRUE);
}

bool CDeviceModule::FindFreePlace(CModuleView* view) const
{
    const CSize screen = ControlClientSize();
    CRect client;
    view->m_pWnd->GetClientRect(&client);
    view->m_pWnd->ShowWindow(SW_HIDE);
    const int w = client.Width();
    const int h = client.Height();
    if (h + 30 >= screen.cy)
        return false;
    for (int y = 30; y + h < screen.cy; y += 20) {
        for (int x = 10; x + w < screen.cx; x += 20) {
            view->MoveTo(x, y);
            if (!IsAreaOccupied(view->GetWindowRect()))
                return true;
        }
    }
    return false;
}

void CDeviceModule::HandOverWizardResults(CModuleView* view, const CAddViewWizard& wizard)
{
    const AddViewRule* rule = FindRule(m_nModuleType);
    const bool label = IsLabelPage(view);
    switch (rule->handOver) {
    case HandOver::DataPage:
        SendViewText(view, wizard.m_strViewText);
        SendConfigWord(view, label ? wizard.m_nLabelAlignment : wizard.m_nConfigWord);
        SendColors(view, wizard);
        break;
    case HandOver::Balancer:
        SendViewText(view, wizard.m_strViewText);
        SendConfigWord(view, label ? wizard.m_nLabelAlignment : wizard.m_nDisplayWord);
        break;
    case HandOver::Gauging:
        SendConfigWord(view, label ? wizard.m_nLabelAlignment : 0);
        OnViewConfigured(view);
        KeepColors(view, wizard);
        SendViewText(view, wizard.m_strViewText);
        break;
    case HandOver::Q5:
        if (label) {
            SendConfigWord(view, wizard.m_nLabelAlignment);
        } else {
            const int words[] = {wizard.m_nPageID, wizard.m_nFuncID, wizard.m_nPart, wizard.m_nCycle};
            std::copy(std::begin(words), std::end(words), view->m_nParameter);
        }
        SendColors(view, wizard);
        SendViewText(view, wizard.m_strViewText);
        break;
    case HandOver::TextOnly:
        SendViewText(view, wizard.m_strViewText);
        break;
    }
}
