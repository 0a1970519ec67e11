/*
 * Turns the telegrams delivered for one module into calls on the page's hooks and keeps the page
 * either online or offline. OnInitWindow stores the module address and registers; after that a
 * state, data or vector telegram reaching an offline page calls SetOffline(false), which rewinds
 * the start-up chain to step 0 and starts its timer. OnModuleSet takes the chain through the
 * configuration and the three sets, but step 0 has to be advanced by the page itself from
 * OnTelegram. OnTimer serves two timers, one asking again for the pending answer, the other
 * repeating a held quick-menu step. m_online decides which picture OnPaint draws.
 */
#include "vqdlm/pageframe/emitgraph/EmitPageWindow.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace PageFrame {

namespace {

// A kind of telegram needs both its bit here and its entry in the message map to reach a handler.
constexpr DWORD kNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector;
// The two lengths serve the start-up links and the checks in OnModuleSet alike, so a telegram too
// short to be read cannot advance the chain either.
constexpr int kConfigurationLength = 18;
constexpr int kSetLength = 25;
constexpr int kMinimumSet = 125;
constexpr int kMaximumSet = 127;
constexpr int kCurrentSet = 0;

// The start-up: the module state, the configuration, the quick menu's minimum, maximum and
// current set, each answered with its least length; the timer asks again for the pending one.
std::vector<CRequestCycle::Link> StartupLinks()
{
    using Cycle = CRequestCycle;
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    // Reading a row: in step 2 a sets telegram with sub-code 125 and at least 25 bytes leads to
    // step 3. The state row takes any sub-code, because that byte of a state telegram carries the
    // state itself.
    return {{0, state, Cycle::kAny, Cycle::kNone, 0, 1, 11},
            {1, configuration, 0, Cycle::kNone, 0, 2, kConfigurationLength},
            {2, sets, kMinimumSet, Cycle::kNone, 0, 3, kSetLength},
            {3, sets, kMaximumSet, Cycle::kNone, 0, 4, kSetLength},
            {4, sets, kCurrentSet, Cycle::kNone, 0, CEmitPageWindow::kStartupRunning, kSetLength}};
}

std::vector<CRequestCycle::Repeat> StartupRepeats()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    // The state request goes out without data; the other four carry their sub-code as a single
    // byte. The step numbers must match those of StartupLinks.
    return {{0, state, CRequestCycle::kNoSubCode, 0},
            {1, configuration, 0, 1},
            {2, sets, kMinimumSet, 2},
            {3, sets, kMaximumSet, 3},
            {4, sets, kCurrentSet, 4}};
}

}  // namespace

double CEmitPageWindow::DecodeDataRate(int code)
{
    // The low byte's high nibble is the rate code: 0x35 gives 3, which is looked up, while 0xC0
    // gives 12, outside 2 to 11, and falls back to 0.5. Bits above the low byte are ignored.
    const int nibble = (code & 0xFF) / 16;
    return nibble >= 2 && nibble <= 11 ? CAEGraph::DataRateOfCode(nibble) : 0.5;
}

BEGIN_MESSAGE_MAP(CEmitPageWindow, CPageWindow)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESTATE, OnModuleTelegram)
ON_MESSAGE(WM_MODULEDATA, OnModuleTelegram)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleTelegram)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
END_MESSAGE_MAP()

CEmitPageWindow::CEmitPageWindow(const Setup& setup)
    : m_setup(setup), m_startup(0, kStartupRunning, StartupLinks(), StartupRepeats(), [this](int command, int subCode) {
          const BYTE data = static_cast<BYTE>(subCode);
          // kNoSubCode stands for a request without payload; any other sub-code becomes one byte,
          // 125 for example 0x7D.
          const bool bare = subCode == CRequestCycle::kNoSubCode;
          SendToModule(command, bare ? nullptr : &data, bare ? 0 : 1);
      })
{
}

