/*
 * Switches one frame between two children laid over the same area: the page chooser and the HMI
 * control's container. A page arrives either as view parameters or as the chooser's notification,
 * and both paths end in ShowActivePage. Soft keys travel in a loop: a change in the control
 * rebuilds the key list and the parent is posted the menu, while key presses come back through
 * onKeyDown and onKeyUp to the control. Language and access level go to the control first and then
 * prompt the chooser to refresh.
 */
#include "vqdlm/m_q5page/q5page/Q5Window.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cctype>
#include <string>

namespace {

constexpr int kContainerInset = 4;  // the HMI control and the chooser inside the frame
constexpr int kCreateInset = 3;     // the container's first place
constexpr LPARAM kNotifySoftkeysChanged = CVXSCtrlOcx::kNotifySoftkeysChanged;

}  // namespace

BEGIN_MESSAGE_MAP(CQ5Window, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_SETPAGEPARAM, OnSetViewParameter)
ON_MESSAGE(WM_SOFTKEYDOWN, OnSoftkeyDown)
ON_MESSAGE(WM_SOFTKEYUP, OnSoftkeyUp)
ON_MESSAGE(WM_PAGECHOSEN, OnPageChosen)
ON_MESSAGE(WM_HMINOTIFY, OnHmiNotify)
END_MESSAGE_MAP()

CQ5Window::CQ5Window() : m_axDialog(&m_vxsCtrl, WM_PAGECHOSEN) {}

CQ5Window::~CQ5Window()
{
    // The window must go while m_vxsCtrl and m_axDialog still exist, because OnDestroy uses both;
    // they are destroyed as soon as this body ends.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Folds the system levels into three: 0 and 1 give 0, 2 and 3 give 1, and any other value gives 2.
int CQ5Window::HmiAccessLevel(uintptr_t code)
{
    switch (AccessLevelOf(code)) {
    case 0:
    case 1:
        return 0;
    case 2:
    case 3:
        return 1;
    default:
        return 2;
    }
}

// Lower-cases the name and searches it for a fragment, so "Svenska" becomes "svenska", contains
// "venska" and gives "sv". An empty or unknown name gives "en".
CString CQ5Window::LanguageCode(const CString& languageName)
{
    std::string name = languageName.GetString();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // accented letters can have in a plain char.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char* part;
        const char* code;
    } kCodes[] = {{"deutsch", "de"},  {"english", "en"}, {"francais", "fr"},
                  {"italiano", "it"}, {"espa", "sp"},    {"venska", "sv"}};
    for (const auto& entry : kCodes) {
        if (name.find(entry.part) != std::string::npos)
            return entry.code;
    }
    return "en";
}

BOOL CQ5Window::PreCreateWindow(CREATESTRUCT& cs)
{
    // Lets dialog keyboard navigation, such as the Tab key, descend into the child windows.
    cs.dwExStyle |= WS_EX_CONTROLPARENT;
    return CPageWindow::PreCreateWindow(cs);
}

int CQ5Window::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    TakeFrameColors(m_BackgroundColor, m_ActiveColor);

    CRect client;
    GetClientRect(&client);
    client.DeflateRect(kCreateInset, kCreateInset);
    // The container is made before the chooser, which is built on it and reads its lists through
    // it. It stays hidden until there is a page to show. A failure is only logged, so later code
    // has to check the handle before using either child.
    BOOL bCheck =
        m_vxsCtrl.Create(WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT, client, this, kContainerId, WM_HMINOTIFY);
    LOG_ASSERT(PageFrame::CPageLibrary::LibraryLog(), bCheck, "m_vxsCtrl Create failed!");
    if (m_vxsCtrl.GetSafeHwnd() != nullptr)
        m_vxsCtrl.ShowWindow(SW_HIDE);

    bCheck = m_axDialog.Create(this);
    LOG_ASSERT(PageFrame::CPageLibrary::LibraryLog(), bCheck, "m_axDialog Create failed!");
    if (m_axDialog.GetSafeHwnd() != nullptr) {
        m_axDialog.MoveWindow(kContainerInset, kContainerInset, createStruct->cx - 2 * kContainerInset,
                              createStruct->cy - 2 * kContainerInset);
        m_axDialog.ShowWindow(SW_SHOW);
    }
    // Comes last because it needs both children: one takes the language, the other is told to
    // refresh.
    SyncLanguage();
    return 0;
}

