#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

#include <cstdio>

using Devlink::CDeliveredTelegram;

namespace {

constexpr int kMaxCurves = 4;
constexpr int kGraphMargin = 10;

// Curve kinds of the view configuration's 3-bit slots.
enum Kind { eNone = 0, eAEKind, eCrashKind, eVoltageKind, eProfibus1Kind, eProfibus2Kind, eProfibus3Kind, eProfibus4Kind };

CString TitleOfKind(int kind)
{
    switch (kind) {
    case eAEKind: return GetText("AE_CHANNEL");
    case eCrashKind: return GetText("CRASH_CHANNEL");
    case eVoltageKind: return CString("U");
    case eProfibus1Kind: return CString("P1");
    case eProfibus2Kind: return CString("P2");
    case eProfibus3Kind: return CString("P3");
    case eProfibus4Kind: return CString("P4");
    default: return CString();
    }
}

// Samples a second of a channel's data-rate byte (its high nibble).
double DecodeDataRate(int code)
{
    static const double kRates[] = {0.5, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    const int index = (code & 0xFF) / 16;
    return index < 12 ? kRates[index] : 0.5;
}

bool IsReported(int reason)
{
    return reason == Harrier::CStateBase::eSuccess || reason == Harrier::CStateBase::eIndication;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStandardDataWindow, PageFrame::CPageWindow)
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
ON_MESSAGE(WM_EXPORTDATA, OnExportData)
ON_NOTIFY(PTN_ITEMCHANGED, CStandardDataWindow::kQuickMenuID, OnItemChanged)
END_MESSAGE_MAP()

CStandardDataWindow::CStandardDataWindow() : Harrier::CHarrier("std"), m_minSet("notSet"), m_maxSet("notSet")
{
    SetModuleName("std");
}

CStandardDataWindow::~CStandardDataWindow()
{
    CloseQuickMenu();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CLogComponent* CStandardDataWindow::Log() const
{
    return PageFrame::CPageLibrary::LibraryLog();
}

int CStandardDataWindow::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

void CStandardDataWindow::ResetCurves()
{
    m_graph.Reset();
    ResetDataBlocks();
}

// --- Creation, layout, drawing ---------------------------------------------------------------------

int CStandardDataWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_inactiveColor, m_activeColor);
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(kGraphMargin, kGraphMargin);
    m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, kGraphID);
    m_graph.m_numberedLimitLabels = 1;
    m_graph.DrawScale();
    m_graph.SetInteractive(1);
    m_graph.EnableScrolling(1);
    return 0;
}

void CStandardDataWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_graph.GetSafeHwnd() != nullptr)
        m_graph.MoveWindow(kGraphMargin, kGraphMargin, cx - 2 * kGraphMargin, cy - 2 * kGraphMargin);
    PlaceQuickMenu();
}

void CStandardDataWindow::DrawFrame(CDC& dc, bool selected)
{
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawSelectionFrame(&dc, client, selected ? m_activeColor : m_inactiveColor);
}

void CStandardDataWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (!m_online) {
        dc.FillSolidRect(&client, m_inactiveColor);
        dc.SetBkMode(TRANSPARENT);
        CFont font;
        Base::CreateBoldGuiFont(&font);
        CFont* oldFont = dc.SelectObject(&font);
        dc.TextOut(w / 2 - 100, h / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        dc.SelectObject(oldFont);
    }
    PageFrame::DrawRaisedBorder(&dc, client, m_selected != 0 ? m_activeColor : m_inactiveColor);
    CPen back(PS_SOLID, 1, m_inactiveColor);
    CPen* oldPen = dc.SelectObject(&back);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    for (int i = 4; i <= 9; ++i)
        dc.Rectangle(i, i, w - i, h - i);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

LRESULT CStandardDataWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    CClientDC dc(this);
    DrawFrame(dc, wParam != 0);
    m_selected = wParam != 0 ? 1 : 0;
    return 1;
}

LRESULT CStandardDataWindow::OnSetColor(WPARAM wParam, LPARAM lParam)
{
    const int count = static_cast<int>(wParam);
    if (count == 0)
        return 1;
    if (count <= kMaxCurves && lParam != 0)
        m_graph.SetColors(count, reinterpret_cast<const COLORREF*>(lParam));
    m_graph.DrawEnvelopeAndLimits();
    return 1;
}

