#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"

#include "platform/core/Export.h"

#include <atomic>

namespace {

Flash::CFlashTimeouts g_Table;
std::atomic<bool> g_InForce{false};

}  // namespace

// The library's weak reference resolves to this definition of the test program (which the linker
// exports where libfirmwareloader.so refers to it).
extern "C" KV_EXPORT const Flash::CFlashTimeouts* KvTestFlashTimeouts()
{
    return g_InForce.load(std::memory_order_acquire) ? &g_Table : nullptr;
}

namespace kvtest {

Flash::CFlashTimeouts& TestFlashTimeouts()
{
    g_InForce.store(true, std::memory_order_release);
    return g_Table;
}

void ResetTestFlashTimeouts()
{
    g_InForce.store(false, std::memory_order_release);
    g_Table = Flash::CFlashTimeouts{};
}

}  // namespace kvtest
