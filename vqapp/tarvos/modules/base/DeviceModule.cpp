/*
 * Drives the tile window of a detected device and keeps its connection state, menu table and views
 * in step. Telegrams arrive as window messages: keep-alive answers set a flag that the watchdog
 * timer tests and clears, and other telegrams go on to hooks a derived class overrides. The same
 * watchdog tick repeats the pending start-up query or, once the chain has ended, an unconfirmed
 * data-rate telegram. Placing a view adds its window to m_wndList and its weights to
 * m_nTotalWeight, and the removal paths undo both. After a view is deleted or a page is changed,
 * the module list is asked to configure the rates of the modules again.
 */
#include "vqapp/tarvos/modules/base/DeviceModule.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/pagehost/ViewPlaceBounds.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/AutoIncDecTimer.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>

namespace {

using Devlink::CDeliveredTelegram;

constexpr int kSelectionBarLines = 10;

// One value shared by all device modules. It is read when a timer is started, so a change does not
// alter the period of a timer that is already running.
int g_timerDivisor = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceModule, CModule)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
END_MESSAGE_MAP()

CDeviceModule::CDeviceModule(const Traits& traits, int address, const CString& name)
    : CModule(address, traits.moduleType, traits.deviceType, name), m_nMenuCode(static_cast<size_t>(traits.menuCount)),
      m_strMenuCaption(static_cast<size_t>(traits.menuCount)), m_pMenuOwner(static_cast<size_t>(traits.menuCount)),
      m_traits(traits)
{
    // With no owner entered, GetMenu copies nothing for a key. A class has to enter itself in
    // m_pMenuOwner for its keys to reach the control.
    for (int menu = 0; menu < traits.menuCount; ++menu) {
        m_nMenuCode[static_cast<size_t>(menu)].fill(kUnusedKey);
        m_pMenuOwner[static_cast<size_t>(menu)].fill(nullptr);
    }
}

CDeviceModule::~CDeviceModule()
{
    // By this point the derived part of the object is gone, so hooks called while the window goes
    // down resolve to the versions of this class, not to the overrides.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CDeviceModule::SetTimerDivisor(int divisor)
{
    // The lower bound keeps Scaled from dividing by zero, and keeps a negative divisor from
    // turning into a huge one when it is cast to UINT.
    g_timerDivisor = std::max(1, divisor);
}

int CDeviceModule::GetTimerDivisor()
{
    return g_timerDivisor;
}

UINT CDeviceModule::Scaled(UINT periodMs) const
{
    // Integer division could give 0 for a short period, hence the lower bound: 5000 ms with
    // divisor 100 gives 50 ms, while 50 ms with divisor 100 gives 1 ms.
    return std::max(1u, periodMs / static_cast<UINT>(g_timerDivisor));
}

BOOL CDeviceModule::CreateTile(CWnd* parent)
{
    return Create(nullptr, "", WS_CHILD, CRect(0, 0, 65, 19), parent, 1, nullptr);
}

CSystemConfiguration* CDeviceModule::ModuleList() const
{
    // The result is null while the module has no control, so callers test it before use.
    CTarvosControlInterface* control = GetControl();
    return control != nullptr ? control->GetModuleList() : nullptr;
}

// The message is posted, so the caller finishes its changes before the control reacts. The module
// pointer travels in wParam and has to be valid still when the control takes the message from its
// queue.
void CDeviceModule::PostModuleChanged()
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return;
    if (CWnd* control = GetParent())
        control->PostMessage(WM_MODULECHANGED, reinterpret_cast<WPARAM>(this), 0);
}

// --- Menus ---------------------------------------------------------------------------------------

void CDeviceModule::GetMenu(int* codes, CString* captions, CModule** owners)
{
    if (m_nMenu < 0 || m_nMenu >= GetMenuCount())
        return;
    const auto menu = static_cast<size_t>(m_nMenu);
    // Entries of keys this module does not own are left as the caller passed them, so several
    // modules can fill the same arrays in turn. The arrays need room for at least kOwnedKeys
    // entries.
    for (size_t key = 0; key < kOwnedKeys; ++key) {
        if (m_pMenuOwner[menu][key] != this)
            continue;
        codes[key] = m_nMenuCode[menu][key];
        captions[key] = m_strMenuCaption[menu][key];
        owners[key] = this;
    }
}