LRESULT CStandardDataWindow::OnShowGrid(WPARAM wParam, LPARAM)
{
    const int grid = wParam != 0 ? 1 : 0;
    if (grid != m_graph.GetGrid()) {
        m_graph.SetGrid(grid);
        if (m_graph.GetSafeHwnd() != nullptr)
            m_graph.Invalidate(FALSE);
    }
    return 1;
}

LRESULT CStandardDataWindow::OnGraphNavigate(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 16 && lParam == 17)
        m_graph.ZoomOut();
    else if (wParam == 16 && lParam == 18)
        m_graph.ZoomIn();
    else if (wParam == 32 && lParam == 33)
        m_graph.Scroll(-1);
    else if (wParam == 32 && lParam == 34)
        m_graph.Scroll(1);
    return 1;
}

LRESULT CStandardDataWindow::OnExportData(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0)
        m_graph.ExportCurves(reinterpret_cast<CFile*>(lParam), wParam);
    return 1;
}

// --- Host messages and the start-up chain ----------------------------------------------------------

LRESULT CStandardDataWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_attachedModuleID = static_cast<int>(wParam);
    LOG_ASSERT(Log(), m_attachedModuleID >= 0, "no valid module address!");
    LOG_ASSERT(Log(), GetSafeHwnd() != nullptr, "no valid window handle!");
    char name[24];
    std::snprintf(name, sizeof name, "std%d", m_attachedModuleID);
    SetModuleName(name);
    Notify(GetSafeHwnd(), kNotifyMask, m_attachedModuleID);
    AttachToModule(GetSafeHwnd(), static_cast<BYTE>(m_attachedModuleID & 0xFF));
    if (m_channelCount > 0)
        QueryAEConfiguration();
    return 1;
}

LRESULT CStandardDataWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    const unsigned word = static_cast<unsigned>(lParam);
    // A further configuration describes the whole view again: its curves are counted afresh.
    m_channelCount = 0;
    int* const positions[] = {nullptr, &m_AEChannelPos, &m_CrashChannelPos, &m_VoltageChannelPos,
                              &m_Profibus1ChannelPos, &m_Profibus2ChannelPos, &m_Profibus3ChannelPos,
                              &m_Profibus4ChannelPos};
    for (int kind = 1; kind <= 7; ++kind)
        *positions[kind] = 0;
    static const char* const kConditions[] = {nullptr, "m_AEChannelPos == 0", "m_CrashChannelPos == 0",
                                              "m_VoltageChannelPos == 0", "m_Profibus1ChannelPos == 0",
                                              "m_Profibus2ChannelPos == 0", "m_Profibus3ChannelPos == 0",
                                              "m_Profibus4ChannelPos == 0"};
    CString titles[kMaxCurves];
    for (int slot = 0; slot < kMaxCurves; ++slot) {
        const int kind = static_cast<int>((word >> (3 * slot)) & 7u);
        if (kind == eNone)
            continue;
        ++m_channelCount;
        if (*positions[kind] != 0 && Log() != nullptr)
            Log()->LogAssert(LOGLEVEL_ERROR, kConditions[kind], "incorrect configuration!");
        *positions[kind] = m_channelCount;
        titles[m_channelCount - 1] = TitleOfKind(kind);
    }
    m_historyLength = static_cast<int>(word >> 16);
    m_graph.SetCurves(m_channelCount, titles[0].GetString(), 1000, titles[1].GetString(), 1000,
                      titles[2].GetString(), 1000, titles[3].GetString(), 1000);
    if (m_attachedModuleID > 0)
        QueryAEConfiguration();
    return 1;
}

void CStandardDataWindow::OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnAEConfiguration(reason, configuration);
    if (IsReported(reason)) {
        if (configuration == nullptr) {
            LOG_ASSERT(Log(), configuration != nullptr, "CAEConfiguration* pAEConfiguration is not valid!");
        } else {
            ApplyDataRates(*configuration);
        }
    }
    if (!m_startupDone && CSetStates::IsCommandPossible())
        QueryMinSetValues();
}

