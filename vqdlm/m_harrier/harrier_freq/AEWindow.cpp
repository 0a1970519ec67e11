/*
 * Shows the diagnosis samples of a Harrier module as four graphs, one per frequency band, and
 * recommends a band and an AE offset from them. OnInitWindow starts a chain of requests whose
 * answers fill the minimum, maximum and active sets; the active set's answer ends start-up. After
 * that, data blocks feed the graphs, and a stop of the AE turns the collected samples into the
 * recommendation. Auto setup writes that recommendation into a copy of the active set and sends it
 * to the module, while undo sends back the set remembered when its set number was first reported.
 * The page's own copy of the active set changes when the module reports a set, not when one is
 * sent.
 */
#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_harrier/harrier_freq/AEWindowBandMenus.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqdlm/pageframe/emitgraph/BandPageLayout.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

namespace HarrierFreq {

namespace {

// The index is the band number used throughout: it also picks the byte within a sample and is cast
// to AEFrequencyRange in DoAutoSetup, so the order here must match both.
const char* const kFrequencyBandKeys[CAEWindow::kBands] = {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH_FRQ"};
// Must equal kBands, because OnDataBlock indexes each sample by band.
constexpr WORD kFrequencySampleSize = 4;  // the four band levels of one sample
constexpr int kFrequencyMargin = 10;
constexpr UINT kFrequencyLabelID = 0xFFFF;

// The band of the active set's AE offset range that keeps the plot black, in percent of full
// scale: the offset (0..255 of the range) and the range's width.
void FrequencyOffsetBand(const Harrier::CAE& ae, double& lower, double& upper)
{
    // 255 / 1.275 is 200, so in the default range the lower edge runs from 0 to 200 percent. The
    // other ranges scale both edge and width by the same factor: 0.75, 0.5 or 0.25. Offset 51
    // gives 40 to 118.4 by default, 30 to 88.8 for eUpTo66, 20 to 59.2 for eUpTo150 and 10 to 29.6
    // for eUpTo200.
    double b = ae.GetAEOffset() / 1.275;
    double c = 78.43137254901961;
    switch (ae.GetAEOffsetRange()) {
    case Harrier::eUpTo66:
        c = 58.82352941176471;
        b /= 1.3333333333333333;
        break;
    case Harrier::eUpTo150:
        c = 39.21568627450981;
        b *= 0.5;
        break;
    case Harrier::eUpTo200:
        c = 19.607843137254903;
        b *= 0.25;
        break;
    default:
        break;
    }
    // The upper edge is not clamped and can lie above 100 percent.
    lower = b;
    upper = b + c;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAEWindow, CHarrierPageWindow)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_MODULEOFFLINE, OnNotHandled)
ON_MESSAGE(WM_CONFIGWINDOW, OnNotHandled)
ON_MESSAGE(WM_SETCOLOR, OnNotHandled)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnNotHandled)
ON_MESSAGE(WM_SHOWGRID, OnNotHandled)
ON_NOTIFY(PTN_ITEMCHANGED, CHarrierPageWindow::kQuickMenuID, OnItemChanged)
END_MESSAGE_MAP()

CAEWindow::CAEWindow() : CHarrierPageWindow("freq"), m_frequencyMinSet("notSet"), m_frequencyMaxSet("notSet")
{
    m_attachedModuleID = 0;
    // Starts as if a stop had been seen, so that OnAEStarted clears the graphs for a first run
    // too.
    m_aeStoppedSeen = 1;
    // Samples are single bytes, so full scale is 255 in all four graphs.
    m_graph.m_valueMax = 255;
    for (CAEGraph& graph : m_upperBands)
        graph.m_valueMax = 255;
}

CAEWindow::~CAEWindow()
{
    // The menus go first, while the graphs and the window still exist. Destroying the window here,
    // in the destructor body, means the members its handlers use are still alive.
    CloseBandMenus();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CAEGraph& CAEWindow::GetBandGraph(int band)
{
    // Band 0 is the inherited m_graph and bands 1 to 3 are m_upperBands[0] to [2]. An index out of
    // range also yields m_graph, so the result is always a valid graph.
    return band <= 0 || band >= kBands ? m_graph : m_upperBands[static_cast<size_t>(band - 1)];
}

void CAEWindow::ResetBands()
{
    for (int band = 0; band < kBands; ++band)
        GetBandGraph(band).Reset();
    ResetDataBlocks();
}

void CAEWindow::SendKeyState(WPARAM mask, LPARAM states)
{
    // The mask names the keys to change and the states give their new values; a key outside the
    // mask is not meant. Without a parent nothing is sent.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_ENABLEBUTTONSEX, mask, states);
}

void CAEWindow::PostUndoKeyState()
{
    // Undo is offered only while the active set differs from the remembered one. The message is
    // posted, so the caller goes on without waiting for the parent to handle it.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_ENABLEBUTTONSEX, kUndoKey, m_activeSet.IsEqual(m_frequencyUndoSet) ? 0 : kUndoKey);
}

// --- Creation, layout, drawing ---------------------------------------------------------------------

void CAEWindow::SetUpGraph()
{
    // The colours come first because the brush and the labels below are made from m_inactive.
    TakeFrameColors(m_inactive, m_active);
    m_backBrush.CreateSolidBrush(m_inactive);
    Base::CreateBoldGuiFont(&m_font);
    m_graph.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(kFrequencyMargin, kFrequencyMargin);
    for (int band = 0; band < kBands; ++band) {
        CAEGraph& graph = GetBandGraph(band);
        // Band 0 already has its window at this point and only gets the edge style above; the
        // other three are created here. They all start on the same rectangle, and OnSize hands
        // them to PlaceWindows for their layout.
        if (band > 0)
            graph.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, inner, this, kGraphID);
        graph.SetColors(1, &kBandColours[band]);
        graph.DrawEnvelopeAndLimits();
        graph.SetInteractive(0);
        const CString title = GetText(kFrequencyBandKeys[band]);
        graph.SetCurves(1, title.GetString(), 1);
        graph.ShowOutOfRangeBands();
        graph.GetQuickMenu().SetMask(kQuickMenuMask);
    }
    for (CLabel* label : {&m_bandLabel, &m_offsetLabel}) {
        label->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 20), this, kFrequencyLabelID);
        label->SetBkColor(m_inactive);
        label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), 0);
    }
}

void CAEWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    PageFrame::BandPage::PlaceWindows(cx, cy, {&GetBandGraph(0), &GetBandGraph(1), &GetBandGraph(2), &GetBandGraph(3)},
                                      m_bandLabel, m_offsetLabel);
}

BOOL CAEWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_backBrush);
    // TRUE tells Windows that the background is done, so it does not erase it again.
    return TRUE;
}

void CAEWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.TextOut(14, client.Height() - 60, GetText("RECOMMENDED_FREQ") + ":");
    dc.TextOut(14, client.Height() - 35, GetText("RECOMMENDED_OFFSET") + ":");
    // The page's font must leave the device context before that is destroyed at the end of the
    // handler.
    dc.SelectObject(oldFont);
    PageFrame::DrawRaisedBorder(&dc, client, m_frequencySelected != 0 ? m_active : m_inactive);
}

LRESULT CAEWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    // The frame is drawn at once, without waiting for a paint; the flag stored next lets OnPaint
    // repeat it in the same colour.
    DrawSelectionFrameNow(wParam != 0 ? m_active : m_inactive);
    m_frequencySelected = wParam != 0 ? 1 : 0;
    return 1;
}

LRESULT CAEWindow::OnNotHandled(WPARAM, LPARAM)
{
    // Naming these messages in this class's map keeps any handler further up the class chain from
    // running; they go to the default window procedure instead.
    return Default();
}

// --- Start-up chain ----------------------------------------------------------------------------------
// Module state, AE configuration, minimum, maximum and active set, each asked for when the one
// before answered; a request that timed out or failed is asked again until start-up is done.

LRESULT CAEWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_attachedModuleID = static_cast<int>(wParam);
    LOG_ASSERT(Log(), m_attachedModuleID >= 0, "no valid module address!");
    LOG_ASSERT(Log(), GetSafeHwnd() != nullptr, "no valid window handle!");
    // Registration and attachment come before the first query, whose answer drives the rest of the
    // chain. Only the low byte of the address is passed to AttachToModule.
    Notify(GetSafeHwnd(), kNotifyMask, m_attachedModuleID);
    AttachToModule(GetSafeHwnd(), static_cast<BYTE>(m_attachedModuleID & 0xFF));
    const int sent = QueryModuleState();
    LOG_ASSERT(Log(), sent != 0, "impossible");
    return 1;
}

