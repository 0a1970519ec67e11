#include "vqlib/vqprt/commonae/CommunicationWnd.h"

#include "vqlib/vqprt/commonae/CommonAELog.h"

#include "platform/core/Messages.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <cfenv>
#include <cstdint>

namespace CommonAE {

namespace {

// Runs a request on the window's thread (lParam: the request).
constexpr UINT kRunOnWindowThread = WM_USER + 92;

}  // namespace

BEGIN_MESSAGE_MAP(CCommunicationWnd, Base::CMessageWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_MODULESTATE, OnModuleData)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleData)
ON_WM_TIMER()
ON_MESSAGE(kRunOnWindowThread, OnRunOnWindowThread)
END_MESSAGE_MAP()

CCommunicationWnd::CCommunicationWnd(int defaultDeviceType)
    : CCommonAE(defaultDeviceType), m_EnvelopeToSend(defaultDeviceType), m_AttachDeviceType(defaultDeviceType)
{
    m_hSignal = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hStarted = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CCommunicationWnd::~CCommunicationWnd()
{
    if (IsActive())
        COMMONAE_CHECK_FAILED("Base::CThread::IsActive() == FALSE",
                              "Thread still active! (CommonAE::CCommunicationWnd::~CCommunicationWnd)");
    if (m_hSignal != nullptr)
        ::CloseHandle(m_hSignal);
    if (m_hStarted != nullptr)
        ::CloseHandle(m_hStarted);
}

bool CCommunicationWnd::WorkerRuns() const
{
    return IsActive();
}

int CCommunicationWnd::OnWindowThread(const std::function<int()>& request)
{
    if (!WorkerRuns() || ::GetCurrentThreadId() == GetThreadID() || GetSafeHwnd() == nullptr)
        return request();
    return static_cast<int>(::SendMessage(GetSafeHwnd(), kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(&request)));
}

LRESULT CCommunicationWnd::OnRunOnWindowThread(WPARAM, LPARAM lParam)
{
    const auto* request = reinterpret_cast<const std::function<int()>*>(lParam);
    return request != nullptr ? (*request)() : 0;
}

int CCommunicationWnd::GetAESetState()
{
    return OnWindowThread([this] { return CCommonAE::GetAESetState(); });
}

int CCommunicationWnd::SetRangeRequest()
{
    return OnWindowThread([this] { return CCommonAE::SetRangeRequest(); });
}

int CCommunicationWnd::ActiveSetRequest()
{
    return OnWindowThread([this] { return CCommonAE::ActiveSetRequest(); });
}

int CCommunicationWnd::EnvelopeRequest(BYTE set)
{
    return OnWindowThread([this, set] { return CCommonAE::EnvelopeRequest(set); });
}

int CCommunicationWnd::DeleteEnvelopeRequest(BYTE set)
{
    return OnWindowThread([this, set] { return CCommonAE::DeleteEnvelopeRequest(set); });
}

int CCommunicationWnd::SendEnvelopeRequest(const CCommonEnvelope& envelope)
{
    return OnWindowThread([this, &envelope] { return CCommonAE::SendEnvelopeRequest(envelope); });
}

int CCommunicationWnd::Attach(HWND owner, BYTE moduleAddress, int deviceType, BOOL ownThread)
{
    if (deviceType >= 0)
        m_AttachDeviceType = deviceType;
    if (GetWrapper() == nullptr)
        COMMONAE_ASSERT("impossible (CommonAE::CCommonAE::GetAESetState)");
    else if (GetAESetState() != AESet_Idle)
        return 0;
    if (!ownThread && GetSafeHwnd() != nullptr) {
        // Attached again without a release: the registration follows the new address.
        ::Notify(GetSafeHwnd(), 0, m_ModuleAddress);
        ::Notify(GetSafeHwnd(), kNotifyMask, moduleAddress);
    }
    m_ModuleAddress = moduleAddress;
    m_hOwner = owner;
    if (!ownThread) {
        if (GetSafeHwnd() == nullptr && !CreateMessageWindow())
            return 0;
        AttachToModule(GetSafeHwnd(), m_ModuleAddress, m_AttachDeviceType);
        m_Attached = 1;
        m_SendState = 0;
        return 1;
    }
    BASE_LOG(BASE_LEVEL_DEBUG, "starting new thread... (CommonAE::CCommunicationWnd::Attach)");
    if (!Start("CommunicationWnd"))
        return 0;
    if (::WaitForSingleObject(m_hStarted, kStartWaitMs) != WAIT_OBJECT_0) {
        BASE_LOG(BASE_LEVEL_ERROR, "WaitForSingleObject timeout!");
        // The thread did not come up in time: it is told to end and the attach fails.
        SignalStop();
        WaitForStop(kStopWaitMs);
        return 0;
    }
    m_Attached = 1;
    m_SendState = 0;
    return 1;
}

void CCommunicationWnd::SignalStop()
{
    Base::CThread::SignalStop();
    if (GetSafeHwnd() != nullptr)
        ::PostMessage(GetSafeHwnd(), WM_QUIT, 0, 0);
}

DWORD CCommunicationWnd::Run()
{
    // The invalid-operation exception stays masked on this thread (the default of the
    // platform); results of invalid operations are NaN.
    std::feclearexcept(FE_INVALID);
    if (!CreateMessageWindow())
        return 1;
    AttachToModule(GetSafeHwnd(), m_ModuleAddress, m_AttachDeviceType);
    ::SetEvent(m_hStarted);
    BASE_LOG(BASE_LEVEL_DEBUG, "calling DoModal()");
    const WPARAM exitCode = RunMessageLoop();
    BASE_LOG(BASE_LEVEL_DEBUG, "DoModal() returns %d", static_cast<int>(exitCode));
    ::Notify(GetSafeHwnd(), 0, m_ModuleAddress);
    // The window belongs to this thread: it goes with it.
    DestroyWindow();
    return static_cast<DWORD>(exitCode);
}

void CCommunicationWnd::Release()
{
    if (WorkerRuns()) {
        ::ResetEvent(m_hStarted);
        if (GetSafeHwnd() != nullptr)
            ::PostMessage(GetSafeHwnd(), WM_QUIT, 0, 0);
        // Messages the worker sends to this thread (an envelope read) are handled meanwhile,
        // so that it can reach its message loop's end.
        const DWORD start = ::GetTickCount();
        while (IsActive() && ::GetTickCount() - start < kStopWaitMs) {
            MSG message;
            ::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
            ::Sleep(1);
        }
        if (!WaitForStop(0))
            BASE_LOG(BASE_LEVEL_ERROR, "WaitForStop: WAIT_TIMEOUT occurred!");
    } else if (GetSafeHwnd() != nullptr) {
        ::Notify(GetSafeHwnd(), 0, m_ModuleAddress);
        BASE_LOG(BASE_LEVEL_DEBUG, "destroying message window (hWnd=0x%X)...",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(GetSafeHwnd())));
        DestroyWindow();
    }
    m_Attached = 0;
}