void CStandardDataWindow::ApplyDataRates(const Harrier::CAEConfiguration& c)
{
    using C = Harrier::CAEConfiguration;
    const struct {
        int position;
        BYTE (C::*field)() const;
    } channels[] = {
        {m_AEChannelPos, &C::GetMaxAEDatarate},           {m_CrashChannelPos, &C::GetMaxCrashDatarate},
        {m_VoltageChannelPos, &C::GetMaxVoltageDatarate}, {m_Profibus1ChannelPos, &C::GetMaxProfibus1Datarate},
        {m_Profibus2ChannelPos, &C::GetMaxProfibus2Datarate}, {m_Profibus3ChannelPos, &C::GetMaxProfibus3Datarate},
        {m_Profibus4ChannelPos, &C::GetMaxProfibus4Datarate},
    };
    bool changed = false;
    for (const auto& channel : channels) {
        if (channel.position == 0)
            continue;
        const double rate = DecodeDataRate((c.*channel.field)());
        changed = m_graph.SetDataRates(1, channel.position, rate) || changed;
    }
    if (changed)
        ResetCurves();
}

void CStandardDataWindow::OnMinSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMinSetValues(reason, range);
    if (range != nullptr)
        m_minSet = *range;
    if (!m_startupDone)
        QueryMaxSetValues();
}

void CStandardDataWindow::OnMaxSetValues(int reason, const Harrier::CSetRange* range)
{
    Harrier::CHarrier::OnMaxSetValues(reason, range);
    if (range != nullptr)
        m_maxSet = *range;
    if (!m_startupDone)
        QueryActiveSet();
}

void CStandardDataWindow::OnSetRequest(int reason, const Harrier::CSet* set)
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
        if (m_undoSet.GetSet() != m_activeSet.GetSet())
            m_undoSet = m_activeSet;
        m_quickMenu->SetSet(m_activeSet, CHarrierSetConfiguration::eLoadQuickMenu);
        PostKeyStates();
    }
    m_graph.HideItems(11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    if (const Harrier::CSetParams* params = m_activeSet.GetSetParams()) {
        m_graph.SetSetNumber(m_activeSet.GetSet());
        m_graph.SetStatusText(params->GetSetName());
        const unsigned window = params->GetMeasurementTime();
        const unsigned total = m_historyLength != 0 ? static_cast<unsigned>(m_historyLength) : window;
        if (m_graph.SetTimeRange(window, total))
            ResetCurves();
    }
    ApplyLimits(m_activeSet);
    if (!m_startupDone && CModuleStates::IsCommandPossible())
        QueryModuleState();
}

void CStandardDataWindow::LimitsOfSource(const Harrier::CSignalSource& source)
{
    const Base::CAKArray<Harrier::CLimit>& limits = source.GetLimitArray();
    for (INT_PTR i = 0; i < limits.GetSize(); ++i) {
        const Harrier::CLimit& limit = limits[i];
        if (limit.GetID() <= 10 && limit.GetLimit() <= 99)
            m_graph.SetLimit(limit.GetID() + 1, limit.GetLimit());
        m_graph.ShowItems(1, limit.GetID() + 1);
    }
}

void CStandardDataWindow::ApplyLimits(const Harrier::CSet& set)
{
    if (m_AEChannelPos != 0 && set.GetAE() != nullptr)
        LimitsOfSource(*set.GetAE());
    if (m_VoltageChannelPos != 0 && set.GetVoltage() != nullptr)
        LimitsOfSource(*set.GetVoltage());
    if (m_CrashChannelPos != 0 && set.GetAE() != nullptr) {
        const BYTE crash = set.GetAE()->GetCrashLimit();
        if (crash <= 99)
            m_graph.SetLimit(11, crash);
        m_graph.ShowItems(1, 11);
    }
    const int profibus[] = {m_Profibus1ChannelPos, m_Profibus2ChannelPos, m_Profibus3ChannelPos, m_Profibus4ChannelPos};
    const Base::CAKArray<Harrier::CProfibus>& channels = set.GetProfibusArray();
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        const Harrier::CProfibus& channel = channels[i];
        if (channel.GetID() > 3 || profibus[channel.GetID()] == 0)
            continue;
        m_graph.SetAlarmState(profibus[channel.GetID()], channel.GetSignalSource() == 8 ? 1 : 0);
        LimitsOfSource(channel);
    }
}