void CAEWindow::OnModuleState(int reason, const Harrier::CModuleStateResponse* state)
{
    Harrier::CHarrier::OnModuleState(reason, state);
    if (IsReported(reason)) {
        if (state != nullptr)
            ApplyModuleState(*state);
        // While no command is possible nothing is asked, and the chain goes on with a later report
        // that finds commands possible. Once start-up is done, reports update the page without
        // causing requests.
        if (!m_frequencyStartupDone && CSetStates::IsCommandPossible()) {
            const int sent = QueryAEConfiguration();
            LOG_ASSERT(Log(), sent != 0, "QueryAEConfiguration failed!");
        }
    } else if (!m_frequencyStartupDone) {
        const int sent = QueryModuleState();
        LOG_ASSERT(Log(), sent != 0, "QueryModuleState failed!");
    }
}

void CAEWindow::OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnAEConfiguration(reason, configuration);
    if (IsReported(reason)) {
        // A report without a configuration is logged, but the chain still moves on to the minimum
        // set.
        if (configuration != nullptr)
            ApplyConfiguration(*configuration);
        else
            LOG_ASSERT(Log(), configuration != nullptr, "CAEConfiguration* pAEConfiguration is not valid!");
        if (!m_frequencyStartupDone && CSetStates::IsCommandPossible()) {
            const int sent = QueryMinSetValues();
            LOG_ASSERT(Log(), sent != 0, "QueryMinSetValues failed!");
        }
    } else if (!m_frequencyStartupDone) {
        const int sent = QueryAEConfiguration();
        LOG_ASSERT(Log(), sent != 0, "QueryAEConfiguration failed!");
    }
}

void CAEWindow::OnMinSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMinSetValues(reason, range);
    // The range is stored whatever the reason, so an unasked indication also updates the limits
    // that SetupOffset reads.
    if (range != nullptr)
        m_frequencyMinSet = *range;
    // An indication is not the answer to this page's request, so it neither advances nor repeats
    // the chain. Of the other reasons, eSuccess asks for the next link and anything else repeats
    // this one.
    if (m_frequencyStartupDone || reason == eIndication)
        return;
    const int sent = reason == eSuccess ? QueryMaxSetValues() : QueryMinSetValues();
    LOG_ASSERT(Log(), sent != 0, reason == eSuccess ? "QueryMaxSetValues failed!" : "QueryMinSetValues failed!");
}

void CAEWindow::OnMaxSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMaxSetValues(reason, range);
    if (range != nullptr)
        m_frequencyMaxSet = *range;
    // Same rule as in OnMinSetValues, with the active set as the next link.
    if (m_frequencyStartupDone || reason == eIndication)
        return;
    const int sent = reason == eSuccess ? QueryActiveSet() : QueryMaxSetValues();
    LOG_ASSERT(Log(), sent != 0, reason == eSuccess ? "QueryActiveSet failed" : "QueryMaxSetValues failed!");
}

void CAEWindow::OnSetRequest(int reason, const Harrier::CSet* set)
{
    Harrier::CHarrier::OnSetRequest(reason, set);
    if (!IsReported(reason)) {
        if (!m_frequencyStartupDone) {
            const int sent = QueryActiveSet();
            LOG_ASSERT(Log(), sent != 0, "QueryActiveSet failed!");
        }
        return;
    }
    if (set == nullptr) {
        LOG_ASSERT(Log(), set != nullptr, "CSet* pSet is not valid!");
        return;
    }
    m_activeSet = *set;
    // The undo set is replaced only when the set number changes. If set 2 is reported, then edited
    // and reported again, undo still holds its first state; a report of set 3 makes set 3 the new
    // starting point.
    if (m_frequencyUndoSet.GetSet() != m_activeSet.GetSet())
        m_frequencyUndoSet = m_activeSet;
    // Open menus receive the new set in place of the undo key's update, which is caught up when
    // they close.
    if (m_bandMenus) {
        for (int band = 0; band < kBands; ++band)
            GetBandMenu(band)->SetSet(m_activeSet, CHarrierSetConfiguration::eDefaultQuickMenu);
    } else {
        PostUndoKeyState();
    }
    ApplyActiveSet(m_activeSet.GetSetParams());
    // An indication updates the page but does not end start-up; only the answer to a query does.
    if (reason == eSuccess)
        m_frequencyStartupDone = 1;
}

