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

constexpr char kOwnerClass[] = "KvProtocolTestOwner";

constexpr DWORD kEveryTelegramKind = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData |
                                     Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet |
                                     Devlink::kNotifyModuleVector;

}  // namespace

COwnerWindow::COwnerWindow(LoopThread& loop, CRecordingProtocol& protocol) : m_loop(loop), m_protocol(protocol)
{
    static const bool registered = [] {
        WNDCLASS windowClass{};
        windowClass.lpszClassName = kOwnerClass;
        windowClass.cbWndExtra = sizeof(void*);
        windowClass.lpfnWndProc = &COwnerWindow::WindowProc;
        return RegisterClass(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    m_loop.Run([this] {
        m_hwnd = CreateWindowEx(0, kOwnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
    });
    EXPECT_NE(m_hwnd, nullptr);
}

COwnerWindow::~COwnerWindow()
{
    if (m_registered)
        Notify(m_hwnd, 0, Devlink::kAllAddresses);
    m_loop.Run([this] {
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    });
}

void COwnerWindow::Register()
{
    Notify(m_hwnd, kEveryTelegramKind, Devlink::kAllAddresses);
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

LRESULT CALLBACK COwnerWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtr(hwnd, 0,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<COwnerWindow*>(GetWindowLongPtr(hwnd, 0));
    if (self == nullptr)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message >= WM_MODULEDEBUGTEXT && message < WM_MODULERAWDATA) {
        self->OnTelegram(wParam, lParam);
        return 0;
    }
    if (message == WM_TIMER) {
        if (self->beforeTimer) {
            auto hook = std::move(self->beforeTimer);
            self->beforeTimer = nullptr;
            hook(hwnd);
        }
        Base::CTimer::NotifyWndTimer(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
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
