/*
 * Feeds module telegrams into four band graphs and turns the recorded curves into a recommended
 * band and offset. State telegrams drive a two-phase cycle: a running measurement clears graphs
 * and labels, and a stop evaluates what was recorded, with m_evaluationShown making each change
 * act once. Data blocks add one sample per band and group, but only after the start-up chain is
 * complete. The current set's telegram sets limits and time range and refreshes m_setRecord, which
 * the host's keys later modify and send back, so that record must hold the module's set before a
 * key is used.
 */
#include "vqdlm/m_ae/emitbasicband/AEWindow.h"

#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

using Devlink::CDeliveredTelegram;

namespace EmitBasicBand {

namespace {

constexpr UINT kBandStartupMs = 150;                         // the pending start-up request again
constexpr int kGroupsStart = CDeliveredTelegram::kData + 2;  // slot byte 8: the first group
constexpr DWORD kRestrictedMask = 0x441;                     // SET, MEASUREMENT_TIME, AE_AMPLIFICATION
constexpr DWORD kUnrestrictedMask = 0xCC7;  // and CONTINUOUS_MSRMNT, AE_OFFSET_RANGE, AE_INPUT, AE_OFFSET
// Masks for the host's buttons: 187 clears bits 2 and 6 of 255, 191 only bit 6. A running
// measurement sends 187, a stop 191, an applied recommendation 255, and storing the set returns to
// 191.
constexpr WPARAM kButtonsRunning = 187;     // AUTO_ADJUST and MENU_SAVE off
constexpr WPARAM kButtonsEvaluated = 191;   // MENU_SAVE off
constexpr WPARAM kButtonsAll = 255;
const char* const kBandKeys[CAEWindow::kBands] = {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH_FRQ"};

// The quick menu's entries: restricted when the configuration says so; unrestricted when it
// does not, lacks the entry or cannot be read.
DWORD QuickMenuMask()
{
    CVQXMLConfig config;
    if (!config.Open())
        return kUnrestrictedMask;
    return config.GetInt("system_4700", "RestrictedDirectSettingsForAEStartup", 0) != 0 ? kRestrictedMask
                                                                                        : kUnrestrictedMask;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAEWindow, PageFrame::CEmitPageWindow)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnGraphNavigate)
END_MESSAGE_MAP()

CAEWindow::CAEWindow() : CEmitPageWindow(Setup{kBandStartupMs, false, false}) {}

CAEWindow::~CAEWindow()
{
    // The window goes while the graphs and labels, its child windows, still exist as members.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CAEWindow::EnableButtons(WPARAM flags)
{
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->SendMessage(WM_ENABLEBUTTONS, flags, 0);
}

void CAEWindow::ResetGraphs()
{
    for (CAEGraph& graph : m_graphs)
        graph.Reset();
}

// --- Creation, layout, painting --------------------------------------------------------------

void CAEWindow::CreateChildren(const CRect& inner)
{
    m_backBrush.CreateSolidBrush(Background());
    // Read once per window creation, so a changed configuration entry takes effect when the page
    // is next created.
    const DWORD mask = QuickMenuMask();
    for (int band = 0; band < kBands; ++band) {
        CAEGraph& graph = m_graphs[static_cast<size_t>(band)];
        graph.m_valueMax = 255;
        // The graphs all start with the full inner rectangle and the same control ID; OnSize gives
        // them their places, and code tells them apart by array index.
        graph.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, inner, this, kGraphID);
        graph.SetColors(1, &kBandColours[band]);
        graph.SetInteractive(0);
        const CString title = GetText(kBandKeys[band]);
        graph.SetCurves(1, title.GetString(), 1);
        graph.ShowOutOfRangeBands();
        graph.GetQuickMenu().SetMask(mask);
    }
    for (CLabel* label : {&m_bandLabel, &m_offsetLabel}) {
        label->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, 0xFFFF);
        label->SetBkColor(Background());
        label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(BoldFont().GetSafeHandle()), 0);
    }
}

void CAEWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    PageFrame::BandPage::PlaceWindows(cx, cy, {&m_graphs[0], &m_graphs[1], &m_graphs[2], &m_graphs[3]}, m_bandLabel,
                                      m_offsetLabel);
}

BOOL CAEWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_backBrush);
    return TRUE;
}

void CAEWindow::PaintOnline(CDC& dc, const CRect& client)
{
    dc.TextOut(14, client.Height() - 60, GetText("RECOMMENDED_FREQ") + ":");
    dc.TextOut(14, client.Height() - 35, GetText("RECOMMENDED_OFFSET") + ":");
}