// --- What the module reports ---------------------------------------------------------------------

void CAEWindow::ApplyConfiguration(const Harrier::CAEConfiguration& configuration)
{
    const double rate = DecodeDataRate(configuration.GetMaxDiagnosisDatarate());
    bool changed = false;
    // The call stands left of the "||" on purpose: the other way round, the first changed graph
    // would keep the remaining bands from getting their rate.
    for (int band = 0; band < kBands; ++band)
        changed = GetBandGraph(band).SetDataRates(1, 1, rate) || changed;
    // One reset after the loop, when all four graphs have the new rate, clears samples taken at
    // the old one.
    if (changed)
        ResetBands();
}

void CAEWindow::ApplyActiveSet(const Harrier::CSetParams* params)
{
    if (params != nullptr) {
        bool changed = false;
        for (int band = 0; band < kBands; ++band) {
            CAEGraph& graph = GetBandGraph(band);
            graph.SetSetNumber(m_activeSet.GetSet());
            graph.SetStatusText(params->GetSetName());
            changed = graph.SetTimeRange(params->GetMeasurementTime(), params->GetMeasurementTime()) || changed;
        }
        if (changed)
            ResetBands();
    }
    // Runs even without set parameters, and reads m_activeSet, so the caller must store the new
    // set first.
    if (const Harrier::CAE* ae = m_activeSet.GetAE()) {
        double lower = 0;
        double upper = 0;
        FrequencyOffsetBand(*ae, lower, upper);
        for (int band = 0; band < kBands; ++band)
            GetBandGraph(band).SetBandLimits(lower, upper);
    }
}

void CAEWindow::ApplyModuleState(const Harrier::CModuleStateResponse& state)
{
    CHarrierPageWindow::ApplyModuleState(state);
    for (int band = 0; band < kBands; ++band)
        GetBandGraph(band).SetAlarmState(1, state.GetAESensorFailure());
}

void CAEWindow::OnAEStopped()
{
    // All four graphs receive the same number of samples, so band 0 answers for the rest.
    if (m_graph.HasNoSamples())
        return;
    if (!m_bandMenus)
        SendKeyState(kAutoSetupKey, kAutoSetupKey);
    // The order matters: this sets m_levelOffset, from which SetupOffset works.
    FindRecommendedFrequency();
    SetupOffset();
}

void CAEWindow::OnAEStarted()
{
    if (!m_bandMenus)
        SendKeyState(kAutoSetupKey, 0);
    // The old recommendation belongs to the previous run and is blanked until the next stop.
    m_bandLabel.SetWindowText("");
    m_offsetLabel.SetWindowText("");
    if (m_aeStoppedSeen == 1)
        ResetBands();
}

void CAEWindow::OnDataBlock(const Harrier::CDataBlock* received)
{
    if (received == nullptr || received->GetType() != Harrier::eDiagnosis)
        return;
    // The kept block itself, whose read marks this page advances.
    Harrier::CDataBlock* block = GetDataBlock(received->GetType(), received->GetID());
    // Missing samples are skipped in every band before the new ones are drawn, so a gap keeps its
    // width in time and the bands stay aligned.
    if (block->GetCounterDifference() != 0) {
        for (int band = 0; band < kBands; ++band) {
            CAEGraph& graph = GetBandGraph(band);
            if (graph.GetCurveCount() > 0)
                graph.SkipSamples(1, block->GetCounterDifference());
        }
    }
    // Each group of four bytes adds one value to each graph, byte 0 to band 0 and so on.
    ReadSamples(*block, kFrequencySampleSize, [&](const BYTE* levels) {
        for (int band = 0; band < kBands; ++band)
            GetBandGraph(band).DrawCurves(1, levels[band]);
    });
}

// --- Band and offset -----------------------------------------------------------------------------

