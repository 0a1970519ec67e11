/*
 * Turns host messages and module telegrams into the state of one page's graph. OnModuleTelegram
 * feeds payloads to the protocol base, and the answer handlers both apply their data and send the
 * next query, so the start-up chain lives in them and m_startupDone keeps later answers from
 * running it again. The chain needs the module address from OnInitWindow and the curves from
 * OnConfigWindow, in whichever order they come. Rates, titles, alarm marks and data blocks find
 * their graph curve through m_curveOfKind. Going offline clears the curves, and the next telegram
 * starts the chain once more.
 */
#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqdlm/pageframe/emitgraph/GraphKeys.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

#include <cstdio>

using Devlink::CDeliveredTelegram;

namespace {

// Tied to OnPaint, whose background rings end at pixel 9: a wider margin would leave an unpainted
// gap around the graph, a narrower one would put the rings under it.
constexpr int kHarrierPageGraphMargin = 10;

// The case numbers are the values of the window's CurveKind and must stay in step with it. An
// unknown kind gives an empty title.
CString HarrierPageCurveTitle(int kind)
{
    switch (kind) {
    case 1:
        return GetText("AE_CHANNEL");
    case 2:
        return GetText("CRASH_CHANNEL");
    case 3:
        return CString("U");
    case 4:
        return CString("P1");
    case 5:
        return CString("P2");
    case 6:
        return CString("P3");
    case 7:
        return CString("P4");
    default:
        return CString();
    }
}

}  // namespace

// OnInitWindow, OnSelectView and OnLanguageChanged have no entry here, as they override handlers
// of a base class. The six telegram messages share one handler, since the protocol tells the
// telegrams apart by their content.
BEGIN_MESSAGE_MAP(CHarrierPageWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_MODULEDEBUGTEXT, OnModuleTelegram)
ON_MESSAGE(WM_MODULESTATE, OnModuleTelegram)
ON_MESSAGE(WM_MODULEDATA, OnModuleTelegram)
ON_MESSAGE(WM_MODULEOTHER, OnModuleTelegram)
ON_MESSAGE(WM_MODULESET, OnModuleTelegram)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleTelegram)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_SETCOLOR, OnSetColor)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnGraphNavigate)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_SHOWGRID, OnShowGrid)
ON_NOTIFY(PTN_ITEMCHANGED, CHarrierPageWindow::kQuickMenuID, OnItemChanged)
END_MESSAGE_MAP()

CHarrierPageWindow::CHarrierPageWindow(const char* protocolName)
    : Harrier::CHarrier(protocolName), m_protocolName(protocolName), m_minSet("notSet"), m_maxSet("notSet")
{
    SetModuleName(protocolName);
}

