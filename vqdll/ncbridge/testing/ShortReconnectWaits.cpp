#include "vqdll/ncbridge/testing/ShortReconnectWaits.h"

#include "platform/core/Export.h"

#include <atomic>

namespace {

std::atomic<const COPCReconnectWaits*> g_ShortWaits{nullptr};

}  // namespace

// The library's weak reference resolves to this definition of the test program (which the linker
// exports, libncbridge.so referring to it).
extern "C" KV_EXPORT const COPCReconnectWaits* KvTestOPCReconnectWaits()
{
    return g_ShortWaits.load(std::memory_order_acquire);
}

namespace kvtest {

CShortReconnectWaits::CShortReconnectWaits(DWORD firstMs, DWORD longestMs)
    : m_Waits{firstMs, longestMs}, m_Previous(g_ShortWaits.exchange(&m_Waits, std::memory_order_acq_rel))
{
}

CShortReconnectWaits::~CShortReconnectWaits()
{
    g_ShortWaits.store(m_Previous, std::memory_order_release);
}

}  // namespace kvtest
