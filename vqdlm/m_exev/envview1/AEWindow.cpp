/*
 * Turns the module's envelope telegrams into samples on a time graph and sends an operator's
 * marked interval back as a correction block. The page base calls the overrides to set up curve 1,
 * its title, rate and alarm state, and hands sample telegrams to OnSamples, which draws them and
 * lets the sample counter find gaps. In the other direction OnEnvelopeCorrect takes the two marker
 * times, has CorrectionBlock order and shift them by the graph's first samples, logs the result
 * and sends it.
 */
#include "vqdlm/m_exev/envview1/AEWindow.h"

#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include <algorithm>

using Devlink::CDeliveredTelegram;

namespace EnvView1 {

namespace {

constexpr int kEnvGroupsStart = CDeliveredTelegram::kData + 2;  // slot byte 8: the first sample
constexpr int kEnvGroupBytes = 4;                               // value, lower, upper, flags
constexpr BYTE kCorrectionCommand = 0x01;                       // envelope correction, bytes 0 and 1 of the block

// Going through unsigned keeps the shifts well defined for negative values too. 350 is 0x15E and
// becomes 5E 01 00 00.
void PutLittleEndian(BYTE* target, int value)
{
    const auto bits = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<BYTE>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAEWindow, PageFrame::CTimeGraphPageWindow)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
ON_MESSAGE(WM_ENVELOPECORRECT, OnEnvelopeCorrect)
END_MESSAGE_MAP()

CAEWindow::CAEWindow() : CTimeGraphPageWindow(Setup{200, true, true}) {}

// The window is destroyed while the object is still a CAEWindow; in the base destructors this
// class's message map and overrides would no longer take part.
CAEWindow::~CAEWindow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// The envelope band's colour for the screen's colour depth.
void CAEWindow::PrepareGraph()
{
    CClientDC screen(this);
    // The value is a COLORREF, with blue in the high byte: 0x804000 is RGB(0, 64, 128), and
    // screens of 8 bits or fewer get pure blue.
    m_graph.m_envelope.m_color = screen.GetDeviceCaps(BITSPIXEL) > 8 ? 0x804000 : 0xFF0000;
}

void CAEWindow::ApplyViewCurves()
{
    m_graph.m_envelope.m_active = 1;
    m_graph.m_envelope.m_segmentRecording = 0;
    // The named string keeps the buffer behind GetString alive until the call has returned.
    const CString ae = GetText("AE_CHANNEL");
    m_graph.SetCurves(1, ae.GetString(), 1000);
}

void CAEWindow::ApplyCurveTitles()
{
    const CString ae = GetText("AE_CHANNEL");
    m_graph.SetCurveTitles(1, ae.GetString());
}

void CAEWindow::ApplyDataRates(const CDeliveredTelegram& t)
{
    // Byte 13 counts from the start of the slot and is data byte 7, as the data starts at byte 6.
    m_graph.SetDataRates(1, 1, DecodeDataRate(t.Byte(13)));
}

void CAEWindow::ApplyAlarms(int alarms)
{
    // Bit 0 alone decides: alarms 3 gives 1, alarms 2 gives 0.
    m_graph.SetAlarmState(1, alarms & 1);
}

void CAEWindow::OnSamples(const CDeliveredTelegram& t)
{
    if (t.FrameType() != ModuleTelegram::kDataBlock4 || t.Length() < kEnvGroupsStart)
        return;
    // Whole groups only: a partial last group is dropped, never read past the frame.
    const int groups = (t.Length() - kEnvGroupsStart) / kEnvGroupBytes;
    for (int k = 0; k < groups; ++k) {
        const int at = kEnvGroupsStart + k * kEnvGroupBytes;
        m_graph.DrawEnvelopeSample(t.Byte(at), t.Byte(at + 1), t.Byte(at + 2), t.Byte(at + 3));
    }
    // The counter is given whole groups only. After a frame with counter 0 and two groups, the
    // next is expected to carry 2; a difference is passed on as skipped samples, provided the
    // graph has a curve.
    const int gap = m_counter.Take(t, groups);
    if (gap != 0 && m_graph.GetCurveCount() >= 1)
        m_graph.SkipSamples(1, gap);
}

// Handled here without any work, so the message does not go on to the base class's map.
LRESULT CAEWindow::OnPrintView(WPARAM, LPARAM)
{
    return 0;
}

std::array<BYTE, CAEWindow::kCorrectionLength> CAEWindow::CorrectionBlock(WPARAM first, LPARAM second) const
{
    unsigned oldest = 0;
    for (int curve = 1; curve <= m_graph.GetCurveCount(); ++curve) {
        // A curve without samples has no sample 0 to read.
        if (m_graph.GetSampleCount(curve) == 0)
            continue;
        const double index = m_graph.GetSample(curve, 0).x;
        const auto shift = static_cast<unsigned>(static_cast<long long>((index * m_graph.GetRate(curve) + 0.5) / 10));
        oldest = std::max(oldest, shift);
    }
    const int offset = static_cast<int>(oldest / 10.0 + 0.5);
    // The markers may come in either order; as signed ints of one type they can be compared, and
    // the smaller becomes the start.
    const int a = static_cast<int>(first);
    const int b = static_cast<int>(second);
    std::array<BYTE, kCorrectionLength> block{kCorrectionCommand, kCorrectionCommand};
    PutLittleEndian(&block[2], std::min(a, b) + offset);
    PutLittleEndian(&block[6], std::max(a, b) + offset);
    return block;
}

LRESULT CAEWindow::OnEnvelopeCorrect(WPARAM wParam, LPARAM lParam)
{
    const std::array<BYTE, kCorrectionLength> block = CorrectionBlock(wParam, lParam);
    CLogComponent* log = PageFrame::CPageLibrary::LibraryLog();
    // A missing or silent log skips the dump only; the block is sent regardless.
    if (log != nullptr && log->GetLevel() != 0) {
        auto read = [&](size_t at) {
            return static_cast<int>(block[at] | (block[at + 1] << 8) | (block[at + 2] << 16) |
                                    (static_cast<unsigned>(block[at + 3]) << 24));
        };
        // Read back from the finished block, so the log shows the ordered and shifted times that
        // are sent, not the raw message parameters.
        const int start = read(2);
        const int end = read(6);
        log->LogDump(__FILE__, static_cast<DWORD>(__LINE__), "CAEWindow::OnEnvelopeCorrect", 0x8000, "Debug",
                     block.data(), kCorrectionLength, "OnEnvelopeCorrect(wParam=%d, lParam=%d)", start, end);
    }
    SendToModule(ModuleTelegram::kModuleState, block.data(), kCorrectionLength);
    return 1;
}

}  // namespace EnvView1