void CDeviceModule::SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners)
{
    // An index outside the table leaves both the current menu and the caller's arrays unchanged.
    if (menu < 0 || menu >= GetMenuCount())
        return;
    m_nMenu = menu;
    GetMenu(codes, captions, owners);
}

void CDeviceModule::TellViewsLanguageChanged()
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (!view->HasWindow())
            continue;
        view->m_pWnd->Invalidate(TRUE);
        view->m_pWnd->PostMessage(WM_LANGUAGECHANGED, 0, 0);
    }
}

bool CDeviceModule::SetKeyBit(int menu, int first, int last, int bit, bool set)
{
    if (menu < 0 || menu >= GetMenuCount())
        return false;
    bool changed = false;
    for (int key = std::max(first, 0); key <= std::min(last, kSoftkeyCount - 1); ++key) {
        int& code = m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)];
        // Only the given bit is touched, so the two disable bits can be set and cleared
        // independently. An unused key 0x00001000 becomes 0x08001000 with kPageDisableBit set, and
        // returns to 0x00001000 when it is cleared.
        const int updated = set ? (code | bit) : (code & ~bit);
        changed = changed || updated != code;
        code = updated;
    }
    return changed;
}

bool CDeviceModule::SetKeyBitInMenus(int firstMenu, int lastMenu, int first, int last, int bit, bool set)
{
    // One pass over the code words, without a branch per key: a state telegram runs it over
    // every menu.
    if (last < 0 || first >= kSoftkeyCount || last < first)
        return false;
    // The test above has ruled out a negative last key, so both clamped values can be cast to
    // size_t. Without it, a last key of -1 would become a huge index.
    const size_t firstKey = static_cast<size_t>(std::max(first, 0));
    const size_t lastKey = static_cast<size_t>(std::min(last, kSoftkeyCount - 1));
    // Setting uses keep = all ones and add = bit; clearing uses keep = all ones but the bit and
    // add = 0. One expression in the loop then serves both cases.
    const int keep = set ? ~0 : ~bit;
    const int add = set ? bit : 0;
    int differs = 0;
    for (int menu = std::max(firstMenu, 0); menu <= std::min(lastMenu, GetMenuCount() - 1); ++menu) {
        auto& codes = m_nMenuCode[static_cast<size_t>(menu)];
        for (size_t key = firstKey; key <= lastKey; ++key) {
            const int updated = (codes[key] & keep) | add;
            // The exclusive or is nonzero exactly when the code word changes, and the or gathers
            // this over all keys, so the result at the end is true if at least one key changed.
            differs |= updated ^ codes[key];
            codes[key] = updated;
        }
    }
    return differs != 0;
}

bool CDeviceModule::SetKey(int menu, int key, int code, const CString& caption)
{
    if (menu < 0 || menu >= GetMenuCount() || key < 0 || key >= kSoftkeyCount)
        return false;
    int& oldCode = m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)];
    CString& oldCaption = m_strMenuCaption[static_cast<size_t>(menu)][static_cast<size_t>(key)];
    // Compared before the old values are overwritten, so a caller can skip telling the control
    // when nothing is different.
    const bool changed = oldCode != code || oldCaption != caption;
    oldCode = code;
    oldCaption = caption;
    return changed;
}

// --- Window and telegrams ------------------------------------------------------------------------

int CDeviceModule::OnCreate(LPCREATESTRUCT create)
{
    if (CModule::OnCreate(create) == -1)
        return -1;
    // Registration comes before the first requests, so that the window is already entered for the
    // module's telegrams when the answers arrive.
    if (m_traits.notifyMask != 0)
        ::Notify(m_hWnd, m_traits.notifyMask, m_nAddress);
    if (m_traits.watchdogMs != 0)
        SetTimer(kWatchdogTimer, Scaled(m_traits.watchdogMs));
    // The module counts as online from the start, but m_bAlive is not set here. A first watchdog
    // tick that still finds it 0 takes the module offline.
    m_bOnline = 1;
    SendFirstRequests();
    return 0;
}

LRESULT CDeviceModule::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        // The online flag is set before OnBackOnline, so the hook already sees the new state. The
        // identification request goes out before OnBackOnlineAsked, so a chain restarted there
        // follows it.
        if (!m_bOnline) {
            m_bOnline = 1;
            OnBackOnline();
            Invalidate(FALSE);
            const BYTE data[] = {ModuleTelegram::kIdentification};
            ::SendData(ModuleTelegram::kConfiguration, m_nAddress, data, 1);
            OnBackOnlineAsked();
        }
        // Set for a keep-alive in either state. Other state telegrams do not count as a sign of
        // life for the watchdog.
        m_bAlive = 1;
    } else if (telegram.Length() > CDeliveredTelegram::kFrameType) {
        // The block belongs to the delivered telegram and is given up when this handler ends, so a
        // hook has to copy what it wants to keep.
        OnStateTelegram(telegram.Block(), telegram.Length());
    }
    return 1;
}