// The window is destroyed here, in the body, because m_graph and the other members still exist at
// this point and handlers that run during the destruction may use them.
CHarrierPageWindow::~CHarrierPageWindow()
{
    CloseQuickMenu();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CLogComponent* CHarrierPageWindow::Log() const
{
    return PageFrame::CPageLibrary::LibraryLog();
}

bool CHarrierPageWindow::IsReported(int reason)
{
    return reason == Harrier::CStateBase::eSuccess || reason == Harrier::CStateBase::eIndication;
}

// The high nibble indexes the table: 0xB0 gives 176 / 16 = 11, so 1000 samples a second. Nibbles
// 12 to 15 lie past the table and fall back to 0.5.
double CHarrierPageWindow::DecodeDataRate(int code)
{
    static const double kRates[] = {0.5, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    const int index = (code & 0xFF) / 16;
    return index < 12 ? kRates[index] : 0.5;
}

void CHarrierPageWindow::ApplyDataRates(const Harrier::CAEConfiguration& configuration,
                                        std::span<const CRateField> fields)
{
    bool changed = false;
    for (const CRateField& channel : fields) {
        const int curve = CurveOfKind(channel.kind);
        if (curve == 0)
            continue;
        // The call stands left of the || on purpose: the other way round, the first changed rate
        // would short-circuit the remaining curves out of their update.
        changed = m_graph.SetDataRates(1, curve, DecodeDataRate((configuration.*channel.field)())) || changed;
    }
    if (changed)
        ResetCurves();
}

// The range test guards the array index, so callers may pass any number and need only test the
// result for 0.
int CHarrierPageWindow::CurveOfKind(int kind) const
{
    return kind > eNoCurve && kind <= eProfibus4Curve ? m_curveOfKind[kind] : 0;
}

int CHarrierPageWindow::ProfibusCurve(int id) const
{
    // The four Profibus kinds follow one another in CurveKind, so channel 2 is looked up as
    // eProfibus1Curve + 2, which is eProfibus3Curve.
    return id >= 0 && id <= 3 ? m_curveOfKind[eProfibus1Curve + id] : 0;
}

int CHarrierPageWindow::CurveOfBlock(const Harrier::CDataBlock& block, const CBlockTypes& types) const
{
    const int type = block.GetType();
    if (type == types.ae)
        return CurveOfKind(eAECurve);
    if (type == Harrier::eCrash)
        return CurveOfKind(eCrashCurve);
    if (type == types.voltage)
        return CurveOfKind(eVoltageCurve);
    if (type == types.profibus)
        return ProfibusCurve(block.GetID());
    return 0;
}

// Only the type and ID are taken from the received block; the gap is read from the protocol's own
// block. Skipping that many samples keeps the curve's time axis in line with the module after a
// loss.
Harrier::CDataBlock& CHarrierPageWindow::KeptBlock(const Harrier::CDataBlock& received, int curve)
{
    Harrier::CDataBlock& block = *GetDataBlock(received.GetType(), received.GetID());
    if (curve <= m_graph.GetCurveCount() && block.GetCounterDifference() != 0)
        m_graph.SkipSamples(curve, block.GetCounterDifference());
    return block;
}

// m_aeStoppedSeen changes after the hook, so the hook still sees the state before this answer. A
// start that follows a stop finds 1 and clears the curves; a second start finds 0 and lets them
// run on. Setting the flag first would break that.
void CHarrierPageWindow::ApplyModuleState(const Harrier::CModuleStateResponse& state)
{
    switch (state.GetModuleState()) {
    case Harrier::CModuleStateRequest::eAEStopped:
        OnAEStopped();
        m_aeStoppedSeen = 1;
        break;
    case Harrier::CModuleStateRequest::eAEStarted:
        OnAEStarted();
        m_aeStoppedSeen = 0;
        break;
    default:
        if (Log() != nullptr)
            Log()->LogAssert(LOGLEVEL_ERROR, "GetModuleState()", "unknown module state");
        break;
    }
}

void CHarrierPageWindow::OnAEStopped()
{
    m_graph.SetInteractive(1);
    m_graph.EnableScrolling(1);
}

void CHarrierPageWindow::OnAEStarted()
{
    m_graph.SetInteractive(0);
    m_graph.EnableScrolling(0);
    RestoreCursor();
    if (m_aeStoppedSeen == 1)
        ResetCurves();
}

int CHarrierPageWindow::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

void CHarrierPageWindow::ResetCurves()
{
    // The graph's curves and the blocks' read marks describe the same stream, so they are reset
    // together; a reset of one alone would leave them at different positions.
    m_graph.Reset();
    ResetDataBlocks();
}

// Tool modes other than 0, 4 and 5 leave the pointer as it is.
void CHarrierPageWindow::RestoreCursor()
{
    if (m_graph.m_toolMode == 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    else if (m_graph.m_toolMode == 4 || m_graph.m_toolMode == 5)
        m_graph.UpdateCursor();
}

bool CHarrierPageWindow::ApplyTimeRange(const Harrier::CSetParams& params)
{
    const unsigned window = params.GetMeasurementTime();
    // A history length of 0 means the view gave none, and the total range is then just the
    // measurement window.
    const unsigned total = m_historyLength != 0 ? static_cast<unsigned>(m_historyLength) : window;
    return m_graph.SetTimeRange(window, total) != 0;
}

// --- Creation, layout, drawing ---------------------------------------------------------------------

int CHarrierPageWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_inactiveColor, m_activeColor);
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(kHarrierPageGraphMargin, kHarrierPageGraphMargin);
    // Both calls are virtual and so are made here rather than in the constructor, where they could
    // not reach the page's overrides. SetUpGraph relies on the graph having been made first.
    CreateGraph(client);
    SetUpGraph();
    return 0;
}

BOOL CHarrierPageWindow::CreateGraph(const CRect& area)
{
    return m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, area, this, kGraphID);
}

