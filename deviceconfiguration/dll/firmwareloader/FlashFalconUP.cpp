// The updater of the modules that carry a bootloader.
#include "deviceconfiguration/dll/firmwareloader/FlashFalconUP.h"

#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"
#include "deviceconfiguration/dll/firmwareloader/SerialCommunication.h"
#include "deviceconfiguration/dll/firmwareloader/SocketCommunication.h"
#include "platform/core/Messages.h"
#include "vqlib/vqbas/IPAddress.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace Flash {

namespace {

// The updater that gets decoded frames: the most recently constructed one.
std::atomic<FlashFalconUP*> g_pPacketReceiver{nullptr};

// The decoder is given a plain function and no object, so the updater is looked up through the
// global pointer for each frame. A frame that arrives while no updater is registered is dropped.
void DeliverPacket(const BYTE* payload, DWORD length)
{
    if (FlashFalconUP* receiver = g_pPacketReceiver.load())
        receiver->ValidFrameReceived(payload, length);
}

// Engine state to update state.
FlashFalconUP::IAP_STATE MapEngineState(UPDATE_STATE state)
{
    switch (state) {
    case UPDATE_STATE_IDLE:
        return FlashFalconUP::IAP_IDLE;
    case UPDATE_STATE_BOOTLOADER_INFORMATION:
        return FlashFalconUP::IAP_REQUEST_BOOTLOADER_INFORMATION;
    case UPDATE_STATE_ERASING:
        return FlashFalconUP::IAP_ERASE;
    case UPDATE_STATE_PROGRAMMING:
        return FlashFalconUP::IAP_PROGRAMMING;
    case UPDATE_STATE_FINISHED:
        return FlashFalconUP::IAP_FINISHED;
    case UPDATE_STATE_FACTORY_SETTINGS:
        return FlashFalconUP::IAP_FACTORY_SETTINGS;
    case UPDATE_STATE_UNLOCKED_EEPROM:
        return FlashFalconUP::IAP_UNLOCKED_EEPROM;
    case UPDATE_STATE_WAIT_FOR_STOP:
        return FlashFalconUP::IAP_WAIT_FOR_STOP;
    case UPDATE_STATE_VERIFYING:
        return FlashFalconUP::IAP_VERIFY;
    // The updater has no state of its own for reading, so reading ends the run as an error, just
    // like a value the switch does not know.
    case UPDATE_STATE_READING:
    case UPDATE_STATE_ERROR:
    default:
        return FlashFalconUP::IAP_ERROR;
    }
}

}  // namespace

FlashFalconUP::FlashFalconUP() : m_Engine(*this), m_Decoder(&DeliverPacket)
{
    g_pPacketReceiver.store(this);
}

FlashFalconUP::~FlashFalconUP()
{
    FlashFalconUP* self = this;
    // Clears the pointer if it still names this updater; a newer updater that has registered since
    // then keeps its frames.
    g_pPacketReceiver.compare_exchange_strong(self, nullptr);
    // The worker uses the timer and the transport, so it is told to end and waited for before they
    // are torn down below.
    if (Base::CThread::IsActive()) {
        SignalStop();
        Base::CThread::WaitForStop(kJoinAfterEndMs);
    }
    Base::CTimer::Stop();
    if (m_pTransport)
        m_pTransport->Disconnect();
    m_pTransport.reset();
    m_pClosedTransport.reset();
}

std::string FlashFalconUP::StateToString(int state)
{
    switch (state) {
    case IAP_IDLE:
        return "Idle";
    case IAP_START:
        return "Start";
    case IAP_CONNECTING:
        return "Connecting";
    case IAP_CONNECTED:
        return "Connected";
    case IAP_REQUEST_BOOTLOADER_INFORMATION:
        return "Request Bootloader information";
    case IAP_ERASE:
        return "Start erase of application flash";
    case IAP_PROGRAMMING:
        return "Start programming flash";
    case IAP_FINISHED:
        return "Finished ";
    case IAP_VERIFY:
        return "VerifyFlash";
    case IAP_FACTORY_SETTINGS:
        return "Start factory settings";
    case IAP_UNLOCKED_EEPROM:
        return "Start application with unlocked EEPROM";
    case IAP_WAIT_FOR_STOP:
        return "Finished successful wait for stop";
    case IAP_STOPPED:
        return "Finished stopped";
    case IAP_ERROR_TIMEOUT:
        return "Error timeout";
    case IAP_ERROR:
        return "Error";
    default:
        return "Invalid";
    }
}