CEmitPageWindow::~CEmitPageWindow()
{
    // The derived page's part is already destroyed here, so virtual calls made from this point no
    // longer reach its overrides.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CEmitPageWindow::SendToModule(int command, const BYTE* data, int length) const
{
    // Only the low byte of the address is sent. Before OnInitWindow the address is still -1, which
    // would go out as 255, so requests belong after the registration.
    SendData(command, m_moduleAddress & 0xFF, data, length);
}

void CEmitPageWindow::TakeQuickMenuMask()
{
    CAESysDB database;
    if (!database.InitDatabase(m_moduleAddress))
        return;
    unsigned long long mask = 0;
    // The mask counts only if one of its low 22 bits is set; 0x400000 alone leaves the menus as
    // they are. What is handed on is the low 32 bits, not just those 22.
    if (database.GetMaskValue(m_moduleAddress, mask, 1) != 0 && (mask & 0x3FFFFFull) != 0) {
        for (CAEGraph& graph : Graphs())
            graph.GetQuickMenu().SetMask(static_cast<DWORD>(mask & 0xFFFFFFFFull));
    }
}

// --- Creation, painting ----------------------------------------------------------------------

int CEmitPageWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The colours and the font come before CreateChildren, whose hook may already use them.
    // SetOffline comes last, because it hides the children just made.
    TakeFrameColors(m_background, m_activeColor);
    Base::CreateBoldGuiFont(&m_boldFont);
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(10, 10);
    CreateChildren(inner);
    SetOffline(true);
    return 0;
}

void CEmitPageWindow::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    CFont* oldFont = dc.SelectObject(&m_boldFont);
    if (m_online) {
        PaintOnline(dc, client);
    } else {
        // Offline the whole client area is filled first, so nothing of the online picture remains
        // behind the notice.
        dc.FillSolidRect(&client, m_background);
        dc.TextOut(client.Width() / 2 - 100, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE"));
    }
    // The member font must leave the device context before that context ends. The border is drawn
    // over the picture, and PaintOverBorder over the border.
    dc.SelectObject(oldFont);
    DrawRaisedBorder(&dc, client, m_selected ? m_activeColor : m_background);
    PaintOverBorder(dc, client);
}

// --- Online state and timers -----------------------------------------------------------------

void CEmitPageWindow::SetOffline(bool offline)
{
    const int show = offline ? SW_HIDE : SW_SHOW;
    for (CAEGraph& graph : Graphs()) {
        // A graph may not have its window yet, so the handle is checked before showing or hiding.
        if (graph.GetSafeHwnd() != nullptr)
            graph.ShowWindow(show);
    }
    ShowFurtherChildren(show);
    if (offline) {
        m_online = 0;
        OnWentOffline();
    } else {
        m_online = 1;
        // SendCurrent asks for whatever the current step waits for, so the rewind must come first.
        // Each change to online therefore runs the whole chain again, even if it was complete
        // before.
        m_startup.SetStep(0);
        if (m_setup.askAtOnce)
            m_startup.SendCurrent();
        SetTimer(kStartupTimer, m_setup.startupPeriodMs);
    }
    Invalidate(TRUE);
}

void CEmitPageWindow::OnTimer(UINT_PTR id)
{
    if (id == kStartupTimer) {
        // RepeatRequest returning false means there is nothing left to ask for, and the timer ends
        // itself.
        if (!m_startup.RepeatRequest())
            KillTimer(kStartupTimer);
        return;
    }
    if (id == kRepeatTimer) {
        CWnd* cockpit = CWnd::FindWindow(nullptr, Base::kCockpitWindowTitle);
        if (cockpit == nullptr)
            return;
        // Once another window is in front the repeat stops, so that values do not go on changing
        // while the operator works elsewhere.
        if (::GetForegroundWindow() != cockpit->GetSafeHwnd()) {
            KillTimer(kRepeatTimer);
            return;
        }
        CQuickMenu& menu = Graphs().front().GetQuickMenu();
        if (m_repeatDirection == 1)
            menu.Increment(m_moduleAddress);
        else if (m_repeatDirection == 2)
            menu.Decrement(m_moduleAddress);
        return;
    }
    CWnd::OnTimer(id);
}

// --- Telegrams -------------------------------------------------------------------------------

