// CommonAE::CCommunicationWnd: connects one acoustic-emission module (Harrier or Osprey) to one
// owner window. A message-only window registered with the device communication library for the
// module's telegrams; it hands them to the device wrapper, sends the wrapper's telegrams, runs
// the envelope write (active set first; for an Osprey envelope of the active set the active-set
// configuration first) and reports to the owner with the messages
//   1111 set range (wParam lowest, lParam highest; 0, 0 on failure)        posted
//   1112 envelope read (wParam 1/0, lParam CCommonEnvelope*)               sent
//   1113 envelope written (wParam 1, lParam 1/0)                           posted
//   1114 active set (wParam the set, 0 on failure)                         posted
//   1115 envelope deleted (wParam the set, 0 on failure)                   posted
// The envelope of 1112 is valid while the owner handles the message: it is sent, also from a
// worker thread (the worker then waits until the owner has handled it).
//
// Threads: without a worker thread everything runs on the owner's thread. With one (Attach with
// ownThread), the window, the wrapper and every callback live on the worker thread; the
// requests of this class may still be called from the owner's thread: they run on the worker
// thread through the window. Stopping never kills the thread; a wait that runs out is logged.
// Owned by its owner, which calls Release before destroying it.
#pragma once

#include "vqlib/vqprt/commonae/CommonAE.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/MessageWnd.h"

#include <functional>

#define WM_COMMONAE_SET_RANGE (WM_USER + 87)
#define WM_COMMONAE_ENVELOPE_RECEIVED (WM_USER + 88)
#define WM_COMMONAE_ENVELOPE_SENT (WM_USER + 89)
#define WM_COMMONAE_ACTIVE_SET (WM_USER + 90)
#define WM_COMMONAE_ENVELOPE_DELETED (WM_USER + 91)

namespace CommonAE {

class CCommunicationWnd : public Base::CMessageWnd, public Base::CThread, public CCommonAE {
public:
    static constexpr DWORD kSendWaitMs = 3000;
    static constexpr DWORD kStopWaitMs = 3000;
    static constexpr DWORD kStartWaitMs = 3000;
    // The telegram messages the window is registered for (commands 4, 5, 8, 16, 17, 24-26,
    // 28, 29, 31).
    static constexpr DWORD kNotifyMask =
        Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet;

    // `defaultDeviceType`: the family of the first wrapper and of attaches that name none
    // (3 Osprey in the control and the envelope editor, 2 Harrier in the Harrier editor).
    explicit CCommunicationWnd(int defaultDeviceType = CommonAEEnums::AE);
    ~CCommunicationWnd() override;

    // Connects to the module; `deviceType` -1 keeps the stored type. 0 while the wrapper is busy
    // (nothing changes) or when the window or thread cannot be made.
    int Attach(HWND owner, BYTE moduleAddress, int deviceType = -1, BOOL ownThread = FALSE);
    int IsAttached() const { return m_Attached; }
    // Disconnects: unregisters and destroys the window, or ends the worker thread.
    void Release();

    // The envelope write with the active-set step; its end arrives as 1113.
    int AsyncSendEnvelope(const CCommonEnvelope& envelope);
    // The envelope write without the active-set step, waiting (at most 3 s) for its end; 1 when
    // it succeeded. A write that cannot start (another write under way, an envelope the device
    // refuses) ends by the same time-out with 0: a caller that writes in a loop is paced alike
    // either way.
    int SendEnvelope(const CCommonEnvelope& envelope);

    // The requests of CCommonAE, run on the window's thread.
    int GetAESetState();
    int SetRangeRequest();
    int ActiveSetRequest();
    int EnvelopeRequest(BYTE set);
    int DeleteEnvelopeRequest(BYTE set);
    int SendEnvelopeRequest(const CCommonEnvelope& envelope);

    int GetDefaultDeviceType() const { return m_AttachDeviceType; }
    BYTE GetModuleAddress() const { return m_ModuleAddress; }
    int GetSendState() const { return m_SendState; }
    // True while SendEnvelope waits for the end of its write.
    bool IsWaitingForWrite() const { return m_Waiting; }

    // Posts WM_QUIT to the worker's window (the thread's message loop ends).
    void SignalStop() override;

protected:
    DWORD Run() override;

    void OnSendDataToModule(const BYTE* telegram, UINT length) override;
    void OnSetRange(int reason, BYTE lowestSet, BYTE highestSet) override;
    void OnActiveSetRequest(int reason, BYTE set) override;
    void OnDeleteEnvelopeRequest(int reason, CCommonEnvelope* envelope) override;
    using CCommonAE::OnEnvelopeReceived;
    using CCommonAE::OnEnvelopeSent;
    void OnEnvelopeReceived(int reason, BYTE set, CCommonEnvelope* envelope) override;
    void OnEnvelopeSent(int reason, BYTE set) override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnRunOnWindowThread(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Runs `request` on the window's thread (directly when called there or without a worker).
    int OnWindowThread(const std::function<int()>& request);
    bool WorkerRuns() const;
    // Hands the envelope to send to the wrapper; on failure ends the write (1113 (1, 0)).
    void HandOver(const char* text);
    void EndWrite(int success);

    // Marks a synchronous write's wait for its length.
    class CWaitScope {
    public:
        explicit CWaitScope(bool& flag) : m_flag(flag) { m_flag = true; }
        ~CWaitScope() { m_flag = false; }
        CWaitScope(const CWaitScope&) = delete;
        CWaitScope& operator=(const CWaitScope&) = delete;

    private:
        bool& m_flag;
    };

    int m_SendState = 0;
    bool m_Waiting = false;
    CCommonEnvelope m_EnvelopeToSend;
    int m_Attached = 0;
    BYTE m_ModuleAddress = 0;
    HWND m_hOwner = nullptr;
    HANDLE m_hSignal = nullptr;
    HANDLE m_hStarted = nullptr;
    int m_SendResult = 0;
    int m_AttachDeviceType;
};

}  // namespace CommonAE