void FlashFalconUP::RegisterStateChangedCallback(StateTextCallback callback)
{
    m_StateTextCallback = std::move(callback);
}

void FlashFalconUP::RegisterStateChangedCallback(StateNumberCallback callback)
{
    m_StateNumberCallback = std::move(callback);
}

void FlashFalconUP::RegisterErrorCallback(ErrorCallback callback)
{
    m_ErrorCallback = std::move(callback);
}

void FlashFalconUP::RegisterDeviceErrorCallback(DeviceErrorCallback callback)
{
    m_DeviceErrorCallback = std::move(callback);
}

bool FlashFalconUP::IsRunEnded() const
{
    const IAP_STATE state = m_State.load();
    return state == IAP_STOPPED || state == IAP_ERROR_TIMEOUT || state == IAP_ERROR;
}

bool FlashFalconUP::Flash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                          bool factorySettings)
{
    // With this flag false, FinalizeThread destroys the window instead of posting a quit message,
    // which would end the caller's own message loop.
    m_bWorkerRun = false;
    return ConnectAndSaveParams(connection, imagePath, unlockEEPROM, factorySettings);
}

int FlashFalconUP::SyncronousFlash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                                   bool factorySettings)
{
    m_Result.store(kResultSuccess);
    if (m_State.load() != IAP_IDLE)
        return 0;
    m_Connection = connection;
    m_ImagePath = imagePath;
    m_bUnlockEEPROM = unlockEEPROM;
    m_bFactorySettings = factorySettings;
    m_bWorkerRun = true;
    m_bEndRequested.store(false);
    {
        std::lock_guard lock(m_WorkerLock);
        // Cleared before the thread starts, so the wait below cannot end on an old value and the
        // worker's own setting of the flag is not overwritten.
        m_bWorkerDone = false;
    }
    // Run moves on to connecting when it finds this state. The callbacks for it come on the
    // calling thread, as the worker does not exist yet.
    ChangeState(IAP_START);
    if (!Base::CThread::Start("FlashFalconUP")) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "could not start the worker thread");
        return m_Result.load();
    }
    bool ended = false;
    {
        std::unique_lock lock(m_WorkerLock);
        // The predicate covers a worker that finishes before the wait begins: the flag is already
        // true and no notification is needed.
        ended = m_WorkerDoneCv.wait_for(lock, FlashTimeouts().bootSynchronousRun, [this] { return m_bWorkerDone; });
    }
    if (!ended) {
        // The worker may be half-way through a transfer: it is told to end its run (it
        // disconnects and leaves its loop) and joined, and the run counts as not ended.
        FLASH_LOG(FLASH_LEVEL_ERROR, "the update run did not end within %lld ms",
                  static_cast<long long>(FlashTimeouts().bootSynchronousRun.count()));
        SignalStop();
    }
    // The worker is waited for before the result is read. The not-ended code is stored after that,
    // so that it replaces whatever the worker stored while it was ending.
    Base::CThread::WaitForStop(kJoinAfterEndMs);
    if (!ended)
        m_Result.store(kResultNotEnded);
    return m_Result.load();
}

// Ends a worker run in two ways: the flag stops a worker that has not reached its message loop
// yet, and WM_QUIT ends a loop that is already running.
void FlashFalconUP::SignalStop()
{
    m_bEndRequested.store(true);
    if (const DWORD thread = GetThreadID())
        ::PostThreadMessage(thread, WM_QUIT, 0, 0);
}