// Keeps the margin on all four sides: a client area of 290 by 210 leaves a graph of 270 by 190.
// The quick menu is placed afterwards, as it sits in the graph window.
void CHarrierPageWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (GraphWindow().GetSafeHwnd() != nullptr)
        GraphWindow().MoveWindow(kHarrierPageGraphMargin, kHarrierPageGraphMargin, cx - 2 * kHarrierPageGraphMargin,
                                 cy - 2 * kHarrierPageGraphMargin);
    PlaceQuickMenu();
}

void CHarrierPageWindow::DrawFrame(CDC& dc, bool selected)
{
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawSelectionFrame(&dc, client, selected ? m_activeColor : m_inactiveColor);
}

void CHarrierPageWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // The text can be seen because OnModuleOffline has hidden the graph window that otherwise
    // covers this area.
    if (!m_online) {
        dc.FillSolidRect(&client, m_inactiveColor);
        dc.SetBkMode(TRANSPARENT);
        CFont font;
        Base::CreateBoldGuiFont(&font);
        CFont* oldFont = dc.SelectObject(&font);
        dc.TextOut(w / 2 - 100, h / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        // The font is destroyed at the end of this block, so it must be out of the device context
        // by then. The pen below is put back for the same reason.
        dc.SelectObject(oldFont);
    }
    PageFrame::DrawRaisedBorder(&dc, client, m_selected != 0 ? m_activeColor : m_inactiveColor);
    CPen back(PS_SOLID, 1, m_inactiveColor);
    CPen* oldPen = dc.SelectObject(&back);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // Six nested one-pixel outlines fill the strip between the border and the graph. The null
    // brush keeps them from painting over the middle, where the offline text stands.
    for (int i = 4; i <= 9; ++i)
        dc.Rectangle(i, i, w - i, h - i);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// The frame is drawn at once, without waiting for a paint message; m_selected is kept so that
// later paints choose the same colour.
LRESULT CHarrierPageWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    CClientDC dc(this);
    DrawFrame(dc, wParam != 0);
    m_selected = wParam != 0 ? 1 : 0;
    return 1;
}

// wParam is the number of colours and lParam the address of an array of at least that many, which
// must stay valid during the call. With more than kMaxCurves colours, or no array, the colours
// stay as they are and only the drawing is renewed.
LRESULT CHarrierPageWindow::OnSetColor(WPARAM wParam, LPARAM lParam)
{
    const int count = static_cast<int>(wParam);
    if (count == 0)
        return 1;
    if (count <= kMaxCurves && lParam != 0)
        m_graph.SetColors(count, reinterpret_cast<const COLORREF*>(lParam));
    m_graph.DrawEnvelopeAndLimits();
    return 1;
}

LRESULT CHarrierPageWindow::OnShowGrid(WPARAM wParam, LPARAM)
{
    const int grid = wParam != 0 ? 1 : 0;
    if (grid != m_graph.GetGrid()) {
        m_graph.SetGrid(grid);
        // m_graph may have no window, as a page can draw in a graph of its own; the setting is
        // stored either way.
        if (m_graph.GetSafeHwnd() != nullptr)
            m_graph.Invalidate(FALSE);
    }
    return 1;
}

LRESULT CHarrierPageWindow::OnGraphNavigate(WPARAM wParam, LPARAM lParam)
{
    PageFrame::NavigateGraph(m_graph, wParam, lParam);
    return 1;
}

// --- Host messages and the start-up chain ----------------------------------------------------------

LRESULT CHarrierPageWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_attachedModuleID = static_cast<int>(wParam);
    LOG_ASSERT(Log(), m_attachedModuleID >= 0, "no valid module address!");
    LOG_ASSERT(Log(), GetSafeHwnd() != nullptr, "no valid window handle!");
    char name[24];
    std::snprintf(name, sizeof name, "%s%d", m_protocolName.c_str(), m_attachedModuleID);
    SetModuleName(name);
    Notify(GetSafeHwnd(), kNotifyMask, m_attachedModuleID);
    AttachToModule(GetSafeHwnd(), static_cast<BYTE>(m_attachedModuleID & 0xFF));
    // With the curves already configured the chain starts here. Otherwise the query waits for
    // OnConfigWindow, which finds the address set above.
    if (m_channelCount > 0)
        QueryAEConfiguration();
    return 1;
}

