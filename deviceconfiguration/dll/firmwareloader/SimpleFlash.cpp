// Whole hex-loader sequences in one call, asynchronous or on a worker thread.
#include "deviceconfiguration/dll/firmwareloader/SimpleFlash.h"

#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"
#include "deviceconfiguration/dll/firmwareloader/PrivateSimpleFlash.h"
#include "deviceconfiguration/dll/firmwareloader/SerialCommunication.h"
#include "platform/core/Messages.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Flash {

namespace {

// A std::string must not be assigned a null pointer, so a missing argument becomes an empty text.
const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

}  // namespace

// --- CSimpleFlash --------------------------------------------------------------------------------

CSimpleFlash::CSimpleFlash() : m_pPrivate(std::make_unique<CPrivateSimpleFlash>(*this)) {}

// Defined here because the owning pointer needs the complete CPrivateSimpleFlash to delete it.
CSimpleFlash::~CSimpleFlash() = default;

int CSimpleFlash::Flash(const char* connection, const char* hexFile)
{
    return m_pPrivate->StartAsync(CPrivateSimpleFlash::KIND_FLASH, connection, hexFile, FALSE, -1);
}

// Runs the same kind of sequence as Flash and differs only in the EInit flag passed to the
// connect. The last argument is ignored: -1 leaves the stored factory-settings flag as it was.
int CSimpleFlash::FlashEInit(const char* connection, const char* hexFile, int)
{
    return m_pPrivate->StartAsync(CPrivateSimpleFlash::KIND_FLASH, connection, hexFile, TRUE, -1);
}

int CSimpleFlash::EInit(const char* connection, int)
{
    return m_pPrivate->StartAsync(CPrivateSimpleFlash::KIND_EINIT, connection, nullptr, TRUE, -1);
}

int CSimpleFlash::RunDebugVersion(const char* connection, const char* hexFile)
{
    return m_pPrivate->StartAsync(CPrivateSimpleFlash::KIND_DEBUG_VERSION, connection, hexFile, FALSE, 0);
}

int CSimpleFlash::SyncronousFlash(const char* connection, const char* hexFile)
{
    return m_pPrivate->RunSync(CPrivateSimpleFlash::KIND_SYNC_FLASH, connection, hexFile, FALSE, FALSE);
}

// Any non-zero factorySettings counts as TRUE. The steps are then connect, transfer, program,
// reset with FALSE, and factory settings as the last one.
int CSimpleFlash::SyncronousFlashEInit(const char* connection, const char* hexFile, int factorySettings)
{
    return m_pPrivate->RunSync(CPrivateSimpleFlash::KIND_SYNC_FLASH, connection, hexFile, TRUE,
                               factorySettings != 0 ? TRUE : FALSE);
}

int CSimpleFlash::SyncronousEInit(const char* connection, int factorySettings)
{
    return m_pPrivate->RunSync(CPrivateSimpleFlash::KIND_SYNC_EINIT, connection, nullptr, TRUE,
                               factorySettings != 0 ? TRUE : FALSE);
}

int CSimpleFlash::SyncronousRunDebugVersion(const char* connection, const char* hexFile)
{
    return m_pPrivate->RunSync(CPrivateSimpleFlash::KIND_SYNC_DEBUG_VERSION, connection, hexFile, FALSE, FALSE);
}

void CSimpleFlash::OnStatus(ESTATUS) {}

// --- CPrivateSimpleFlash -------------------------------------------------------------------------

CPrivateSimpleFlash::CPrivateSimpleFlash(CSimpleFlash& owner) : m_Owner(owner) {}

// The worker is stopped and joined before the disconnect, so that the two threads do not take down
// the connection at the same time.
CPrivateSimpleFlash::~CPrivateSimpleFlash()
{
    if (Base::CThread::IsActive()) {
        SignalStop();
        Base::CThread::WaitForStop(kJoinAfterEndMs);
    }
    // An asynchronous sequence still running goes with its owner.
    Disconnect();
}

// Tries the text as a network endpoint first and only then as a COM port number.
// STATUS_TCP_CONNECTING is reported on the network path only.
int CPrivateSimpleFlash::StartSequence()
{
    Base::CIPAddress address;
    if (address.SetFromEndpointString(m_Connection.c_str())) {
        if (!Connect(m_Connection.c_str(), m_bEInit))
            return 0;
        Status(CSimpleFlash::STATUS_TCP_CONNECTING);
        return 1;
    }
    // Neither an address with its port nor a COM port number: nothing to connect to.
    WORD port = 0;
    if (!CSerialCommunication::ReadPortNumber(m_Connection.c_str(), port)) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "invalid connection: %s", m_Connection.c_str());
        return 0;
    }
    // The serial transport reports its connection from inside its own Connect, so OnConnect and
    // the steps it starts may already have run when this returns.
    return Connect(port, m_bEInit);
}

