// Flash::CPrivateSimpleFlash: the worker of Flash::CSimpleFlash. It drives Flash::CFlash from
// callback to callback through one sequence and reports progress and the end to its owner. For
// the synchronous sequences it is also the worker thread, with a message-only window of its own
// and the thread's message loop.
// Threads: see SimpleFlash.h. The result is read by the waiting caller while the worker writes it.
// Ownership: owned by its CSimpleFlash.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/Flash.h"
#include "deviceconfiguration/dll/firmwareloader/SimpleFlash.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/MessageWnd.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace Flash {

class CPrivateSimpleFlash : public Base::CMessageWnd, public CFlash, public Base::CThread {
public:
    enum EKind : int {
        KIND_NONE = 0,
        KIND_FLASH = 1,
        KIND_EINIT = 2,
        KIND_DEBUG_VERSION = 3,
        KIND_SYNC_FLASH = 4,
        KIND_SYNC_EINIT = 5,
        KIND_SYNC_DEBUG_VERSION = 6,
    };

    explicit CPrivateSimpleFlash(CSimpleFlash& owner);
    ~CPrivateSimpleFlash() override;

    // An asynchronous sequence (kinds 1 to 3) on the calling thread; `factorySettings` < 0 keeps
    // the flag of the previous sequence.
    int StartAsync(EKind kind, const char* connection, const char* hexFile, BOOL eInit, int factorySettings);
    // A synchronous sequence (kinds 4 to 6) on the worker thread; the result code.
    int RunSync(EKind kind, const char* connection, const char* hexFile, BOOL eInit, BOOL factorySettings);

    int GetResult() const { return m_Result.load(); }

    // CFlash
    void OnConnect(int ok) override;
    void OnTransferHexFile(int ok) override;
    void OnProgramFlash(int ok) override;
    void OnRunDebugVersion(int ok) override;
    void OnSoftwareReset(int ok) override;
    void OnFactorySettings(int ok) override;

    // Tells the worker to end its run: it leaves its loop and disconnects.
    void SignalStop() override;

protected:
    DWORD Run() override;

private:
    // Connects with the stored arguments; 1 when the connection was started.
    int StartSequence();
    // Ends the sequence with `reason` as its result.
    void OnResult(int reason);
    void Status(CSimpleFlash::ESTATUS status) { m_Owner.OnStatus(status); }
    bool IsFlashKind() const { return m_Kind == KIND_FLASH || m_Kind == KIND_SYNC_FLASH; }
    bool IsEInitKind() const { return m_Kind == KIND_EINIT || m_Kind == KIND_SYNC_EINIT; }
    bool IsDebugKind() const { return m_Kind == KIND_DEBUG_VERSION || m_Kind == KIND_SYNC_DEBUG_VERSION; }
    bool IsSyncKind() const { return m_Kind >= KIND_SYNC_FLASH; }
    void MarkWorkerDone();

    CSimpleFlash& m_Owner;
    std::atomic<int> m_Kind{KIND_NONE};
    std::string m_Connection;
    std::string m_HexFile;
    BOOL m_bEInit = FALSE;
    BOOL m_bFactorySettings = FALSE;
    std::atomic<int> m_Result{CSimpleFlash::RESULT_NONE};

    std::atomic<bool> m_bEndRequested{false};  // the synchronous wait ran out
    std::mutex m_WorkerLock;                   // guards m_bWorkerDone
    std::condition_variable m_WorkerDoneCv;
    bool m_bWorkerDone = false;  // the worker's Run has returned
};

}  // namespace Flash
