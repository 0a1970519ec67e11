/*
 * Animates a text by letting a detached thread do the timing while the window's own thread does
 * the work. Start shows the first step itself and then hands a window handle to the worker, which
 * sends the step message after each sleep; OnStep rebuilds the text, paints it and answers whether
 * to go on. The running flag is the only stop signal, and it is touched on the UI thread alone, so
 * it needs no lock.
 */
#include "vqlib/vqbas/util/gui/NXProgressStatic.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// What one worker needs; the worker owns it.
struct ProgressStepBlock {
    HWND hwnd = nullptr;
    UINT message = kNXProgressStepMessage;
    DWORD periodMs = kNXProgressStepPeriodMs;
};

// Steps the window until a step answers 0 or the window is gone; 3 when it ran, 0xFFFFFFFF
// when there was nothing to step.
DWORD ProgressStepLoop(std::unique_ptr<ProgressStepBlock> block)
{
    if (!block || !::IsWindow(block->hwnd))
        return 0xFFFFFFFFu;
    for (;;) {
        // Sleeps first because Start has already shown the first step.
        std::this_thread::sleep_for(std::chrono::milliseconds(block->periodMs));
        if (!::IsWindow(block->hwnd))
            break;
        // SendMessage waits for the UI thread, so steps cannot pile up. It also yields 0 when the
        // window vanished after the check above, which ends the loop as well.
        if (::SendMessage(block->hwnd, block->message, 0, reinterpret_cast<LPARAM>(block.get())) == 0)
            break;
    }
    return 3;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNXProgressStatic, CStatic)
ON_MESSAGE(kNXProgressStepMessage, OnStep)
ON_WM_PAINT()
END_MESSAGE_MAP()

CNXProgressStatic::CNXProgressStatic() = default;

CNXProgressStatic::~CNXProgressStatic() = default;

void CNXProgressStatic::Start(LPCTSTR baseText)
{
    m_bRunning = 0;
    if (GetSafeHwnd() == nullptr)
        return;
    m_strBase = baseText;
    m_strShown = baseText;
    // One below the wanted count, since OnStep increments first: the maximum wraps to no dots, and
    // 2 becomes 3 as long as the maximum is at least 3.
    m_nDots = m_bThreaded ? m_nMaxDots : 2;
    // Must be set before the message is sent, or OnStep would answer 0 and leave the text alone.
    m_bRunning = 1;
    SendMessage(kNXProgressStepMessage);
    if (!m_bThreaded) {
        m_bRunning = 0;  // the text stays with its three dots
        return;
    }
    auto block = std::make_unique<ProgressStepBlock>();
    block->hwnd = m_hWnd;
    try {
        // The worker gets the handle and no pointer to this object, so it can outlast the control.
        std::thread(ProgressStepLoop, std::move(block)).detach();
    } catch (const std::system_error&) {
        // No worker: the block went with the failed start; the text stays as it is.
    }
}

int CNXProgressStatic::Stop()
{
    if (GetSafeHwnd() == nullptr)
        return 0;
    // Does not wait for the worker, which may sleep for up to one more period before OnStep
    // answers 0.
    m_bRunning = 0;
    m_strShown.Empty();
    m_strBase.Empty();
    Invalidate(TRUE);
    return 0;
}

LRESULT CNXProgressStatic::OnStep(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (!m_bRunning)
        return 0;
    // With a maximum of 8 the count runs 0 to 8, nine steps of 164 ms or about 1.5 seconds a
    // round.
    if (++m_nDots > m_nMaxDots)
        m_nDots = 0;
    m_strShown = m_strBase;
    for (int i = 0; i < m_nDots; ++i)
        m_strShown += '.';
    Invalidate(TRUE);
    UpdateWindow();
    return 1;
}

void CNXProgressStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    CDC* target = &dc;
    CDC buffer;
    CBitmap* previousBitmap = nullptr;
    if (m_bufferBitmap.GetSafeHandle() == nullptr || m_nBufferWidth != client.Width() ||
        m_nBufferHeight != client.Height()) {
        m_bufferBitmap.DeleteObject();
        // Zeroed first, so that a failed creation makes this paint go straight to the window and
        // the next one try again.
        m_nBufferWidth = m_nBufferHeight = 0;
        CClientDC screen(nullptr);
        if (m_bufferBitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height())) {
            m_nBufferWidth = client.Width();
            m_nBufferHeight = client.Height();
        }
    }
    if (m_nBufferWidth > 0 && buffer.CreateCompatibleDC(&dc)) {
        previousBitmap = buffer.SelectObject(&m_bufferBitmap);
        target = &buffer;
    }
    CWnd* parent = GetParent();
    // The parent gets the context actually drawn into, because it may set text colours there as
    // well as answer a brush.
    const auto brush =
        parent == nullptr
            ? nullptr
            : reinterpret_cast<HBRUSH>(parent->SendMessage(
                  WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(target->GetSafeHdc()), reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush != nullptr)
        ::FillRect(target->GetSafeHdc(), &client, brush);
    auto* font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    const HGDIOBJ previousFont = font != nullptr ? ::SelectObject(target->GetSafeHdc(), font) : nullptr;
    target->SetBkMode(TRANSPARENT);
    CRect textRect = client;
    target->DrawText(m_strShown, textRect, m_nDrawTextFlags | DT_SINGLELINE);
    if (previousFont != nullptr)
        ::SelectObject(target->GetSafeHdc(), previousFont);
    if (target == &buffer) {
        dc.BitBlt(0, 0, client.Width(), client.Height(), &buffer, 0, 0, SRCCOPY);
        // The bitmap must leave the context before a later size change can delete it.
        buffer.SelectObject(previousBitmap);
    }
}