LRESULT CDeviceModule::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() > CDeliveredTelegram::kFrameType)
        OnSetTelegram(telegram.Block(), telegram.Length());
    return 1;
}

void CDeviceModule::OnStateTelegram(const BYTE* /*slot*/, LPARAM /*length*/) {}

void CDeviceModule::OnTimer(UINT_PTR id)
{
    // The watchdog identifier is tested first, so a class has to choose a repeatTimer other than
    // kWatchdogTimer or its held key would not repeat.
    if (id == kWatchdogTimer) {
        OnWatchdog();
        return;
    }
    if (m_traits.repeatTimer != 0 && id == m_traits.repeatTimer) {
        OnRepeatTimer();
        return;
    }
    Base::CTimer::NotifyWndTimer(id);
}

void CDeviceModule::OnRepeatTimer()
{
    // Only while the program's window is in front: a key held while another program took the
    // focus never sees its release.
    if (Base::CAutoIncDecTimer::IsCockpitInBackground()) {
        StopKeyRepeat();
        return;
    }
    OnKeyRepeat();
}

// Each tick judges the period since the tick before. If the last keep-alive comes shortly after
// tick 1, tick 2 finds the flag set and clears it, and tick 3 finds 0 and goes offline: the
// silence lasts between one and two periods.
void CDeviceModule::OnWatchdog()
{
    if (!m_bAlive && m_bOnline) {
        SendMessageToViews(WM_MODULEOFFLINE, 0);
        m_bOnline = 0;
        OnWentOffline();
        Invalidate(FALSE);
    }
    // The pending query is repeated whether the module is online or not, until its answer moves
    // the chain on through AdvanceChain.
    if (!ChainDone())
        SendChainStep(m_nConfigStep);
    else
        OnChainDoneTick();
    m_bAlive = 0;
}

void CDeviceModule::OnChainDoneTick()
{
    // An override that does not call this version has to see to the decay itself, or the attempts
    // add up until GuardRateConfiguration gives up. The repeat below is sent directly and is not
    // counted as an attempt.
    DecayRateAttempts();
    if (m_bRateUnconfirmed && !m_byRateTelegram.empty())
        ::SendData(ModuleTelegram::kConfiguration, m_nAddress, m_byRateTelegram.data(),
                   static_cast<int>(m_byRateTelegram.size()));
}

void CDeviceModule::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawBackground(&dc, client, m_bOnline ? m_clrOnline : m_clrOffline);
    if (m_bSelected) {
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&black);
        for (int i = 0; i < kSelectionBarLines; ++i) {
            dc.MoveTo(i, i + 1);
            dc.LineTo(i, client.bottom - i);
            dc.MoveTo(client.right - i - 1, i + 1);
            dc.LineTo(client.right - i - 1, client.bottom - i);
        }
        // The pen must be out of the device context before it is destroyed at the end of this
        // block.
        dc.SelectObject(oldPen);
    }
    CFont* oldFont = dc.SelectObject(&m_fontTile);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 2, m_strLabel);
    dc.SelectObject(oldFont);
}

// --- The start-up chain and the data rates -------------------------------------------------------

void CDeviceModule::SendChainStep(int step)
{
    // AdvanceChain also calls this with the step after the last one; the range test then makes it
    // send nothing.
    if (step < 0 || static_cast<size_t>(step) >= m_traits.chainLength || m_traits.chain == nullptr)
        return;
    const QueryStep& query = m_traits.chain[step];
    ::SendData(query.command, m_nAddress, &query.data, 1);
}

void CDeviceModule::AdvanceChain(int step)
{
    // Because the watchdog repeats queries, an answer may come twice. With the chain at step 2, a
    // second answer to step 1 is ignored, while the answer to step 2 moves on to step 3.
    if (m_nConfigStep != step)
        return;
    ++m_nConfigStep;
    SendChainStep(m_nConfigStep);
}