// --- Online state ----------------------------------------------------------------------------

void CAEWindow::ShowFurtherChildren(int show)
{
    for (CLabel* label : {&m_bandLabel, &m_offsetLabel}) {
        if (label->GetSafeHwnd() != nullptr)
            label->ShowWindow(show);
    }
}

void CAEWindow::OnWentOffline()
{
    // The flag also starts at 1, before any evaluation has run.
    if (m_evaluationShown == 0) {  // a recommendation on screen keeps its curves
        m_counter.Forget();
        ResetGraphs();
    }
}

// --- Telegrams -------------------------------------------------------------------------------

void CAEWindow::OnState(const CDeliveredTelegram& t)
{
    Startup().Advance(ModuleTelegram::kModuleState, t.Byte(6), t.Length());
    // Byte 6 is 1 for stopped and 2 for running. Because the flag starts at 1, a page opened on a
    // stopped module evaluates nothing until it has seen a running state. Repeated telegrams of
    // the same state change neither curves nor labels, and the flag is set even when the
    // evaluation finds no samples.
    if (t.Byte(6) == 1 && m_evaluationShown == 0) {
        EnableButtons(kButtonsEvaluated);
        EvaluateRecommendation(false);
        m_evaluationShown = 1;
    } else if (t.Byte(6) == 2 && m_evaluationShown != 0) {
        EnableButtons(kButtonsRunning);
        ResetGraphs();
        m_bandLabel.SetWindowText("");
        m_offsetLabel.SetWindowText("");
        m_counter.Forget();
        m_evaluationShown = 0;
    }
    for (CAEGraph& graph : m_graphs)
        graph.SetAlarmState(1, t.Byte(10) & 1);
}

void CAEWindow::OnDataBlock(const CDeliveredTelegram& t)
{
    // Whole groups only: a partial last group is dropped, never read past the frame.
    const int groups = (t.Length() - kGroupsStart) / kBands;
    // A length of 19 gives (19 - 8) / 4 = 2 groups, bytes 8 to 15, and drops the last three bytes.
    const int gap = m_counter.Take(t, groups);
    // The gap is skipped in the four graphs before the new samples are drawn, which keeps the
    // bands aligned in time.
    if (gap != 0) {
        for (CAEGraph& graph : m_graphs) {
            if (graph.GetCurveCount() >= 1)
                graph.SkipSamples(1, gap);
        }
    }
    for (int g = 0; g < groups; ++g) {
        for (int band = 0; band < kBands; ++band)
            m_graphs[static_cast<size_t>(band)].DrawCurves(1, t.Byte(kGroupsStart + g * kBands + band));
    }
}

void CAEWindow::OnTelegram(const CDeliveredTelegram& t)
{
    const int type = t.FrameType();
    // The state handler reads up to byte 10, hence at least 11 bytes.
    if (type == ModuleTelegram::kModuleState && t.Length() >= 11)
        OnState(t);
    else if (type == ModuleTelegram::kDataBlock4 && t.Length() > kGroupsStart && Startup().IsComplete())
        OnDataBlock(t);
}

void CAEWindow::OnStartupDone()
{
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
}

void CAEWindow::ApplyCurrentSet(const CDeliveredTelegram& t)
{
    // The AE offset band: the offset (byte 14) and 100 % scaled by the offset range.
    static constexpr double kSpan[4] = {78.43137254901961, 58.82352941176471, 39.21568627450981, 19.607843137254903};
    // Bits 1 and 2 of byte 8 hold the range index, so it stays within 0 to 3 and can index kSpan.
    // Example: byte 8 = 5 gives range 2, and offset 51 gives lower = 51 / 1.275 / 2 = 20 and upper
    // = 20 + 39.2 = 59.2 percent.
    const int range = (t.Byte(8) & 6) / 2;
    const double offset = t.Byte(14);
    double lower = 0;
    switch (range) {
    case 0:
        lower = offset / 1.275;
        break;
    case 1:
        lower = offset / 1.275 / 1.3333333333333333;
        break;
    case 2:
        lower = offset / 1.275 / 2;
        break;
    default:
        lower = offset / 1.275 / 4;
        break;
    }
    for (CAEGraph& graph : m_graphs)
        graph.SetBandLimits(lower, lower + kSpan[range]);
    int window = 0;
    // One graph answers for the four, since they are given the same time range together.
    m_graphs[0].GetTimeWindow(&window);
    if (window != t.Byte(9)) {
        for (CAEGraph& graph : m_graphs) {
            graph.Reset();
            graph.SetTimeRange(t.Byte(9), t.Byte(9));
        }
    }
    // Curves recorded with another amplification are discarded, as their levels would not compare
    // with new samples.
    if (t.Byte(13) != m_lastAmplification) {
        ResetGraphs();
        m_lastAmplification = t.Byte(13);
    }
    // Record index is slot byte minus 6: the range bits land in record byte 2, the offset in byte
    // 8. Without a record pointer the previous contents stay, apart from byte 0.
    const BYTE* record = t.Bytes(6, CQuickMenu::kRecordSize);
    if (record != nullptr)
        std::copy(record, record + CQuickMenu::kRecordSize, m_setRecord.begin());
    m_setRecord[0] = 0;
}