int CCommunicationWnd::OnCreate(LPCREATESTRUCT create)
{
    if (Base::CMessageWnd::OnCreate(create) == -1)
        return -1;
    ::Notify(GetSafeHwnd(), kNotifyMask, m_ModuleAddress);
    return 0;
}

LRESULT CCommunicationWnd::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const auto* slot = reinterpret_cast<const BYTE*>(wParam);
    const UINT index = Devlink::SlotIndexOf(wParam);
    const BYTE* telegram = slot + Devlink::kMessageTelegramOffset;
    constexpr LPARAM kBeforeTelegram = static_cast<LPARAM>(Devlink::kMessageTelegramOffset);
    const UINT length = lParam > kBeforeTelegram ? static_cast<UINT>(lParam - kBeforeTelegram) : 0;
    PROTOCOL_LOG_DUMP(PROTOCOL_LEVEL_DETAIL, telegram, length, "--> data received");
    PutReceivedModuleData(telegram, length);
    ::FreeBuffer(index);
    return 1;
}

void CCommunicationWnd::OnTimer(UINT_PTR id)
{
    Base::CTimer::NotifyWndTimer(id);
    Default();
}

void CCommunicationWnd::OnSendDataToModule(const BYTE* telegram, UINT length)
{
    if (telegram == nullptr || length < 3)
        return;
    PROTOCOL_LOG_DUMP(PROTOCOL_LEVEL_DETAIL, telegram, length, "<-- sending data");
    ::SendData(telegram[0], telegram[2], length > 3 ? telegram + 3 : nullptr,
               length > 3 ? static_cast<int>(length - 3) : 0);
}