// The body of the worker thread: creates the window, connects, and dispatches messages until
// FinalizeThread or SignalStop ends the loop. The timer, transport and window are then released on
// this same thread before the waiting caller is woken.
DWORD FlashFalconUP::Run()
{
    if (m_State.load() == IAP_START)
        ChangeState(IAP_CONNECTING);
    // Holds until an end of the run stores its own code, so a loop that is left early reads as not
    // ended.
    m_Result.store(kResultNotEnded);
    if (!CreateMessageWindow()) {
        std::lock_guard lock(m_WorkerLock);
        m_bWorkerDone = true;
        m_WorkerDoneCv.notify_all();
        return 0;
    }
    if (m_State.load() == IAP_CONNECTING) {
        if (ConnectAndSaveParams(m_Connection, m_ImagePath, m_bUnlockEEPROM, m_bFactorySettings)) {
            // The serial transport reports its connection before Connect returns, so the run may
            // already be over here. Entering the loop is pointless then, and a stop request made
            // during connecting is honoured as well.
            if (!m_bEndRequested.load() && !IsRunEnded())
                RunMessageLoop();
        } else {
            // Replaces the code for every failed start: an image that cannot be opened, an
            // unusable connection text or a refused connection all give 102.
            m_Result.store(kResultNotStarted);
        }
    }
    // A run that was told to end leaves nothing running behind it on this thread.
    Base::CTimer::Stop();
    if (m_pTransport)
        m_pTransport->Disconnect();
    // The message loop is over, so no notification of either transport is on the stack and both
    // can be deleted directly.
    m_pTransport.reset();
    m_pClosedTransport.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    {
        std::lock_guard lock(m_WorkerLock);
        m_bWorkerDone = true;
    }
    // Comes last, since the caller may go on to read the result and destroy the updater once it is
    // woken.
    m_WorkerDoneCv.notify_all();
    return 0;
}

// Prepares a run and starts its transport. What follows is driven by notifications:
// OnConnectionEstablished starts the engine, and the answers and the timer move the run on.
bool FlashFalconUP::ConnectAndSaveParams(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                                         bool factorySettings)
{
    m_Connection = connection;
    m_ImagePath = imagePath;
    m_bUnlockEEPROM = unlockEEPROM;
    m_bFactorySettings = factorySettings;
    // A transport parked by the previous run is deleted here, and bytes of a half-received frame
    // are forgotten, so they cannot mix with the new module's answers.
    DeleteClosedTransport();
    m_Decoder.Reset();

    m_Image.clear();
    m_bHasImage = !imagePath.empty();
    if (m_bHasImage) {
        std::ifstream file(imagePath, std::ios::binary);
        if (!file) {
            LogError("Cannot open file: " + imagePath);
            // The state is stored before the clean-up, so frames that still arrive are ignored,
            // and the callbacks are told last, when the transport is already closed.
            m_State.store(IAP_ERROR);
            FinalizeThread();
            Disconnect();
            NotifyState();
            return false;
        }
        m_Image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // Fills up the last 4-byte word: an image of 10 bytes gets two bytes of 0xFF and becomes
        // 12, one of 12 stays as it is. An empty file stays empty but still counts as an image.
        while (m_Image.size() % 4 != 0)
            m_Image.push_back(0xFF);
    }

    Base::CIPAddress address;
    // The address form is tried first. The text "7" is no endpoint, so it is read as a port
    // number, ConnectSerial(7) is called, and a failure is logged with "COM7".
    if (address.SetFromEndpointString(connection.c_str())) {
        if (ConnectTCP(connection))
            return true;
        LogError("Failed to connect to TCP:" + connection);
        return false;
    }
    // Neither an address with its port nor a COM port number: nothing to connect to.
    WORD number = 0;
    if (!CSerialCommunication::ReadPortNumber(connection.c_str(), number))
        return false;
    if (ConnectSerial(static_cast<int>(number)))
        return true;
    LogError("Failed to connect to Serial: COM" + std::to_string(number));
    return false;
}

bool FlashFalconUP::ConnectTCP(const std::string& connection)
{
    if (m_pTransport) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "already connected");
        return false;
    }
    m_pTransport = std::make_unique<CSocketCommunication>(this);
    if (!m_pTransport->Connect(connection.c_str())) {
        // A transport that did not connect is dropped, otherwise the next attempt would be refused
        // as already connected.
        m_pTransport.reset();
        return false;
    }
    return true;
}

