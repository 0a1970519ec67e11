/*
 * Records what a protocol under test sends and reports, and plays the window that owns it. Sends,
 * answers and time-outs are stored with their time and then passed to optional hooks, through
 * which a test forwards telegrams or reacts inside a callback. The window offers each delivered
 * telegram to the protocol and keeps as indications those it does not take. Register() has to be
 * called before libdevlink delivers to the window.
 */
#include "ProtocolTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

namespace prototest {

// --- CRecordingProtocol --------------------------------------------------------------------------

std::vector<Report> CRecordingProtocol::Reports() const
{
    return m_reports.Events();
}

std::vector<Sent> CRecordingProtocol::SentTelegrams() const
{
    return m_sent.Events();
}

size_t CRecordingProtocol::SentCount() const
{
    return m_sent.Count();
}

bool CRecordingProtocol::WaitForReports(size_t count, std::chrono::milliseconds bound) const
{
    return m_reports.WaitForCount(count, bound);
}

bool CRecordingProtocol::WaitForSent(size_t count, std::chrono::milliseconds bound) const
{
    return m_sent.WaitForCount(count, bound);
}

int CRecordingProtocol::SendDataToModule(const BYTE* data, UINT length)
{
    // Stored before forwarding, so the send is already in the list when its answer arrives.
    m_sent.Add({Bytes(data, data + length), Clock::now()});
    if (forward)
        forward(data, length);
    // Reports success even when no forward is set; such a request counts as sent and can run into
    // its time-out.
    return 1;
}

void CRecordingProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    // The report is added before the hook runs, so WaitForReports on another thread can return
    // while the hook is still working.
    m_reports.Add({Report::Response, transactionID, Bytes(data, data + length), Clock::now()});
    if (duringResponse)
        duringResponse(transactionID, data, length);
}

void CRecordingProtocol::OnRequestTimeout(int transactionID)
{
    m_reports.Add({Report::Timeout, transactionID, {}, Clock::now()});
    if (duringTimeout)
        duringTimeout(transactionID);
}

// --- COwnerWindow --------------------------------------------------------------------------------

namespace {

constexpr DWORD kEveryTelegramKind = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData |
                                     Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet |
                                     Devlink::kNotifyModuleVector;

}  // namespace

COwnerWindow::COwnerWindow(LoopThread& loop, CRecordingProtocol& protocol)
    : m_protocol(protocol), m_window(loop, [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
          return OnMessage(hwnd, message, wParam, lParam);
      })
{
    EXPECT_NE(Handle(), nullptr);
}

COwnerWindow::~COwnerWindow()
{
    // An empty mask ends the registration. The destructor body runs before the members are
    // destroyed, so the window still exists at this point.
    if (m_registered)
        Notify(Handle(), 0, Devlink::kAllAddresses);
}

void COwnerWindow::Register()
{
    Notify(Handle(), kEveryTelegramKind, Devlink::kAllAddresses);
    m_registered = true;
}

std::vector<Bytes> COwnerWindow::Indications() const
{
    return m_indications.Events();
}

bool COwnerWindow::WaitForIndications(size_t count, std::chrono::milliseconds bound) const
{
    return m_indications.WaitForCount(count, bound);
}

std::optional<LRESULT> COwnerWindow::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The upper bound is exclusive: WM_MODULERAWDATA itself is not handled as a telegram delivery.
    if (message >= WM_MODULEDEBUGTEXT && message < WM_MODULERAWDATA) {
        OnTelegram(wParam, lParam);
        return 0;
    }
    if (message == WM_TIMER) {
        if (beforeTimer) {
            // Taken out and cleared before the call, so the hook runs for one timer message only
            // and may set a new one for the next. It runs ahead of the timer's own handling, which
            // lets a test act after the timer has fired but before the protocol learns of it.
            auto hook = std::move(beforeTimer);
            beforeTimer = nullptr;
            hook(hwnd);
        }
        Base::CTimer::NotifyWndTimer(wParam);
        return 0;
    }
    return std::nullopt;
}

void COwnerWindow::OnTelegram(WPARAM wParam, LPARAM lParam)
{
    const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam);
    // A delivery without a usable telegram is neither offered nor recorded.
    if (telegram && !m_protocol.PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length())))
        m_indications.Add(Bytes(telegram->Data(), telegram->Data() + telegram->Length()));
    // Done for every delivery, taken or not, and last, because the view above points into the
    // delivered buffer.
    FreeBuffer(Devlink::SlotIndexOf(wParam));
}

}  // namespace prototest