void CQ5Window::OnDestroy()
{
    // The checks matter because the chooser's window is usually gone by now: it is destroyed once
    // a page has been chosen.
    if (m_vxsCtrl.GetSafeHwnd() != nullptr)
        m_vxsCtrl.DestroyWindow();
    if (m_axDialog.GetSafeHwnd() != nullptr)
        m_axDialog.DestroyWindow();
    CWnd::OnDestroy();
}

void CQ5Window::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The inset counts on both sides, so a client area of 390 x 260 leaves 382 x 252. Both
    // children are moved, even a hidden one, so that it has the right size when shown. Sizing can
    // also happen before they exist.
    const int width = cx - 2 * kContainerInset;
    const int height = cy - 2 * kContainerInset;
    if (m_axDialog.GetSafeHwnd() != nullptr)
        m_axDialog.MoveWindow(kContainerInset, kContainerInset, width, height);
    if (m_vxsCtrl.GetSafeHwnd() != nullptr)
        m_vxsCtrl.MoveWindow(kContainerInset, kContainerInset, width, height);
}

void CQ5Window::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_BackgroundColor);
    dc.SetBkMode(TRANSPARENT);
    PageFrame::DrawRaisedBorder(&dc, client, m_bSelected ? m_ActiveColor : m_BackgroundColor);
}

void CQ5Window::OnSetFocus(CWnd* /*oldWnd*/)
{
    if (m_axDialog.GetSafeHwnd() != nullptr)
        m_axDialog.SetFocus();
    else if (m_vxsCtrl.GetSafeHwnd() != nullptr)
        m_vxsCtrl.SetFocus();
}

// Posted rather than sent, so the chooser refreshes only after the current handler has returned.
void CQ5Window::PostToChooser(UINT message)
{
    if (m_axDialog.GetSafeHwnd() != nullptr)
        m_axDialog.PostMessage(message, 0, 0);
}

void CQ5Window::SyncLanguage()
{
    if (m_vxsCtrl.IsCreated())
        m_vxsCtrl.SetLanguage(LanguageCode(GetCurrentLanguage()));
    PostToChooser(WM_CONFIGWINDOW);
}

LRESULT CQ5Window::OnSelectView(WPARAM wParam, LPARAM /*lParam*/)
{
    const int selected = wParam != 0 ? 1 : 0;
    // The frame is redrawn at once in the new colour; m_bSelected keeps the state for later calls
    // of OnPaint.
    DrawSelectionFrameNow(selected ? m_ActiveColor : m_BackgroundColor);
    m_bSelected = selected;
    m_bActive = selected;
    if (selected)
        onMenuChanged();
    return 1;
}

LRESULT CQ5Window::OnAccessLevelChanged(WPARAM wParam, LPARAM /*lParam*/)
{
    // The level is kept even without a created control, because ShowActivePage hands it over with
    // the page. Until the first change it is -1, which makes the container use the control's own
    // level.
    m_nHmiLevel = HmiAccessLevel(wParam);
    if (m_vxsCtrl.IsCreated())
        m_vxsCtrl.SetAccessLevel(m_nHmiLevel);
    PostToChooser(WM_CONFIGWINDOW);
    return 0;
}

LRESULT CQ5Window::OnConfigWindow(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SyncLanguage();
    return 0;
}