bool FlashFalconUP::ConnectSerial(int port)
{
    if (m_pTransport) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "already connected");
        return false;
    }
    // Stored before Connect: the serial transport reports the connection before Connect returns.
    m_pTransport = std::make_unique<CSerialCommunication>(this);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", port);
    if (!m_pTransport->Connect(text)) {
        m_pTransport.reset();
        return false;
    }
    return true;
}

void FlashFalconUP::Disconnect()
{
    if (!m_pTransport)
        return;
    m_pTransport->Disconnect();
    // This may run inside a notification of the transport itself: it is deleted later.
    m_pClosedTransport = std::move(m_pTransport);
}

void FlashFalconUP::DeleteClosedTransport()
{
    m_pClosedTransport.reset();
}

void FlashFalconUP::StartTimer(int ms)
{
    // A running time-out is stopped first, so each state gets its full time, counted from the
    // moment it was entered.
    Base::CTimer::Stop();
    Base::CTimer::SetTimer(ms, 1, nullptr);
    Base::CTimer::Start();
}

void FlashFalconUP::NotifyState()
{
    // Read once, so both callbacks are told the same state even if it changes while the first one
    // runs.
    const IAP_STATE state = m_State.load();
    if (m_StateTextCallback)
        m_StateTextCallback(StateToString(state));
    if (m_StateNumberCallback)
        m_StateNumberCallback(static_cast<DWORD>(state));
}

// Enters a state, sets up its time-out or ends the run, and tells the callbacks last. The end
// states also call FinalizeThread, so a new end state has to do the same or the worker's loop
// would keep running.
void FlashFalconUP::ChangeState(IAP_STATE state)
{
    m_State.store(state);
    const CFlashTimeouts& timeouts = FlashTimeouts();
    switch (state) {
    case IAP_CONNECTING:
        StartTimer(TimeoutMs(timeouts.bootConnecting));
        break;
    case IAP_CONNECTED:
        StartTimer(TimeoutMs(timeouts.bootConnected));
        break;
    case IAP_REQUEST_BOOTLOADER_INFORMATION:
        StartTimer(TimeoutMs(timeouts.bootRequestInformation));
        break;
    case IAP_ERASE:
        StartTimer(TimeoutMs(timeouts.bootErase));
        break;
    case IAP_PROGRAMMING:
        StartTimer(TimeoutMs(timeouts.bootProgramming));
        break;
    case IAP_FINISHED:
        StartTimer(TimeoutMs(timeouts.bootFinished));
        break;
    case IAP_VERIFY:
        // A module that never answers the verify request must not leave the run waiting.
        StartTimer(TimeoutMs(timeouts.bootVerify));
        break;
    case IAP_FACTORY_SETTINGS:
    case IAP_UNLOCKED_EEPROM:
        // These two states run without a time-out; the run stays here until the engine reports
        // another state or the run is ended.
        Base::CTimer::Stop();
        break;
    case IAP_WAIT_FOR_STOP:
        StartTimer(TimeoutMs(timeouts.bootWaitForStop));
        // The link is closed at once, while the timer keeps running. Its expiry is the normal way
        // on: OnTimer turns it into IAP_STOPPED and success.
        Disconnect();
        break;
    case IAP_STOPPED:
        Base::CTimer::Stop();
        m_Result.store(kResultSuccess);
        FinalizeThread();
        break;
    case IAP_ERROR_TIMEOUT:
        m_Result.store(kResultTimeout);
        FinalizeThread();
        Disconnect();
        break;
    case IAP_ERROR:
        FinalizeThread();
        Disconnect();
        break;
    case IAP_IDLE:
    case IAP_START:
        break;
    }
    NotifyState();
}

// Stops everything that could still drive the run. It has to be called on the thread that runs the
// update, because PostQuitMessage reaches the calling thread's queue.
void FlashFalconUP::FinalizeThread()
{
    // The run's time-out goes with it: a tick after the end would turn its result into a
    // time-out.
    Base::CTimer::Stop();
    // The transport object stays in place here, since one of its notifications may be running. The
    // error paths call Disconnect afterwards, which parks it for later deletion.
    if (m_pTransport)
        m_pTransport->Disconnect();
    if (m_bWorkerRun) {
        // The worker's loop ends; the worker destroys the window after it.
        ::PostQuitMessage(0);
    } else if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
}