LRESULT CHarrierPageWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    // The titles are language texts taken when the view was configured; the graph's other texts
    // (set number, zoom factor) are looked up as it paints.
    CString titles[kMaxCurves];
    // Turns the kind-to-curve table round into titles by curve position: with crash shown as curve
    // 1 and AE as curve 2, titles[0] is the crash title. Unused places stay empty.
    for (int kind = eAECurve; kind <= eProfibus4Curve; ++kind) {
        const int curve = m_curveOfKind[kind];
        if (curve >= 1 && curve <= kMaxCurves)
            titles[curve - 1] = HarrierPageCurveTitle(kind);
    }
    if (m_channelCount > 0)
        m_graph.SetCurveTitles(m_channelCount, titles[0].GetString(), titles[1].GetString(), titles[2].GetString(),
                               titles[3].GetString());
    if (GraphWindow().GetSafeHwnd() != nullptr)
        GraphWindow().Invalidate();
    Invalidate();
    return 1;
}

// The low 12 bits of lParam hold four 3-bit curve kinds, the upper 16 bits the history length. For
// example, 0x003C0011 gives kind 1 in slot 0, kind 2 in slot 1, two empty slots and a history of
// 60.
LRESULT CHarrierPageWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    const unsigned word = static_cast<unsigned>(lParam);
    // A further configuration describes the whole view again: its curves are counted afresh.
    m_channelCount = 0;
    for (int& curve : m_curveOfKind)
        curve = 0;
    static const char* const kConditions[] = {nullptr,
                                              "m_AEChannelPos == 0",
                                              "m_CrashChannelPos == 0",
                                              "m_VoltageChannelPos == 0",
                                              "m_Profibus1ChannelPos == 0",
                                              "m_Profibus2ChannelPos == 0",
                                              "m_Profibus3ChannelPos == 0",
                                              "m_Profibus4ChannelPos == 0"};
    CString titles[kMaxCurves];
    for (int slot = 0; slot < kMaxCurves; ++slot) {
        const int kind = static_cast<int>((word >> (3 * slot)) & 7u);
        if (kind == eNoCurve)
            continue;
        // Curves are numbered without gaps: if slot 1 is empty, the kind in slot 2 may become
        // curve 2. A kind given twice is logged and still takes a second curve, and the table then
        // points to the later one.
        ++m_channelCount;
        if (m_curveOfKind[kind] != 0 && Log() != nullptr)
            Log()->LogAssert(LOGLEVEL_ERROR, kConditions[kind], "incorrect configuration!");
        m_curveOfKind[kind] = m_channelCount;
        titles[m_channelCount - 1] = HarrierPageCurveTitle(kind);
    }
    m_historyLength = static_cast<int>(word >> 16);
    m_graph.SetCurves(m_channelCount, titles[0].GetString(), 1000, titles[1].GetString(), 1000, titles[2].GetString(),
                      1000, titles[3].GetString(), 1000);
    // After start-up this query only refreshes the data rates, because OnAEConfiguration goes on
    // to the next query only while m_startupDone is 0.
    if (m_attachedModuleID > 0)
        QueryAEConfiguration();
    return 1;
}

void CHarrierPageWindow::OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnAEConfiguration(reason, configuration);
    if (IsReported(reason)) {
        if (configuration == nullptr) {
            LOG_ASSERT(Log(), configuration != nullptr, "CAEConfiguration* pAEConfiguration is not valid!");
        } else {
            ApplyConfiguration(*configuration);
        }
    }
    // Stands outside the check of the reason, so a failed query does not end the chain. If a set
    // command is not possible now, the chain rests here.
    if (!m_startupDone && CSetStates::IsCommandPossible())
        QueryMinSetValues();
}

