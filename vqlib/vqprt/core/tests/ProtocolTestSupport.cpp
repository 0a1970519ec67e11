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
    std::lock_guard lock(m_mutex);
    return m_reports;
}

std::vector<Sent> CRecordingProtocol::SentTelegrams() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

size_t CRecordingProtocol::SentCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sent.size();
}

bool CRecordingProtocol::WaitForReports(size_t count, std::chrono::milliseconds bound) const
{
    return WaitFor([&] { return m_reports.size() >= count; }, bound);
}

bool CRecordingProtocol::WaitForSent(size_t count, std::chrono::milliseconds bound) const
{
    return WaitFor([&] { return m_sent.size() >= count; }, bound);
}

bool CRecordingProtocol::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, condition);
}

int CRecordingProtocol::SendDataToModule(const BYTE* data, UINT length)
{
    {
        std::lock_guard lock(m_mutex);
        m_sent.push_back({Bytes(data, data + length), Clock::now()});
    }
    m_cv.notify_all();
    if (forward)
        forward(data, length);
    return 1;
}

void CRecordingProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    {
        std::lock_guard lock(m_mutex);
        m_reports.push_back({Report::Response, transactionID, Bytes(data, data + length), Clock::now()});
    }
    m_cv.notify_all();
    if (duringResponse)
        duringResponse(transactionID, data, length);
}

void CRecordingProtocol::OnRequestTimeout(int transactionID)
{
    {
        std::lock_guard lock(m_mutex);
        m_reports.push_back({Report::Timeout, transactionID, {}, Clock::now()});
    }
    m_cv.notify_all();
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
    : m_protocol(protocol),
      m_window(loop, [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
          return OnMessage(hwnd, message, wParam, lParam);
      })
{
    EXPECT_NE(Handle(), nullptr);
}

COwnerWindow::~COwnerWindow()
{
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
    std::lock_guard lock(m_mutex);
    return m_indications;
}

bool COwnerWindow::WaitForIndications(size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [&] { return m_indications.size() >= count; });
}

std::optional<LRESULT> COwnerWindow::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_MODULEDEBUGTEXT && message < WM_MODULERAWDATA) {
        OnTelegram(wParam, lParam);
        return 0;
    }
    if (message == WM_TIMER) {
        if (beforeTimer) {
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
    if (telegram && !m_protocol.PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length()))) {
        {
            std::lock_guard lock(m_mutex);
            m_indications.emplace_back(telegram->Data(), telegram->Data() + telegram->Length());
        }
        m_cv.notify_all();
    }
    FreeBuffer(Devlink::SlotIndexOf(wParam));
}

}  // namespace prototest