void CAEWindow::ApplyConfiguration(const CDeliveredTelegram& t)
{
    const double rate = DecodeDataRate(t.Byte(13));
    for (CAEGraph& graph : m_graphs)
        graph.SetDataRates(1, 1, rate);
}

// The offset range index of the minimum or maximum set.
void CAEWindow::ApplyRangeSet(int subCode, const CDeliveredTelegram& t)
{
    (subCode == 125 ? m_minRange : m_maxRange) = (t.Byte(8) >> 1) & 3;
}

// --- Band evaluation -------------------------------------------------------------------------

int CAEWindow::EvaluateRecommendation(bool apply)
{
    // Each group draws into the four graphs alike, so the first one stands for the rest.
    if (m_graphs[0].HasNoSamples())
        return 0;
    // Must run before the offset calculation, which uses the lowest percentage found here.
    FindRecommendedFrequency();
    CalcRecommendedOffset();
    if (!m_offset.computed)
        return 0;  // no allowed range gives an offset: nothing to apply
    if (apply) {
        // Only bits 1 and 2 are replaced: 5 with range 1 becomes (5 & ~6) | 2 = 3. The offset
        // below loses its fraction.
        m_setRecord[2] = static_cast<BYTE>((m_setRecord[2] & ~6) | (m_offset.rangeIndex << 1));
        m_setRecord[8] = static_cast<BYTE>(static_cast<int>(m_offset.offset));
        m_setRecord[6] = static_cast<BYTE>(m_band);
    }
    return 1;
}

void CAEWindow::FindRecommendedFrequency()
{
    double levels[kBands];
    for (int band = 0; band < kBands; ++band)
        levels[band] = m_graphs[static_cast<size_t>(band)].GetBandLevel();
    m_band = TimeGraph::ChooseRecommendedBand(levels);
    // A lowest sample of 51 gives 20 percent.
    m_lowestPercent = m_graphs[static_cast<size_t>(m_band)].GetLowestSample() / 255.0 * 100;
    m_bandLabel.SetWindowText(GetText(kBandKeys[m_band]));
}

void CAEWindow::CalcRecommendedOffset()
{
    m_offset = TimeGraph::RecommendOffset(m_lowestPercent, m_minRange, m_maxRange);
    char text[32];
    m_offsetLabel.SetWindowText(TimeGraph::FormatOffset(m_offset, text, sizeof text));
}

void CAEWindow::SendStoredSet()
{
    SendToModule(ModuleTelegram::kSets, m_setRecord.data(), CQuickMenu::kRecordSize);
}

// --- Host messages ---------------------------------------------------------------------------

LRESULT CAEWindow::OnPrintView(WPARAM, LPARAM)
{
    return 1;
}

// The AUTO_ADJUST key (8): the recommendation into the current set and to the module.
void CAEWindow::OnPageAction(WPARAM wParam, LPARAM)
{
    // Nothing is sent and the buttons stay as they are when the evaluation yields no offset.
    if (wParam == 8 && EvaluateRecommendation(true) != 0) {
        SendStoredSet();
        EnableButtons(kButtonsAll);
    }
}

LRESULT CAEWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CAEWindow::OnGraphNavigate(WPARAM wParam, LPARAM)
{
    if (wParam != 48)
        return 1;
    // A store into the set the record names: selector = set number, second byte 0.
    const BYTE selector = m_setRecord[0];
    // For set 3 the record starts 0, 3 and is sent as 3, 0. Both bytes are restored afterwards,
    // because a later AUTO_ADJUST sends the same record and needs selector 0 to address the
    // current set.
    const BYTE number = m_setRecord[1];
    m_setRecord[0] = number;
    m_setRecord[1] = 0;
    SendStoredSet();
    m_setRecord[0] = selector;
    m_setRecord[1] = number;
    EnableButtons(kButtonsEvaluated);
    return 1;
}

}  // namespace EmitBasicBand
