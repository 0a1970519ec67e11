/*
 * Draws the samples of up to three channels (acoustic emission, crash and voltage) as curves of a
 * time graph. Bits 0x100, 0x200 and 0x400 of m_configWord say which channels are present, and
 * those present are numbered from 1 without gaps, in that order. Setup, titles, data rates, alarms
 * and incoming samples all rely on this numbering, so a changed word calls for ApplyViewCurves
 * before more samples are drawn. OnSamples picks the curve by frame type and passes jumps in the
 * telegram counter on to the graph.
 */
#include "vqdlm/m_ae/emitbasic1/AEWindow.h"

#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace EmitBasic1 {

namespace {

// The two bytes after the start of the data hold the telegram's counter, so the samples begin
// behind them.
constexpr int kSampleHeader = CDeliveredTelegram::kData + 2;  // slot bytes before the first sample

}  // namespace

BEGIN_MESSAGE_MAP(CAEWindow, PageFrame::CTimeGraphPageWindow)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
END_MESSAGE_MAP()

CAEWindow::CAEWindow() : CTimeGraphPageWindow(Setup{200, true, false}) {}

CAEWindow::~CAEWindow()
{
    // The window is destroyed here, while the object is still a CAEWindow. In a base destructor
    // its own message map and overrides would no longer be reached.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CAEWindow::Curves CAEWindow::CurvesOfChannels() const
{
    Curves c;
    const unsigned set = m_configWord & 0x700u;
    // A number is used up only by a channel that is present. With 0x500, ae is curve 1 and voltage
    // is curve 2; with 0x700, voltage is curve 3.
    int next = 1;
    if (set & 0x100u)
        c.ae = next++;
    if (set & 0x200u)
        c.crash = next++;
    if (set & 0x400u)
        c.voltage = next++;
    return c;
}

// The first argument of SetCurves and ShowItems counts the entries that follow and must match
// them. Items 1 to 4 belong to ae, 5 to voltage and 6 to crash, so 0x600 shows items 5 and 6
// although crash is its first curve. Without a channel bit the graph stays as it is.
void CAEWindow::ApplyViewCurves()
{
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    const CString voltage = GetText("VOLTAGE_CHANNEL");
    switch (m_configWord & 0x700u) {
    case 0x100:
        m_graph.SetCurves(1, ae.GetString(), 1000);
        m_graph.ShowItems(4, 1, 2, 3, 4);
        break;
    case 0x200:
        m_graph.SetCurves(1, crash.GetString(), 1000);
        m_graph.ShowItems(1, 6);
        break;
    case 0x300:
        m_graph.SetCurves(2, ae.GetString(), 1000, crash.GetString(), 1000);
        m_graph.ShowItems(5, 1, 2, 3, 4, 6);
        break;
    case 0x400:
        m_graph.SetCurves(1, voltage.GetString(), 1000);
        m_graph.ShowItems(1, 5);
        break;
    case 0x500:
        m_graph.SetCurves(2, ae.GetString(), 1000, voltage.GetString(), 1000);
        m_graph.ShowItems(5, 1, 2, 3, 4, 5);
        break;
    case 0x600:
        m_graph.SetCurves(2, crash.GetString(), 1000, voltage.GetString(), 1000);
        m_graph.ShowItems(2, 5, 6);
        break;
    case 0x700:
        m_graph.SetCurves(3, ae.GetString(), 1000, crash.GetString(), 1000, voltage.GetString(), 1000);
        m_graph.ShowItems(6, 1, 2, 3, 4, 5, 6);
        break;
    default:
        break;
    }
}

// Replaces the titles alone and leaves curves and items untouched. Titles go by position, so each
// case must list its channels in the same order as ApplyViewCurves.
void CAEWindow::ApplyCurveTitles()
{
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    const CString voltage = GetText("VOLTAGE_CHANNEL");
    switch (m_configWord & 0x700u) {
    case 0x100:
        m_graph.SetCurveTitles(1, ae.GetString());
        break;
    case 0x200:
        m_graph.SetCurveTitles(1, crash.GetString());
        break;
    case 0x300:
        m_graph.SetCurveTitles(2, ae.GetString(), crash.GetString());
        break;
    case 0x400:
        m_graph.SetCurveTitles(1, voltage.GetString());
        break;
    case 0x500:
        m_graph.SetCurveTitles(2, ae.GetString(), voltage.GetString());
        break;
    case 0x600:
        m_graph.SetCurveTitles(2, crash.GetString(), voltage.GetString());
        break;
    case 0x700:
        m_graph.SetCurveTitles(3, ae.GetString(), crash.GetString(), voltage.GetString());
        break;
    default:
        break;
    }
}

// Bytes 10, 11 and 12 hold the rates of ae, crash and voltage whichever channels are present; only
// those with a curve are passed on. Each rate goes with its curve number, so with 0x600 byte 11
// sets curve 1 and byte 12 curve 2.
void CAEWindow::ApplyDataRates(const CDeliveredTelegram& t)
{
    const Curves c = CurvesOfChannels();
    const double ae = DecodeDataRate(t.Byte(10));
    const double crash = DecodeDataRate(t.Byte(11));
    const double voltage = DecodeDataRate(t.Byte(12));
    switch (m_configWord & 0x700u) {
    case 0x100:
        m_graph.SetDataRates(1, c.ae, ae);
        break;
    case 0x200:
        m_graph.SetDataRates(1, c.crash, crash);
        break;
    case 0x300:
        m_graph.SetDataRates(2, c.ae, ae, c.crash, crash);
        break;
    case 0x400:
        m_graph.SetDataRates(1, c.voltage, voltage);
        break;
    case 0x500:
        m_graph.SetDataRates(2, c.ae, ae, c.voltage, voltage);
        break;
    case 0x600:
        m_graph.SetDataRates(2, c.crash, crash, c.voltage, voltage);
        break;
    case 0x700:
        m_graph.SetDataRates(3, c.ae, ae, c.crash, crash, c.voltage, voltage);
        break;
    default:
        break;
    }
}

void CAEWindow::ApplyAlarms(int alarms)
{
    const Curves curves = CurvesOfChannels();
    // Bit 0 is shared by ae and crash, and voltage has bit 1. The state passed is the masked bit
    // itself, so a voltage alarm arrives as 2 and not as 1.
    m_graph.SetAlarmState(curves.ae, alarms & 1);
    m_graph.SetAlarmState(curves.crash, alarms & 1);
    m_graph.SetAlarmState(curves.voltage, alarms & 2);
}

// The limit lines 1..6 from their set bytes; a byte of 100 or more leaves its line as it is.
void CAEWindow::ApplyLimits(const CDeliveredTelegram& t)
{
    const struct {
        int line;
        int byte;
    } limits[] = {{1, 15}, {2, 16}, {3, 17}, {4, 18}, {5, 21}, {6, 24}};
    for (const auto& limit : limits) {
        if (t.Byte(limit.byte) < 100)
            m_graph.SetLimit(limit.line, t.Byte(limit.byte));
    }
}

// The counters belong to curve numbers, not to channels. When the word changes from 0x300 to
// 0x600, crash moves from curve 2 to curve 1 and would meet the count left by ae.
void CAEWindow::ForgetCounters()
{
    for (PageFrame::CSampleCounter& counter : m_counters)
        counter.Forget();
}

void CAEWindow::OnSamples(const CDeliveredTelegram& t)
{
    const int type = t.FrameType();
    if ((type != ModuleTelegram::kDataBlock1 && type != ModuleTelegram::kDataBlock2 &&
         type != ModuleTelegram::kDataBlock3) ||
        t.Length() < kSampleHeader)
        return;  // a sample telegram shorter than its counter carries nothing to draw
    const Curves curves = CurvesOfChannels();
    const int curve = type == ModuleTelegram::kDataBlock1   ? curves.ae
                      : type == ModuleTelegram::kDataBlock2 ? curves.crash
                                                            : curves.voltage;
    // Can't be negative after the length check above. A telegram with a counter and no samples
    // gives 0, draws nothing and still reaches the counter below.
    const int n = t.Length() - kSampleHeader;
    for (int i = 0; i < n; ++i)
        m_graph.DrawCurves(curve, t.Byte(kSampleHeader + i));
    // Curves count from 1 and the counters from 0, so without this return a channel that has no
    // curve would index the array with -1.
    if (curve == 0)
        return;
    const int gap = m_counters[static_cast<size_t>(curve - 1)].Take(t, n);
    if (gap != 0)
        m_graph.SkipSamples(curve, gap);
}

LRESULT CAEWindow::OnPrintView(WPARAM wParam, LPARAM)
{
    // FromHandle gives a temporary object that MFC owns, so it is used within this call and
    // neither kept nor deleted.
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    m_graph.Print(dc);
    return 1;
}

}  // namespace EmitBasic1
