// Flash::FalconUPInstance: a copyable handle of one bootloader updater (FlashFalconUP.h). The
// constructor makes a new updater, which lives until the process ends and, being the newest,
// receives every decoded bootloader frame of the process; copies of the handle share it.
// Threads: as the updater (Flash runs on the calling thread, SyncronousFlash on a worker).
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashExport.h"
#include "deviceconfiguration/dll/firmwareloader/FlashFalconUP.h"

#include <string>

namespace Flash {

class FLASH_API FalconUPInstance {
public:
    FalconUPInstance();
    ~FalconUPInstance();
    FalconUPInstance(const FalconUPInstance& other) = default;
    FalconUPInstance& operator=(const FalconUPInstance& other);

    FlashFalconUP* getInstance() const { return m_pUpdater; }

    // Runs the update on the calling thread (it must dispatch window messages); true when the
    // connection was started.
    bool Flash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM, bool factorySettings);
    // Runs the update on the updater's worker thread; its result code.
    int SyncronousFlash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                        bool factorySettings);

    void RegisterStateChangedCallback(FlashFalconUP::StateTextCallback callback);
    void RegisterStateChangedCallback(FlashFalconUP::StateNumberCallback callback);
    void RegisterErrorCallback(FlashFalconUP::ErrorCallback callback);
    void RegisterDeviceErrorCallback(FlashFalconUP::DeviceErrorCallback callback);

    // The last run ended in "Finished stopped".
    bool WasLastOperationSuccessful() const;

private:
    FlashFalconUP* m_pUpdater;
};

}  // namespace Flash