void CDeviceModule::GuardRateConfiguration(bool ready)
{
    if (m_bRateDisabled || !ready)
        return;
    // Attempts decay by one per tick of OnChainDoneTick, so the limit is reached only when
    // configurations follow each other faster than that. After five undecayed sends, the next
    // ready call gives up.
    if (m_nRateSends < kMaxRateSends) {
        if (ConfigModuleDataRate(0) == 1)
            ++m_nRateSends;
        return;
    }
    // Once set, this flag makes the test at the top return, which keeps the conflict message from
    // being posted again.
    m_bRateDisabled = 1;
    if (m_hWnd != nullptr) {
        if (CWnd* control = GetParent())
            control->PostMessage(WM_ADDRESSCONFLICT, 0, 0);
    }
}

void CDeviceModule::DecayRateAttempts()
{
    if (m_nRateSends > 0)
        --m_nRateSends;
}

void CDeviceModule::SendRateTelegram(const std::vector<BYTE>& data)
{
    // The copy is kept because OnChainDoneTick sends it again while m_bRateUnconfirmed is set.
    m_byRateTelegram = data;
    m_bRateUnconfirmed = 1;
    ::SendData(ModuleTelegram::kConfiguration, m_nAddress, m_byRateTelegram.data(),
               static_cast<int>(m_byRateTelegram.size()));
}

// --- Held keys -----------------------------------------------------------------------------------

void CDeviceModule::StartKeyRepeat(int heldKey)
{
    m_nHeldKey = heldKey;
    // Starting a timer that is already running under this identifier replaces it, so a new held
    // key begins with a full period.
    if (m_hWnd != nullptr && m_traits.repeatTimer != 0)
        SetTimer(m_traits.repeatTimer, Scaled(m_traits.repeatMs));
}

void CDeviceModule::StopKeyRepeat()
{
    // Only the timer stops; m_nHeldKey keeps its value.
    if (m_hWnd != nullptr && m_traits.repeatTimer != 0)
        KillTimer(m_traits.repeatTimer);
}

// --- Views ---------------------------------------------------------------------------------------

void CDeviceModule::DeleteView(CModuleView* view, int save)
{
    if (view != nullptr) {
        // Weights are taken back only for a view whose window is listed, since listing and
        // counting happen together. This must come before the base deletes the view, because the
        // weights are looked up by its page name.
        if (view->m_pWnd != nullptr && m_wndList.Find(view->m_pWnd) != nullptr)
            AddWeights(view, -1);
    } else {
        m_nTotalWeight = 1;
    }
    CModule::DeleteView(view, save);
    OnViewDeleted();
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
}

CModuleView* CDeviceModule::BuildFullPage(const char* dll)
{
    CModuleView* view = CreatePlacedView(dll, m_nAddress);
    if (view == nullptr)
        return nullptr;
    const CSize size = ControlClientSize();
    // The right and bottom edges are coordinates, not sizes: a client area of 800 x 600 gives a
    // page from (10, 30) to (790, 590), which is 780 x 560.
    view->MoveToRect(CRect(10, 30, size.cx - 10, size.cy - 10));
    m_pActiveView = view->m_pWnd;
    SelectView(view);
    view->m_pWnd->SendMessage(WM_SHOWGRID, 0, 0);
    return view;
}

std::array<int, 4> CDeviceModule::ViewWeightMaxima() const
{
    // The maximum is taken per stream, not per view: weights 1, 4, 0, 2 and 3, 1, 0, 2 give 3, 4,
    // 0, 2. Views whose page has no weights are passed over.
    std::array<int, 4> maxima{};
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        const CModuleView* view = m_viewList.GetNext(pos);
        if (const int* weights = GetViewDataRateWeights(view->m_strDLLName)) {
            for (size_t stream = 0; stream < maxima.size(); ++stream)
                maxima[stream] = std::max(maxima[stream], weights[stream]);
        }
    }
    return maxima;
}

void CDeviceModule::AddWeights(const CModuleView* view, int sign) const
{
    const int* weights = GetViewDataRateWeights(view->m_strDLLName);
    if (weights == nullptr)
        return;
    // With rateWeights 3, weights 2, 1, 1, 5 count as 4. The same limit applies when adding and
    // subtracting, so a view takes back exactly what it brought.
    for (int i = 0; i < std::min(m_traits.rateWeights, 4); ++i)
        m_nTotalWeight += sign * weights[i];
}