int CCommunicationWnd::AsyncSendEnvelope(const CCommonEnvelope& envelope)
{
    return OnWindowThread([this, &envelope] {
        m_SendResult = 0;
        if (m_SendState != 0) {
            BASE_LOG(BASE_LEVEL_WARNING, "SendEnvelopeRequest failed (CommonAE::CCommunicationWnd::AsyncSendEnvelope)");
            return 0;
        }
        m_SendState = 1;
        // The copy is made first: the answer may come before the request returns.
        m_EnvelopeToSend = envelope;
        if (CCommonAE::ActiveSetRequest() == 0) {
            m_SendState = 0;
            BASE_LOG(BASE_LEVEL_WARNING, "SendEnvelopeRequest failed (CommonAE::CCommunicationWnd::AsyncSendEnvelope)");
            return 0;
        }
        return 1;
    });
}

void CCommunicationWnd::EndWrite(int success)
{
    m_SendState = 0;
    m_SendResult = success;
    ::SetEvent(m_hSignal);
    ::PostMessage(m_hOwner, WM_COMMONAE_ENVELOPE_SENT, 1, success != 0 && !WorkerRuns() ? 1 : 0);
}

void CCommunicationWnd::HandOver(const char* text)
{
    BASE_LOG(BASE_LEVEL_INFORMATION, "%s", text);
    if (CCommonAE::SendEnvelopeRequest(m_EnvelopeToSend) == 0) {
        BASE_LOG(BASE_LEVEL_ERROR, "SendEnvelopeRequest failed!");
        EndWrite(0);
    }
}

void CCommunicationWnd::OnActiveSetRequest(int reason, BYTE set)
{
    const bool success = reason == AESuccess || reason == AEIndication;
    if (m_SendState == 1) {
        if (!success) {
            BASE_LOG(BASE_LEVEL_ERROR, "ActiveSetRequest failed (eReason=%d)", reason);
            EndWrite(0);
        } else {
            BASE_LOG(BASE_LEVEL_INFORMATION, "ActiveSet: %d", set);
            CString text;
            if (GetDeviceType() == CommonAEEnums::AE && m_EnvelopeToSend.GetSetNumber() == set) {
                m_SendState = 2;
                m_EnvelopeToSend.SetSetNumber(set, 1);
                m_EnvelopeToSend.SetSetNumber(0, 0);
                text = "Osprey: trying to send active set configuration...";
            } else {
                m_SendState = 3;
                text.Format(GetDeviceType() == CommonAEEnums::AE ? "Osprey: trying to send envelope to set %d..."
                                                                 : "VQ4700: trying to send envelope to set %d...",
                            m_EnvelopeToSend.GetSetNumber());
            }
            HandOver(text);
        }
    }
    ::PostMessage(m_hOwner, WM_COMMONAE_ACTIVE_SET, success ? set : 0, 0);
}

void CCommunicationWnd::OnEnvelopeSent(int reason, BYTE)
{
    if (m_SendState == 2 && reason == AESuccess) {
        m_SendState = 3;
        m_EnvelopeToSend.SetSetNumberFromByte0();
        CString text;
        text.Format("trying to send envelope to set %d...", m_EnvelopeToSend.GetSetNumber());
        HandOver(text);
        return;
    }
    // The write of the active-set configuration that failed ends the whole write.
    EndWrite(reason == AESuccess ? 1 : 0);
}