LRESULT CQ5Window::OnDestroyPending(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

void CQ5Window::PlaceContainer()
{
    CRect client;
    GetClientRect(&client);
    m_vxsCtrl.MoveWindow(kContainerInset, kContainerInset, client.Width() - 2 * kContainerInset,
                         client.Height() - 2 * kContainerInset);
}

bool CQ5Window::ShowActivePage()
{
    if (m_vxsCtrl.GetSafeHwnd() != nullptr)
        m_vxsCtrl.ShowWindow(SW_SHOW);
    // The order here is instance, page, function, whereas QueryPageInfo takes instance, function,
    // page. All are int, so the compiler does not notice a swap.
    if (!m_vxsCtrl.SetActivePage(m_activePage.m_nInstID, m_activePage.m_nPageNr, m_activePage.m_nFuncID, m_nHmiLevel))
        return false;
    PlaceContainer();
    onMenuChanged();
    return true;
}

// Collects a page from separate messages: wParam 0 to 2 only store the instance, function and page
// number, and wParam 3 stores the type and then acts on the whole record. The type must therefore
// arrive last, which is the order in which OnPageChosen posts the values.
LRESULT CQ5Window::OnSetViewParameter(WPARAM wParam, LPARAM lParam)
{
    const int value = static_cast<int>(lParam);
    switch (wParam) {
    case 0:
        m_activePage.m_nInstID = value;
        break;
    case 1:
        m_activePage.m_nFuncID = value;
        break;
    case 2:
        m_activePage.m_nPageNr = value;
        break;
    case 3:
        m_activePage.m_nPageType = value;
        break;
    default:
        return 1;
    }
    if (wParam != 3)
        return 1;

    // Instances run from 1 to 6; anything else, such as 0 or 7, becomes -1 and leads to the
    // chooser branch.
    if (m_activePage.m_nInstID < 1 || m_activePage.m_nInstID > 6)
        m_activePage.m_nInstID = -1;
    if (m_activePage.m_nInstID > 0) {
        // The control's answer replaces the whole record, including the page type just received.
        if (m_vxsCtrl.IsCreated())
            m_activePage =
                m_vxsCtrl.QueryPageInfo(m_activePage.m_nInstID, m_activePage.m_nFuncID, m_activePage.m_nPageNr);
        if (m_axDialog.GetSafeHwnd() != nullptr) {
            m_axDialog.ShowWindow(SW_HIDE);
            m_axDialog.DestroyWindow();
        }
        ShowActivePage();
    } else {
        if (m_vxsCtrl.GetSafeHwnd() != nullptr)
            m_vxsCtrl.ShowWindow(SW_HIDE);
        if (m_axDialog.GetSafeHwnd() != nullptr)
            m_axDialog.ShowWindow(SW_SHOW);
    }
    return 1;
}

LRESULT CQ5Window::OnSoftkeyDown(WPARAM wParam, LPARAM /*lParam*/)
{
    softKeyDown(static_cast<int>(wParam));
    return 1;
}

LRESULT CQ5Window::OnSoftkeyUp(WPARAM wParam, LPARAM /*lParam*/)
{
    softKeyUp(static_cast<int>(wParam));
    return 1;
}

LRESULT CQ5Window::OnPageChosen(WPARAM wParam, LPARAM lParam)
{
    // Accepts only this window's own chooser with code 1, and only while there is a control to
    // show the page.
    if (wParam != reinterpret_cast<WPARAM>(&m_axDialog) || lParam != 1 || !m_vxsCtrl.IsCreated())
        return 0;
    m_activePage = m_axDialog.GetChosenPage();
    if (m_axDialog.GetSafeHwnd() != nullptr)
        m_axDialog.DestroyWindow();
    ShowActivePage();

    const int values[4] = {m_activePage.m_nInstID, m_activePage.m_nFuncID, m_activePage.m_nPageNr,
                           m_activePage.m_nPageType};
    // The save request is posted after the four values, and posted messages keep their order, so
    // the parent receives the complete page before it is asked to save.
    if (CWnd* parent = GetParent()) {
        for (int i = 0; i < 4; ++i)
            parent->PostMessage(WM_VIEWPARAM0 + static_cast<UINT>(i), reinterpret_cast<WPARAM>(this), values[i]);
        parent->PostMessage(WM_SAVEVIEWS, reinterpret_cast<WPARAM>(this), 0);
    }
    return 0;
}

// Builds the key list afresh from the control's button slots, skipping those not created. An
// unselected view updates its list silently; OnSelectView announces it when the view is selected.
void CQ5Window::RebuildMenu()
{
    resetSoftKeyList();
    for (int i = 0; i < CVXSCtrlOcx::kButtons; ++i) {
        const CVXSCtrlBtnInfo* button = m_vxsCtrl.CtrlBtnGet(i);
        if (button != nullptr && button->IsCreated())
            addSoftKey(button->m_nPosition, static_cast<uint32_t>(button->m_nEventId), button->m_strCaption,
                       button->m_bVisible, button->m_bEnabled);
    }
    m_bActive = m_bSelected;
    if (m_bSelected)
        onMenuChanged();
}

LRESULT CQ5Window::OnHmiNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    if (lParam == kNotifySoftkeysChanged)
        RebuildMenu();
    return 0;
}

// Both do nothing while the HMI control is not created (SoftkeyExecution checks it).
void CQ5Window::onKeyUp(uint32_t eventId)
{
    m_vxsCtrl.SoftkeyExecution(static_cast<int>(eventId), 0);
}

void CQ5Window::onKeyDown(uint32_t eventId)
{
    // The second argument is the key's direction: 1 for pressed, 0 for released as in onKeyUp.
    m_vxsCtrl.SoftkeyExecution(static_cast<int>(eventId), 1);
}

void CQ5Window::onMenuChanged()
{
    // The cast to CQ5Menu must stay: with two base classes that part lies at a different address
    // than the window object, and WPARAM carries no type that could correct the pointer later.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SETQ5MENU, reinterpret_cast<WPARAM>(static_cast<CQ5Menu*>(this)), 0);
}