void CDeviceModule::RemoveAllViews()
{
    // The head is fetched anew each time because the view removes itself from the list. The loop
    // ends only if DeleteView really takes it out. Rates are not configured here; SelectPage does
    // that afterwards.
    while (!m_viewList.IsEmpty()) {
        CModuleView* view = m_viewList.GetHead();
        if (view->m_pWnd != nullptr) {
            ::Notify(view->m_pWnd->GetSafeHwnd(), 0, -1);
            if (POSITION pos = m_wndList.Find(view->m_pWnd))
                m_wndList.RemoveAt(pos);
        }
        // Done while the view still exists, since its page name is needed for the lookup.
        AddWeights(view, -1);
        view->DeleteView();  // leaves the list and deletes itself
    }
    ForgetUnplacedRecords();
    // Both the active view and the cursor would otherwise refer to views that are gone.
    m_pActiveView = nullptr;
    m_posViewCursor = nullptr;
}

CModuleView* CDeviceModule::CreatePlacedView(const char* dllName, int address, bool withInit, LPARAM initWord)
{
    CWnd* control = m_hWnd != nullptr ? GetParent() : nullptr;
    if (control == nullptr)
        return nullptr;
    auto* view = new CModuleView(&m_viewList);
    const int created = withInit ? view->CreateViewWithParameter(dllName, address, control, initWord)
                                 : view->CreateView(dllName, address, control);
    if (created != 1) {
        // A view that has entered m_viewList removes and deletes itself through DeleteView; one
        // that has not must be deleted directly. Doing both would free it twice.
        if (m_viewList.Find(view) != nullptr)
            view->DeleteView();
        else
            delete view;
        return nullptr;
    }
    // Listing the window and adding the weights belong together: DeleteView uses the list entry to
    // decide whether there are weights to subtract.
    m_wndList.AddTail(view->m_pWnd);
    AddWeights(view, 1);
    return view;
}

void CDeviceModule::SelectView(CModuleView* view)
{
    if (view != nullptr && view->HasWindow())
        view->m_pWnd->SendMessage(WM_SELECTVIEW, 1, 0);
}

CSize CDeviceModule::ControlClientSize() const
{
    CRect client;
    if (m_hWnd != nullptr) {
        if (CWnd* control = GetParent())
            control->GetClientRect(&client);
    }
    return CSize(client.Width(), client.Height());
}

void CDeviceModule::PlaceFullScreen(CModuleView* view) const
{
    const CSize size = ControlClientSize();
    // The same rectangle as in BuildFullPage, written as origin plus size: for 800 x 600 the
    // corners are (10, 30) and (790, 590).
    view->MoveToRect(CRect(10, 30, 10 + size.cx - 20, 30 + size.cy - 40));
}

void CDeviceModule::SelectPage(int page, int save)
{
    // Saving has to come first, because RemoveAllViews empties the list, and m_nPage still names
    // the screen being left. A page that is not a free screen ends with no views here, but the
    // rates are still configured again.
    if (save)
        SaveViews();
    const int previous = m_nPage;
    RemoveAllViews();
    if (page >= 0 && page <= kLastFreeScreen)
        LoadFreeScreenViews(page, previous);
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
    m_nPage = page;
}