void CAEWindow::FindRecommendedFrequency()
{
    double levels[kBands];
    for (int band = 0; band < kBands; ++band)
        levels[band] = GetBandGraph(band).GetBandLevel();
    m_recommendedBand = TimeGraph::ChooseRecommendedBand(levels);
    const CAEGraph& chosen = GetBandGraph(m_recommendedBand);
    // Converted to percent of full scale: a lowest sample of 51 gives 20. The highest level below
    // stays in raw sample units.
    m_levelOffset = chosen.GetLowestSample() / 255.0 * 100;
    m_highestLevel = chosen.GetHighestSample();
    m_bandLabel.SetWindowText(GetText(kFrequencyBandKeys[m_recommendedBand]));
}

void CAEWindow::SetupOffset()
{
    // The module's minimum and maximum sets bound the offset ranges that may be recommended.
    const Harrier::CAE* minimum = m_frequencyMinSet.GetAE();
    const Harrier::CAE* maximum = m_frequencyMaxSet.GetAE();
    if (minimum == nullptr || maximum == nullptr) {
        LOG_ASSERT(Log(), minimum != nullptr && maximum != nullptr, "impossible");
        return;
    }
    const TimeGraph::COffsetRecommendation offset =
        TimeGraph::RecommendOffset(m_levelOffset, minimum->GetAEOffsetRange(), maximum->GetAEOffsetRange());
    m_offsetComputed = offset.computed;
    // Without a result the range, limit and offset keep their earlier values, so m_offsetComputed
    // must be checked before they are used. The label is rewritten either way.
    if (offset.computed) {
        m_offsetRange = offset.rangeIndex;
        m_offsetRangeLimit = offset.rangeMax;
        m_recommendedOffset = offset.offset;
    }
    char text[32];
    m_offsetLabel.SetWindowText(TimeGraph::FormatOffset(offset, text, sizeof text));
}

int CAEWindow::DoAutoSetup(bool send)
{
    if (m_graph.HasNoSamples())
        return 0;
    // Computed afresh from the samples now in the graphs, which may have grown since the last
    // stop.
    FindRecommendedFrequency();
    SetupOffset();
    // No allowed offset range holds the level: the module's set is left as it is.
    if (!m_offsetComputed)
        return 0;
    if (send) {
        // Works on a copy; m_activeSet follows when the module reports the set to OnSetRequest.
        Harrier::CSet changed = m_activeSet;
        Harrier::CAE* ae = changed.GetAE() != nullptr ? changed.GetAE() : changed.CreateAE();
        ae->SetAEOffsetRange(static_cast<Harrier::AEOffsetRange>(m_offsetRange));
        // The fraction is cut off, not rounded: 127.9 is sent as 127.
        ae->SetAEOffset(static_cast<BYTE>(static_cast<int>(m_recommendedOffset)));
        ae->SetFrequencyRange(static_cast<Harrier::AEFrequencyRange>(m_recommendedBand));
        if (CSetStates::SetSet(changed) == 0)
            LOG_MSG(Log(), LOGLEVEL_ERROR, "Sending set failed!");
    }
    // Means that a recommendation was found, also when send is false or sending failed, which is
    // only logged.
    return 1;
}

// --- Soft keys -------------------------------------------------------------------------------------

LRESULT CAEWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    // wParam picks the key group and lParam the key within it; the result is 1 even for
    // combinations that do nothing.
    switch (wParam) {
    case 2:
        if (lParam != 1 && lParam != 2)
            LOG_ASSERT(Log(), lParam == 1 || lParam == 2, "impossible");
        else if (m_bandMenus)
            StepFirstMenu(lParam == 1 ? 1 : -1);
        break;
    case 4:
        if ((lParam == 1 || lParam == 2) && m_bandMenus)
            MoveBandFocus(lParam == 1);
        break;
    case 7:
        if (lParam == 3) {
            OpenBandMenus();
        } else if (lParam == 4) {
            CloseBandMenus();
            // OnSetRequest leaves the undo key alone while the menus are open, so its state is
            // brought up to date here.
            PostUndoKeyState();
        }
        break;
    case 8:
        if (lParam == 6) {
            // Once the module reports this set back, it equals the undo set and the undo key is
            // switched off.
            if (CSetStates::SetSet(m_frequencyUndoSet) == 0)
                LOG_MSG(Log(), LOGLEVEL_ERROR, "AE Setup:'Undo' failed!");
        } else if (lParam == 7) {
            DoAutoSetup(true);
        }
        break;
    default:
        break;
    }
    return 1;
}

}  // namespace HarrierFreq