int CPrivateSimpleFlash::StartAsync(EKind kind, const char* connection, const char* hexFile, BOOL eInit,
                                    int factorySettings)
{
    // One sequence at a time: while one is under way, nothing stored for it is touched and the
    // call returns 0.
    if (m_Kind.load() != KIND_NONE)
        return 0;
    m_Connection = Text(connection);
    m_HexFile = Text(hexFile);
    m_bEInit = eInit;
    if (factorySettings >= 0)
        m_bFactorySettings = factorySettings != 0 ? TRUE : FALSE;
    m_Result.store(CSimpleFlash::RESULT_NONE);
    // Set before connecting, because the callbacks drop everything while the kind is KIND_NONE and
    // the first may come before StartSequence returns.
    m_Kind.store(kind);
    if (StartSequence())
        return 1;
    // A serial connect that failed inside Connect has ended the sequence already.
    if (m_Kind.load() != KIND_NONE)
        OnResult(CSimpleFlash::RESULT_CONNECT_FAILED);
    return 0;
}

// Blocks the caller while the worker thread runs the sequence, bounded by the simpleSynchronousRun
// timeout plus the join. If a sequence is already under way, it starts nothing and returns the
// current result.
int CPrivateSimpleFlash::RunSync(EKind kind, const char* connection, const char* hexFile, BOOL eInit,
                                 BOOL factorySettings)
{
    if (m_Kind.load() != KIND_NONE)
        return m_Result.load();
    m_Connection = Text(connection);
    m_HexFile = Text(hexFile);
    m_bEInit = eInit;
    m_bFactorySettings = factorySettings;
    m_bEndRequested.store(false);
    {
        // Cleared before the thread starts; clearing it later could wipe out the report of a
        // worker that finished quickly.
        std::lock_guard lock(m_WorkerLock);
        m_bWorkerDone = false;
    }
    m_Kind.store(kind);
    if (!Base::CThread::Start("SimpleFlash")) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "could not start the worker thread");
        m_Kind.store(KIND_NONE);
        m_Result.store(CSimpleFlash::RESULT_CONNECT_FAILED);
        return m_Result.load();
    }
    bool ended = false;
    {
        std::unique_lock lock(m_WorkerLock);
        // The predicate covers both a wake-up without cause and a worker that was done before the
        // wait began.
        ended = m_WorkerDoneCv.wait_for(lock, FlashTimeouts().simpleSynchronousRun, [this] { return m_bWorkerDone; });
    }
    if (!ended) {
        // The worker may be half-way through a transfer: it is told to end its run (it leaves its
        // loop and disconnects) and joined; the sequence counts as not ended.
        FLASH_LOG(FLASH_LEVEL_ERROR, "the sequence did not end within %lld ms",
                  static_cast<long long>(FlashTimeouts().simpleSynchronousRun.count()));
        SignalStop();
    }
    // Needed after a normal end too: the done flag is set inside Run, so the thread itself may
    // still be finishing.
    Base::CThread::WaitForStop(kJoinAfterEndMs);
    // Stored only after the join, so that a result the worker wrote while stopping does not
    // replace it.
    if (!ended)
        m_Result.store(CSimpleFlash::RESULT_NONE);
    // Run can end without passing through OnResult, for example when the window cannot be created,
    // so the kind is released here for the next call.
    m_Kind.store(KIND_NONE);
    return m_Result.load();
}

// Uses two signals because the worker may be at either stage: the flag keeps it from entering its
// message loop, and WM_QUIT ends a loop already running.
void CPrivateSimpleFlash::SignalStop()
{
    m_bEndRequested.store(true);
    if (const DWORD thread = GetThreadID())
        ::PostThreadMessage(thread, WM_QUIT, 0, 0);
}

void CPrivateSimpleFlash::MarkWorkerDone()
{
    {
        // Changing the flag under the lock keeps the notification from falling between the
        // waiter's check of it and its going to sleep.
        std::lock_guard lock(m_WorkerLock);
        m_bWorkerDone = true;
    }
    m_WorkerDoneCv.notify_all();
}

// Body of the worker thread for the synchronous kinds. Window, connection and message loop all
// live on this thread, so the step callbacks driven by window messages run here as well.
DWORD CPrivateSimpleFlash::Run()
{
    m_Result.store(CSimpleFlash::RESULT_NONE);
    if (!CreateMessageWindow()) {
        MarkWorkerDone();
        return 0;
    }
    const int kind = m_Kind.load();
    if (kind >= KIND_SYNC_FLASH && kind <= KIND_SYNC_DEBUG_VERSION) {
        if (StartSequence()) {
            // The sequence may have ended inside StartSequence already, which leaves KIND_NONE;
            // there is then nothing to wait for in the loop.
            if (!m_bEndRequested.load() && m_Kind.load() != KIND_NONE)
                RunMessageLoop();
        } else {
            m_Result.store(CSimpleFlash::RESULT_CONNECT_FAILED);
        }
    } else {
        FLASH_ASSERT_FALSE("invalid state");
    }
    // Nothing of the run stays behind on this thread.
    Disconnect();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // Comes last, so that the waiting caller hears of the end only after the connection and the
    // window are gone.
    MarkWorkerDone();
    return 0;
}

