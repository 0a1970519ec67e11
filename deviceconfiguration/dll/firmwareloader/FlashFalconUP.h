// Flash::FlashFalconUP: the updater of the modules that carry a bootloader. One update run
// connects to the module (COM port or TCP to an adapter), writes a binary image through the
// bootloader engine (Flash::CBootloaderProtocol), or only restarts the module's application with
// factory settings or with an unlocked EEPROM, and ends with a result code: 0 success, 102 the run
// could not be started, 104 time-out, 106 error, 107 not ended. Every state of the run that waits
// for the module is guarded by a time-out of the time-out table (FlashTimeouts.h).
//
// Threads: Flash runs the whole update run on the calling thread, which must dispatch window
// messages (socket notifications, the serial transport's messages and the callback timer arrive
// through its queue); all callbacks come on it. SyncronousFlash runs the run on a worker thread
// of its own with a message loop; the callbacks then come on that thread and the caller waits.
// Decoded frames go to the process-wide packet receiver, the most recently constructed updater:
// one process runs one bootloader update at a time.
// Ownership: the caller owns the updater; the updater owns its engine, frame decoder, image and
// transport (made per run; a transport that ends a run inside one of its own notifications is
// closed at once and deleted later, outside of it).
#pragma once

#include "deviceconfiguration/dll/firmwareloader/BootloaderProtocol.h"
#include "deviceconfiguration/dll/firmwareloader/Communication.h"
#include "deviceconfiguration/dll/firmwareloader/FlashExport.h"
#include "deviceconfiguration/dll/firmwareloader/FrameCodec.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/MessageWnd.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Flash {

// Receives the payload of every good frame the decoder finds.
class IPacketReceivedCallback {
public:
    virtual void ValidFrameReceived(const BYTE* payload, DWORD length) = 0;

protected:
    ~IPacketReceivedCallback() = default;
};

class FlashFalconUP : public CIFFromCommunication,
                      public IBootloaderCallBackInterface,
                      public IPacketReceivedCallback,
                      public Base::CThread,
                      public Base::CMessageWnd,
                      public Base::CTimer {
public:
    enum IAP_STATE : int {
        IAP_IDLE = 0,
        IAP_START = 1,
        IAP_CONNECTING = 2,
        IAP_CONNECTED = 3,
        IAP_REQUEST_BOOTLOADER_INFORMATION = 4,
        IAP_ERASE = 5,
        IAP_PROGRAMMING = 6,
        IAP_FINISHED = 7,
        IAP_VERIFY = 8,
        IAP_FACTORY_SETTINGS = 9,
        IAP_UNLOCKED_EEPROM = 10,
        IAP_WAIT_FOR_STOP = 11,
        IAP_STOPPED = 12,
        IAP_ERROR_TIMEOUT = 13,
        IAP_ERROR = 14,
    };

    // Result codes of an update run.
    enum : int {
        kResultSuccess = 0,
        kResultNotStarted = 102,
        kResultTimeout = 104,
        kResultError = 106,
        kResultNotEnded = 107,
    };

    using StateTextCallback = std::function<void(const std::string&)>;
    using StateNumberCallback = std::function<void(DWORD)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using DeviceErrorCallback = std::function<void(DWORD, DWORD, DWORD, int, int)>;

    FLASH_API FlashFalconUP();
    FLASH_API ~FlashFalconUP() override;

    // `connection`: "a.b.c.d:port" (TCP) or a COM port number in decimal; `imagePath` empty when
    // no image is to be written. Runs on the calling thread; true when the transport was started.
    FLASH_API bool Flash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                         bool factorySettings);
    // The same on a worker thread; returns the result code when the run has ended. 0 at once,
    // doing nothing, when the last run left its end state (12, 13 or 14).
    FLASH_API int SyncronousFlash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                                  bool factorySettings);

    // Each replaces the stored callback of its kind; an empty function clears it.
    FLASH_API void RegisterStateChangedCallback(StateTextCallback callback);
    FLASH_API void RegisterStateChangedCallback(StateNumberCallback callback);
    FLASH_API void RegisterErrorCallback(ErrorCallback callback);
    FLASH_API void RegisterDeviceErrorCallback(DeviceErrorCallback callback);

    FLASH_API IAP_STATE GetState() const { return m_State.load(); }
    FLASH_API int GetResult() const { return m_Result.load(); }
    // The text of a state; "Invalid" for a value outside the table.
    FLASH_API static std::string StateToString(int state);

    // --- CIFFromCommunication -------------------------------------------------------------------
    void OnConnectionEstablished(int success) override;
    void OnDataReceived(Base::CDataBuffer data) override;
    void OnCommunicationInterrupted() override {}
    void OnCommunicationResumed() override {}
    void OnCommunicationError() override {}

    // --- IBootloaderCallBackInterface -----------------------------------------------------------
    bool TransferData(const BYTE* packet, DWORD length) override;
    void OnLog(const char* text) override;
    void OnStateChanged(UPDATE_STATE state) override;
    void OnDeviceErrorReceived(DWORD type, DWORD status, DWORD info1, int info2, int info3) override;

    // --- IPacketReceivedCallback ----------------------------------------------------------------
    void ValidFrameReceived(const BYTE* payload, DWORD length) override;

    // The time-out of the current state.
    void OnTimer() override;
    // Asks a worker run to end (the synchronous wait has run out).
    void SignalStop() override;

protected:
    DWORD Run() override;

private:
    bool ConnectAndSaveParams(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                              bool factorySettings);
    bool ConnectTCP(const std::string& connection);
    bool ConnectSerial(int port);
    // Closes the transport; it is deleted outside of its own notifications.
    void Disconnect();
    void ChangeState(IAP_STATE state);
    void StartTimer(int ms);
    // Ends the update run.
    void FinalizeThread();
    DWORD GetApplicationParameter() const;
    void LogError(const std::string& text);
    // Tells both state callbacks the current state.
    void NotifyState();
    // Deletes a transport closed earlier (never one whose notification is running).
    void DeleteClosedTransport();
    // An end state: 12, 13 or 14.
    bool IsRunEnded() const;

    std::string m_Connection;
    std::string m_ImagePath;
    std::atomic<int> m_Result{kResultNotEnded};
    bool m_bUnlockEEPROM = false;
    bool m_bFactorySettings = false;
    std::vector<BYTE> m_Image;                               // padded with 0xFF to a multiple of 4 bytes
    bool m_bHasImage = false;                                // an image path was given for this run
    std::unique_ptr<CIFToCommunication> m_pTransport;        // absent between runs
    std::unique_ptr<CIFToCommunication> m_pClosedTransport;  // closed, waiting to be deleted
    CBootloaderProtocol m_Engine;
    CFrameDecoder m_Decoder;
    std::atomic<IAP_STATE> m_State{IAP_IDLE};
    bool m_bWorkerRun = false;                 // the run uses the worker thread
    std::atomic<bool> m_bEndRequested{false};  // the synchronous wait ran out
    std::mutex m_WorkerLock;                   // guards m_bWorkerDone
    std::condition_variable m_WorkerDoneCv;
    bool m_bWorkerDone = false;  // the worker's Run has returned
    StateTextCallback m_StateTextCallback;
    StateNumberCallback m_StateNumberCallback;
    ErrorCallback m_ErrorCallback;
    DeviceErrorCallback m_DeviceErrorCallback;
};

}  // namespace Flash