void CDeviceModule::LoadFreeScreenViews(int page, int previousPage)
{
    if (page < 0 || page > kLastFreeScreen)
        return;
    CWnd* control = m_hWnd != nullptr ? GetParent() : nullptr;
    if (control == nullptr)
        return;
    _DLLView_ record{};
    const SIZE screen = ViewScreenSize();
    // Records hold positions on the unscrolled screen. With the control scrolled down by 120, a
    // view recorded at y 200 has to stand at y 80 of the client area.
    const CPoint scrolled(control->GetScrollPos(SB_HORZ), control->GetScrollPos(SB_VERT));
    // The call takes no row number, so the loop relies on it to deliver the next row each time and
    // a nonzero result at the end. The order counts every row, including those not shown, and so
    // stays the row's position among the records.
    for (int order = 0; MDB_GetView(page, m_nAddress, static_cast<_ModuleType_>(m_nModuleType), &record) == 0;
         ++order) {
        // What the row holds is kept: a screen too small for the row is no change of the screen.
        const _DLLView_ stored = record;
        if (BoundViewPlace(record, screen)) {
            LOG_MSG(::Tarvos::g_pLogTarvos, TARVOS_METHOD_LEVEL("CDeviceModule::LoadFreeScreenViews", 0x2u, "Warning"),
                    "View %s of screen %d (module %d): place %d,%d size %d x %d bounded to %d,%d size %d x %d "
                    "(screen %d x %d)",
                    record.DLLName, page, m_nAddress, stored.PosX, stored.PosY, stored.SizeX, stored.SizeY, record.PosX,
                    record.PosY, record.SizeX, record.SizeY, static_cast<int>(screen.cx), static_cast<int>(screen.cy));
        }
        auto* view = new CModuleView(&m_viewList);
        if (view->CreateView(record.DLLName, m_nAddress, control) != 1) {
            if (m_viewList.Find(view) != nullptr)
                view->DeleteView();
            else
                delete view;
            // The row as read is kept, not the bounded copy, so the recorded place survives
            // although the view is not on screen.
            KeepUnplacedRecord(order, stored);
            continue;
        }
        // A size of -1 leaves the page its own size and only shifts it. Otherwise position and
        // size become corners: 40, 60 with 200 x 100 gives (40, 60) to (240, 160).
        if (record.SizeX == -1 || record.SizeY == -1)
            view->MoveBy(record.PosX, record.PosY);
        else
            view->MoveToRect(CRect(record.PosX, record.PosY, record.PosX + record.SizeX, record.PosY + record.SizeY));
        // On a screen scrolled to bring its views into sight, the view takes its place in it.
        if (scrolled != CPoint(0, 0))
            view->MoveBy(-scrolled.x, -scrolled.y);
        // Tested before the view is listed and counted, so a dropped view leaves no window entry
        // and no weights to take back.
        if (DropsOverlap(previousPage, page) && IsAreaOccupied(view->GetWindowRect())) {
            view->DeleteView();
            LOG_MSG(::Tarvos::g_pLogTarvos, TARVOS_METHOD_LEVEL("CDeviceModule::LoadFreeScreenViews", 0x2u, "Warning"),
                    "View %s of screen %d (module %d) not shown: its place %d,%d is taken; its record is kept",
                    stored.DLLName, page, m_nAddress, record.PosX, record.PosY);
            KeepUnplacedRecord(order, stored);
            continue;
        }
        m_wndList.AddTail(view->m_pWnd);
        AddWeights(view, 1);
        const int numbers[] = {record.Config1, record.Config2, record.Config3, record.Config4, record.Color1,
                               record.Color2,  record.Color3,  record.Color4,  record.Color5,  record.Color6};
        // The order fixes the meaning of the indexes: Config1 lands in parameter 0, which
        // RestoreView sends, and Color1 to Color4 in parameters 4 to 7, which SendViewColors
        // reads.
        std::copy(std::begin(numbers), std::end(numbers), view->m_nParameter);
        const char* labels[] = {record.Label1, record.Label2, record.Label3, record.Label4};
        for (int i = 0; i < 4; ++i)
            view->m_strText[i] = labels[i];
        RestoreView(view);
        // The shown place is taken after RestoreView, so a move or resize made while the page
        // handles those messages is included. Beside it stands the place from the row, before
        // bounding.
        view->m_recordPlace.emplace(order, ViewPlace{stored.PosX, stored.PosY, stored.SizeX, stored.SizeY},
                                    ShownPlace(*view));
    }
}

bool CDeviceModule::DropsOverlap(int previousPage, int page) const
{
    // From screen 3 to 5 an overlapping view is dropped; from 0 to 5 or from 3 to 0 it stays.
    return previousPage != 0 && previousPage != 100 && previousPage != 110 && page != 0;
}

void CDeviceModule::RestoreView(CModuleView* view)
{
    // Passes the address of the first text of the view's array. The message is sent, not posted,
    // so it is handled before the configuration word follows.
    view->m_pWnd->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    view->m_pWnd->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(view->m_nParameter[0]));
    if (m_bSelected)
        SelectView(view);
}

void CDeviceModule::SendViewColors(CModuleView* view, int count)
{
    if (view == nullptr || !view->HasWindow())
        return;
    // Four colours are filled in whatever the count is. The array lives on the stack, so the
    // message has to be sent and not posted.
    COLORREF colors[4];
    for (int i = 0; i < 4; ++i)
        colors[i] = static_cast<COLORREF>(view->m_nParameter[4 + i]);
    view->m_pWnd->SendMessage(WM_SETCOLOR, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(colors));
}

int CDeviceModule::ColorCount(int configWord)
{
    int count = 0;
    // The result lies between 0 and 3. For 0x0500, bits 8 and 10 are set and the count is 2.
    for (int bit = 8; bit <= 10; ++bit)
        count += (configWord >> bit) & 1;
    return count;
}