// Common end of a sequence, for success and failure alike. After it the kind is KIND_NONE, so a
// late step callback returns without effect.
void CPrivateSimpleFlash::OnResult(int reason)
{
    FLASH_LOG(FLASH_LEVEL_DEBUG, "*** CPrivateSimpleFlash::OnResult( Reason=%d) called", reason);
    m_Result.store(reason);
    // Read before the kind is cleared, since IsSyncKind looks at m_Kind.
    const bool sync = IsSyncKind();
    m_Kind.store(KIND_NONE);
    // A connection left open by a failed step would refuse the next sequence's connect.
    Disconnect();
    // Ends the worker's message loop. An asynchronous sequence runs in the caller's own loop,
    // which must not be told to quit.
    if (sync)
        ::PostQuitMessage(0);
}

// First link of the chain: each callback checks its step, reports the status and starts the next
// step, or ends the sequence through OnResult. The EInit kinds go straight to the reset; the
// others transfer the hex file first.
void CPrivateSimpleFlash::OnConnect(int ok)
{
    CFlash::OnConnect(ok);
    if (m_Kind.load() == KIND_NONE)
        return;
    if (!ok) {
        OnResult(CSimpleFlash::RESULT_CONNECT_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_CONNECTED);
    if (IsEInitKind()) {
        // The argument is FALSE when factory settings are to follow the reset, and TRUE when the
        // reset is the last step.
        if (!SoftwareReset(m_bFactorySettings ? FALSE : TRUE)) {
            OnResult(CSimpleFlash::RESULT_RESET_FAILED);
            return;
        }
        Status(CSimpleFlash::STATUS_RESET_SENT);
        return;
    }
    if (!TransferHexFile(m_HexFile.c_str())) {
        OnResult(CSimpleFlash::RESULT_TRANSFER_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_TRANSFER_STARTED);
}

// The flash and debug kinds part here: one goes on to programming, the other starts the
// transferred code without programming or reset.
void CPrivateSimpleFlash::OnTransferHexFile(int ok)
{
    if (m_Kind.load() == KIND_NONE)
        return;
    if (!ok) {
        OnResult(CSimpleFlash::RESULT_TRANSFER_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_TRANSFERRED);
    if (IsFlashKind()) {
        if (!ProgramFlash()) {
            OnResult(CSimpleFlash::RESULT_PROGRAM_FAILED);
            return;
        }
        Status(CSimpleFlash::STATUS_PROGRAMMING_STARTED);
    } else if (IsDebugKind()) {
        if (!CFlash::RunDebugVersion()) {
            OnResult(CSimpleFlash::RESULT_DEBUG_VERSION_FAILED);
            return;
        }
        Status(CSimpleFlash::STATUS_DEBUG_VERSION_STARTED);
    } else {
        FLASH_ASSERT_FALSE("impossible");
    }
}

void CPrivateSimpleFlash::OnProgramFlash(int ok)
{
    if (m_Kind.load() == KIND_NONE)
        return;
    if (!ok) {
        OnResult(CSimpleFlash::RESULT_PROGRAM_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_PROGRAMMED);
    if (!IsFlashKind()) {
        FLASH_ASSERT_FALSE("impossible");
        return;
    }
    // From here the flash kinds share the rest of the path with the EInit kinds, through
    // OnSoftwareReset.
    if (!SoftwareReset(m_bFactorySettings ? FALSE : TRUE)) {
        OnResult(CSimpleFlash::RESULT_RESET_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_RESET_SENT);
}

void CPrivateSimpleFlash::OnRunDebugVersion(int ok)
{
    if (m_Kind.load() == KIND_NONE)
        return;
    if (!ok) {
        OnResult(CSimpleFlash::RESULT_DEBUG_VERSION_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_DEBUG_VERSION_STARTED);
    // A debug run ends here with success; no reset follows.
    OnResult(CSimpleFlash::RESULT_OK);
}

void CPrivateSimpleFlash::OnSoftwareReset(int ok)
{
    if (m_Kind.load() == KIND_NONE)
        return;
    if (!ok) {
        OnResult(CSimpleFlash::RESULT_RESET_FAILED);
        return;
    }
    // With the flag set the reset is not the end: OnFactorySettings finishes the sequence, and
    // STATUS_RESET_DONE is not reported.
    if (m_bFactorySettings) {
        if (!FactorySettings()) {
            OnResult(CSimpleFlash::RESULT_FACTORY_SETTINGS_FAILED);
            return;
        }
        Status(CSimpleFlash::STATUS_FACTORY_SETTINGS_STARTED);
        return;
    }
    Status(CSimpleFlash::STATUS_RESET_DONE);
    OnResult(CSimpleFlash::RESULT_OK);
}

// Last link of the chain when factory settings were asked for; both outcomes end the sequence.
void CPrivateSimpleFlash::OnFactorySettings(int ok)
{
    if (m_Kind.load() == KIND_NONE)
        return;
    if (!ok) {
        OnResult(CSimpleFlash::RESULT_FACTORY_SETTINGS_FAILED);
        return;
    }
    Status(CSimpleFlash::STATUS_FACTORY_SETTINGS_DONE);
    OnResult(CSimpleFlash::RESULT_OK);
}

}  // namespace Flash