// Without a range the former minimum is kept, and the chain goes on whatever the reason.
// OnMaxSetValues works the same way.
void CHarrierPageWindow::OnMinSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMinSetValues(reason, range);
    if (range != nullptr)
        m_minSet = *range;
    if (!m_startupDone)
        QueryMaxSetValues();
}

void CHarrierPageWindow::OnMaxSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMaxSetValues(reason, range);
    if (range != nullptr)
        m_maxSet = *range;
    if (!m_startupDone)
        QueryActiveSet();
}

// Unlike the two range steps, a failed answer or a missing set ends the chain here, so no module
// state is queried.
void CHarrierPageWindow::OnSetRequest(int reason, const Harrier::CSet* set)
{
    Harrier::CHarrier::OnSetRequest(reason, set);
    if (!IsReported(reason))
        return;
    if (set == nullptr) {
        LOG_ASSERT(Log(), set != nullptr, "CSet* pSet is not valid!");
        return;
    }
    m_activeSet = *set;
    if (m_quickMenu) {
        // The undo set is replaced only when the set number changes. Edits within one set come
        // back with the same number and leave the state to return to untouched.
        if (m_undoSet.GetSet() != m_activeSet.GetSet())
            m_undoSet = m_activeSet;
        m_quickMenu->SetSet(m_activeSet, CHarrierSetConfiguration::eLoadQuickMenu);
        PostKeyStates();
    }
    // Hidden before ApplyActiveSet, so that limit items of the previous set do not remain and the
    // page can show those it needs.
    m_graph.HideItems(11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    ApplyActiveSet(m_activeSet.GetSetParams());
    if (!m_startupDone && CModuleStates::IsCommandPossible())
        QueryModuleState();
}

void CHarrierPageWindow::OnModuleState(int reason, const Harrier::CModuleStateResponse* state)
{
    Harrier::CHarrier::OnModuleState(reason, state);
    if (!IsReported(reason))
        return;
    if (state == nullptr) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "CModuleStateResponse* pResponse is not valid (envelope corrected)!");
        OnModuleStateConfirmed();
        return;
    }
    ApplyModuleState(*state);
    if (const int ae = CurveOfKind(eAECurve))
        m_graph.SetAlarmState(ae, state->GetAESensorFailure());
    if (const int crash = CurveOfKind(eCrashCurve))
        m_graph.SetAlarmState(crash, state->GetAESensorFailure());
    if (const int voltage = CurveOfKind(eVoltageCurve))
        m_graph.SetAlarmState(voltage, state->GetVoltageSensorFailure());
    // An indication updates the graph as well, but only a successful answer with a state closes
    // the start-up chain.
    if (reason == eSuccess)
        m_startupDone = 1;
}

// --- Telegrams -------------------------------------------------------------------------------------

LRESULT CHarrierPageWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    // The first telegram after an offline spell, even a keep-alive, brings the page back and
    // restarts the chain. m_online starts as 1, so a fresh window does not pass through here; its
    // chain begins in OnInitWindow or OnConfigWindow.
    if (!m_online) {
        m_online = 1;
        m_startupDone = 0;
        QueryAEConfiguration();
        if (GraphWindow().GetSafeHwnd() != nullptr)
            GraphWindow().ShowWindow(SW_SHOW);
        Invalidate(TRUE);
    }
    // The protocol gets the payload from kFrameType on. Empty payloads and keep-alives stop here,
    // after they have counted as a sign of life.
    const int length = t.Length() - CDeliveredTelegram::kFrameType;
    if (length <= 0 || t.Byte(CDeliveredTelegram::kFrameType) == ModuleTelegram::kKeepAlive)
        return 1;
    if (const BYTE* telegram = t.Bytes(CDeliveredTelegram::kFrameType, length))
        PutReceivedModuleData(telegram, static_cast<UINT>(length));
    return 1;
}

// m_startupDone is left alone here; OnModuleTelegram clears it on the return. Resetting the curves
// now keeps samples from before the break from joining those after it.
LRESULT CHarrierPageWindow::OnModuleOffline(WPARAM, LPARAM)
{
    if (GraphWindow().GetSafeHwnd() != nullptr)
        GraphWindow().ShowWindow(SW_HIDE);
    m_online = 0;
    ResetCurves();
    Invalidate(TRUE);
    return 1;
}