void CCommunicationWnd::OnEnvelopeReceived(int reason, BYTE set, CCommonEnvelope* envelope)
{
    CCommonEnvelope empty(GetInvalidType());
    CCommonEnvelope* delivered = envelope;
    if (reason != AESuccess || envelope == nullptr) {
        empty.SetSetNumber(set, 0);
        delivered = &empty;
    }
    // Sent, also from a worker thread: the envelope lives until the owner has handled it.
    ::SendMessage(m_hOwner, WM_COMMONAE_ENVELOPE_RECEIVED, reason == AESuccess && envelope != nullptr ? 1 : 0,
                  reinterpret_cast<LPARAM>(delivered));
}

void CCommunicationWnd::OnSetRange(int reason, BYTE lowestSet, BYTE highestSet)
{
    const bool success = reason == AESuccess;
    ::PostMessage(m_hOwner, WM_COMMONAE_SET_RANGE, success ? lowestSet : 0, success ? highestSet : 0);
}

void CCommunicationWnd::OnDeleteEnvelopeRequest(int reason, CCommonEnvelope*)
{
    // The set number, not the wrapper's envelope: a posted pointer could outlive its wrapper.
    ::PostMessage(m_hOwner, WM_COMMONAE_ENVELOPE_DELETED, reason == AESuccess ? GetTransferSet() : 0, 0);
}

int CCommunicationWnd::SendEnvelope(const CCommonEnvelope& envelope)
{
    if (m_Waiting) {
        // Only the window's own messages run while a write waits, so this is a caller's error.
        BASE_LOG(BASE_LEVEL_WARNING, "SendEnvelope: a write is already waiting");
        return 0;
    }
    m_SendResult = 0;
    if (!::ResetEvent(m_hSignal))
        COMMONAE_CHECK_FAILED("ResetEvent( m_hSignal)", "ResetEvent failed");
    // A write that does not start waits like one that gets no answer: until the time-out, or
    // until another write under way ends, whose result is not this write's.
    const bool started = OnWindowThread([this, &envelope] {
                             // A write under way keeps its envelope and state.
                             if (m_SendState != 0)
                                 return 0;
                             m_EnvelopeToSend = envelope;
                             m_SendState = 3;
                             if (CCommonAE::SendEnvelopeRequest(m_EnvelopeToSend) != 0)
                                 return 1;
                             m_SendState = 0;
                             return 0;
                         }) != 0;
    BASE_LOG(BASE_LEVEL_DEBUG, "entering WaitForSingleObject(%d, %d)",
             static_cast<int>(reinterpret_cast<intptr_t>(m_hSignal)), static_cast<int>(kSendWaitMs));
    DWORD result = WAIT_TIMEOUT;
    if (!WorkerRuns()) {
        // The answers arrive as messages of this thread for this window (telegrams, its timers)
        // or as callback timers: only those are dispatched while waiting, in 1 ms slices. The
        // owner's and other windows' messages wait until the write has ended, so nothing can
        // start a second write, page or delete the owner under this wait.
        CWaitScope waiting(m_Waiting);
        const HWND self = GetSafeHwnd();
        DWORD count = 0;
        for (; count < kSendWaitMs && result != WAIT_OBJECT_0; ++count) {
            MSG message;
            while ((self != nullptr && ::PeekMessage(&message, self, 0, 0, PM_REMOVE)) ||
                   ::PeekMessage(&message, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessage(&message);
            }
            result = ::WaitForSingleObject(m_hSignal, 1);
        }
        BASE_LOG(BASE_LEVEL_DEBUG, "dwCount=%d", static_cast<int>(count));
    } else {
        result = ::WaitForSingleObject(m_hSignal, kSendWaitMs);
    }
    BASE_LOG(BASE_LEVEL_DEBUG, "WaitForSingleObject(...) returns %d", static_cast<int>(result));
    if (started && result == WAIT_OBJECT_0 && m_SendResult == 1)
        return 1;
    if (result != WAIT_OBJECT_0)
        BASE_LOG(BASE_LEVEL_WARNING, "SendEnvelope: no end of the write within %d ms", static_cast<int>(kSendWaitMs));
    BASE_LOG(BASE_LEVEL_WARNING, "SendEnvelopeRequest failed");
    return 0;
}

}  // namespace CommonAE