DWORD FlashFalconUP::GetApplicationParameter() const
{
    // Each option adds its own flag, so both can be set together; without options the parameter is
    // 0.
    return (m_bFactorySettings ? CBootloaderProtocol::kFlagFactorySettings : 0u) |
           (m_bUnlockEEPROM ? CBootloaderProtocol::kFlagUnlockedEEPROM : 0u);
}

void FlashFalconUP::LogError(const std::string& text)
{
    FLASH_LOG(FLASH_LEVEL_ERROR, "%s", text.c_str());
    if (m_ErrorCallback)
        m_ErrorCallback(text);
}

void FlashFalconUP::OnConnectionEstablished(int success)
{
    if (success) {
        m_State.store(IAP_CONNECTED);
        StartTimer(TimeoutMs(FlashTimeouts().bootConnected));
        NotifyState();
        // Called last, because the engine can report further states from here on, and those must
        // not be overwritten by IAP_CONNECTED or its time-out. Without an image path it gets a
        // null image and works from the parameter alone.
        m_Engine.Start(m_bHasImage ? &m_Image : nullptr, GetApplicationParameter());
        return;
    }
    LogError("Could not Connect - Device still running? Ethernet cable unplugged?");
    m_State.store(IAP_ERROR);
    FinalizeThread();
    Disconnect();
    NotifyState();
    m_Result.store(kResultError);
}

void FlashFalconUP::OnDataReceived(Base::CDataBuffer data)
{
    m_Decoder.PutBytes(data.m_pData, data.m_nLength);
}

void FlashFalconUP::ValidFrameReceived(const BYTE* payload, DWORD length)
{
    // One block of received bytes can hold several frames. Those decoded after the run has ended
    // are dropped, so they can neither restart the engine nor change the result.
    if (IsRunEnded())
        return;
    if (m_Engine.HandleAnswer(payload, length))
        return;
    // The engine returned false for the answer, which ends the run with 106. The result is stored
    // before the callbacks run, so GetResult already shows it to them.
    m_Result.store(kResultError);
    m_State.store(IAP_ERROR);
    FinalizeThread();
    Disconnect();
    NotifyState();
}

// Wraps one engine packet in a frame and sends it. False means that no transport is open, that the
// packet could not be framed, or that the transport refused it.
bool FlashFalconUP::TransferData(const BYTE* packet, DWORD length)
{
    if (!m_pTransport)
        return false;
    BYTE frame[kBootloaderFrameBufferSize];
    const DWORD frameLength = EncodeBootloaderFrame(packet, length, frame);
    if (frameLength == 0)
        return false;
    return m_pTransport->SendData(Base::CDataBuffer{frame, frameLength}) != 0;
}

void FlashFalconUP::OnLog(const char* text)
{
    FLASH_LOG(FLASH_LEVEL_INFORMATION, "%s", text);
}

void FlashFalconUP::OnStateChanged(UPDATE_STATE state)
{
    // Called from inside the engine. Entering an end state here closes the transport while its
    // notification may still be running, which is why Disconnect parks it.
    ChangeState(MapEngineState(state));
}

void FlashFalconUP::OnDeviceErrorReceived(DWORD type, DWORD status, DWORD info1, int info2, int info3)
{
    if (m_DeviceErrorCallback)
        m_DeviceErrorCallback(type, status, info1, info2, info3);
}

// An expired timer means success while waiting for the stop and failure in any other state. An
// expiry in IAP_ERASE, for example, logs "Timeout state: Start erase of application flash timed
// out", then sets state 13 and result 104.
void FlashFalconUP::OnTimer()
{
    if (m_State.load() == IAP_WAIT_FOR_STOP) {
        m_State.store(IAP_STOPPED);
        Base::CTimer::Stop();
        m_Result.store(kResultSuccess);
        FinalizeThread();
        NotifyState();
        return;
    }
    // The text is built before the state is overwritten, so it names the state that took too long.
    LogError("Timeout state: " + StateToString(m_State.load()) + " timed out");
    m_State.store(IAP_ERROR_TIMEOUT);
    m_Result.store(kResultTimeout);
    FinalizeThread();
    Disconnect();
    NotifyState();
}

}  // namespace Flash