LRESULT CEmitPageWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    // Going online first sets the chain to step 0, so the very telegram that woke the page can
    // still answer that step in OnTelegram.
    if (!m_online)
        SetOffline(false);
    OnTelegram(t);
    return 1;
}

LRESULT CEmitPageWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    if (m_setup.setBringsOnline && !m_online)
        SetOffline(false);
    const int type = t.FrameType();
    // A configuration telegram of another sub-code or of fewer than 18 bytes is dropped by the
    // type check below, leaving the request pending for the timer.
    if (type == ModuleTelegram::kConfiguration && t.Length() >= kConfigurationLength && t.Byte(6) == 0) {
        m_startup.Advance(type, 0, t.Length());
        ApplyConfiguration(t);
        return 1;
    }
    if (type != ModuleTelegram::kSets || t.Length() < kSetLength)
        return 1;
    const BYTE* answer = t.Bytes(7, CQuickMenu::kAnswerSize);
    const int subCode = t.Byte(6);
    if (subCode == kMinimumSet || subCode == kMaximumSet) {
        m_startup.Advance(type, subCode, t.Length());
        ApplyRangeSet(subCode, t);
        for (CAEGraph& graph : Graphs()) {
            if (subCode == kMinimumSet)
                graph.GetQuickMenu().SetMinValues(answer);
            else
                graph.GetQuickMenu().SetMaxValues(answer);
        }
    } else if (subCode == kCurrentSet) {
        // Advance decides only whether the start-up ends here. The values below are applied in
        // either case, so a current set arriving later still refreshes the menus.
        if (m_startup.Advance(type, kCurrentSet, t.Length())) {
            KillTimer(kStartupTimer);
            OnStartupDone();
        }
        for (CAEGraph& graph : Graphs()) {
            graph.GetQuickMenu().SetCurrentValues(answer);
            graph.SetSetNumber(t.Byte(7));
        }
        ApplyCurrentSet(t);
    }
    return 1;
}

// --- Host messages ---------------------------------------------------------------------------

LRESULT CEmitPageWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = static_cast<int>(wParam);
    // The address must be stored before this call and before OnAttached, where a page may already
    // send requests with it.
    Notify(GetSafeHwnd(), kNotifyMask, m_moduleAddress);
    OnAttached();
    return 1;
}

LRESULT CEmitPageWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    // The frame is drawn at once without a repaint; m_selected keeps the choice for the next
    // OnPaint.
    DrawSelectionFrameNow(wParam != 0 ? m_activeColor : m_background);
    m_selected = wParam != 0 ? 1 : 0;
    return 1;
}

LRESULT CEmitPageWindow::OnModuleOffline(WPARAM, LPARAM)
{
    SetOffline(true);
    return 1;
}

LRESULT CEmitPageWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    CQuickMenu& first = Graphs().front().GetQuickMenu();
    switch (wParam) {
    case 2:
        // The first step is taken immediately and the timer adds one every 250 ms, so a key held
        // for 600 ms gives three steps. Action 3 ends the repeat.
        m_repeatDirection = static_cast<int>(lParam);
        if (lParam == 1)
            first.Increment(m_moduleAddress);
        else if (lParam == 2)
            first.Decrement(m_moduleAddress);
        SetTimer(kRepeatTimer, kRepeatPeriodMs);
        break;
    case 3:
        KillTimer(kRepeatTimer);
        break;
    case 4:
        // The focus moves in every graph's menu, to keep them on the same entry, whereas stepping
        // and storing go through the first menu only.
        for (CAEGraph& graph : Graphs()) {
            if (lParam == 1)
                graph.GetQuickMenu().SelectNext();
            else if (lParam == 2)
                graph.GetQuickMenu().SelectPrevious();
        }
        break;
    case 7:
        if (lParam == 5) {
            first.StoreSet(m_moduleAddress);
        } else if (lParam == 3 || lParam == 4) {
            for (CAEGraph& graph : Graphs())
                graph.ShowQuickMenu(lParam == 3 ? TRUE : FALSE);
        }
        break;
    default:
        OnPageAction(wParam, lParam);
        break;
    }
    return 1;
}

}  // namespace PageFrame