void CStandardDataWindow::OnModuleState(int reason, const Harrier::CModuleStateResponse* state)
{
    Harrier::CHarrier::OnModuleState(reason, state);
    if (!IsReported(reason))
        return;
    if (state == nullptr) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "CModuleStateResponse* pResponse is not valid (envelope corrected)!");
        return;
    }
    switch (state->GetModuleState()) {
    case Harrier::CModuleStateRequest::eAEStopped:
        m_graph.SetInteractive(1);
        m_graph.EnableScrolling(1);
        m_aeStoppedSeen = 1;
        break;
    case Harrier::CModuleStateRequest::eAEStarted:
        m_graph.SetInteractive(0);
        m_graph.EnableScrolling(0);
        if (m_graph.m_toolMode == 0)
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        else if (m_graph.m_toolMode == 4 || m_graph.m_toolMode == 5)
            m_graph.UpdateCursor();
        if (m_aeStoppedSeen == 1)
            ResetCurves();
        m_aeStoppedSeen = 0;
        break;
    default:
        if (Log() != nullptr)
            Log()->LogAssert(LOGLEVEL_ERROR, "GetModuleState()", "unknown module state");
        break;
    }
    if (m_AEChannelPos != 0)
        m_graph.SetAlarmState(m_AEChannelPos, state->GetAESensorFailure());
    if (m_CrashChannelPos != 0)
        m_graph.SetAlarmState(m_CrashChannelPos, state->GetAESensorFailure());
    if (m_VoltageChannelPos != 0)
        m_graph.SetAlarmState(m_VoltageChannelPos, state->GetVoltageSensorFailure());
    if (reason == eSuccess)
        m_startupDone = 1;
}

// --- Telegrams and data blocks ---------------------------------------------------------------------

LRESULT CStandardDataWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    if (!m_online) {
        m_online = 1;
        m_startupDone = 0;
        QueryAEConfiguration();
        if (m_graph.GetSafeHwnd() != nullptr)
            m_graph.ShowWindow(SW_SHOW);
        Invalidate(TRUE);
    }
    const int length = t.Length() - CDeliveredTelegram::kFrameType;
    if (length <= 0 || t.Byte(CDeliveredTelegram::kFrameType) == ModuleTelegram::kKeepAlive)
        return 1;
    if (const BYTE* telegram = t.Bytes(CDeliveredTelegram::kFrameType, length))
        PutReceivedModuleData(telegram, static_cast<UINT>(length));
    return 1;
}

LRESULT CStandardDataWindow::OnModuleOffline(WPARAM, LPARAM)
{
    if (m_graph.GetSafeHwnd() != nullptr)
        m_graph.ShowWindow(SW_HIDE);
    m_online = 0;
    ResetCurves();
    Invalidate(TRUE);
    return 1;
}

int CStandardDataWindow::CurveOfBlock(const Harrier::CDataBlock& block) const
{
    switch (block.GetType()) {
    case Harrier::eAE: return m_AEChannelPos;
    case Harrier::eCrash: return m_CrashChannelPos;
    case Harrier::eVoltage: return m_VoltageChannelPos;
    case Harrier::eProfibus: {
        const int profibus[] = {m_Profibus1ChannelPos, m_Profibus2ChannelPos, m_Profibus3ChannelPos,
                                m_Profibus4ChannelPos};
        return block.GetID() <= 3 ? profibus[block.GetID()] : 0;
    }
    default: return 0;
    }
}

void CStandardDataWindow::OnDataBlock(const Harrier::CDataBlock* received)
{
    if (received == nullptr)
        return;
    const int curve = CurveOfBlock(*received);
    if (curve == 0)
        return;
    // The kept block itself, whose read marks this page advances.
    Harrier::CDataBlock* block = GetDataBlock(received->GetType(), received->GetID());
    if (curve <= m_graph.GetCurveCount() && block->GetCounterDifference() != 0)
        m_graph.SkipSamples(curve, block->GetCounterDifference());
    const BYTE* data = block->GetData();
    while (block->GetReadPosition() < block->GetLength()) {
        const int value = data[block->GetReadPosition()];
        block->AdvanceRead();
        m_graph.DrawCurves(curve, value);
    }
}
