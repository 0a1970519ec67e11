// The handle of a bootloader updater.
#include "deviceconfiguration/dll/firmwareloader/FalconUPInstance.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Flash {

namespace {

// Every updater a handle made; they stay until the process ends.
FlashFalconUP* MakeProcessUpdater()
{
    // Handles may be made on several threads at once, and they all add to the same list.
    static std::mutex lock;
    // Allocated and not deleted, so no static destructor takes the updaters away at process exit
    // while a handle still points at one.
    static auto* updaters = new std::vector<std::unique_ptr<FlashFalconUP>>();
    std::lock_guard guard(lock);
    updaters->push_back(std::make_unique<FlashFalconUP>());
    // The raw pointer stays good when the vector grows: the unique_ptrs move, the updaters they
    // own do not.
    return updaters->back().get();
}

}  // namespace

FalconUPInstance::FalconUPInstance() : m_pUpdater(MakeProcessUpdater()) {}

// Does not delete the updater, because copies of the handle may still use it and the process list
// owns it.
FalconUPInstance::~FalconUPInstance() = default;

// Shares the other handle's updater from now on. The one used before stays in the process list,
// with its registered callbacks.
FalconUPInstance& FalconUPInstance::operator=(const FalconUPInstance& other)
{
    m_pUpdater = other.m_pUpdater;
    return *this;
}

bool FalconUPInstance::Flash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                             bool factorySettings)
{
    return m_pUpdater->Flash(connection, imagePath, unlockEEPROM, factorySettings);
}

int FalconUPInstance::SyncronousFlash(const std::string& connection, const std::string& imagePath, bool unlockEEPROM,
                                      bool factorySettings)
{
    return m_pUpdater->SyncronousFlash(connection, imagePath, unlockEEPROM, factorySettings);
}

void FalconUPInstance::RegisterStateChangedCallback(FlashFalconUP::StateTextCallback callback)
{
    m_pUpdater->RegisterStateChangedCallback(std::move(callback));
}

void FalconUPInstance::RegisterStateChangedCallback(FlashFalconUP::StateNumberCallback callback)
{
    m_pUpdater->RegisterStateChangedCallback(std::move(callback));
}

void FalconUPInstance::RegisterErrorCallback(FlashFalconUP::ErrorCallback callback)
{
    m_pUpdater->RegisterErrorCallback(std::move(callback));
}

void FalconUPInstance::RegisterDeviceErrorCallback(FlashFalconUP::DeviceErrorCallback callback)
{
    m_pUpdater->RegisterDeviceErrorCallback(std::move(callback));
}

// Asks the shared updater instead of remembering a result, so all copies of a handle give the same
// answer.
bool FalconUPInstance::WasLastOperationSuccessful() const
{
    return m_pUpdater->GetState() == FlashFalconUP::IAP_STOPPED;
}

}  // namespace Flash
