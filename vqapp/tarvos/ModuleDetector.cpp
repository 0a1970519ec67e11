// The bookkeeping of module detection: request pacing, the once-only announcement and the
// /startpage option.
#include "vqapp/tarvos/ModuleDetector.h"

#include "platform/core/Time.h"

#include <cstdlib>

namespace {

// One identification request per address and second: the stamps put the second above the ms.
constexpr long kDetectorRequestSpacing = 4096;

bool DetectorAddressValid(int address)
{
    return address >= 0 && address < CModuleDetector::kAddressCount;
}

}  // namespace

DWORD CModuleDetector::CurrentStamp()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return (static_cast<DWORD>(now.wSecond) << 16) + now.wMilliseconds;
}

bool CModuleDetector::TakeIdentificationTurn(int address, DWORD stamp)
{
    if (!DetectorAddressValid(address))
        return false;
    const long difference = static_cast<long>(stamp) - static_cast<long>(m_identificationStamps[address]);
    if (std::labs(difference) <= kDetectorRequestSpacing)
        return false;
    m_identificationStamps[address] = stamp;
    return true;
}

bool CModuleDetector::MarkDetected(int address)
{
    if (!DetectorAddressValid(address) || m_moduleDetected[address] != 0)
        return false;
    m_moduleDetected[address] = 1;
    return true;
}

void CModuleDetector::SetStartPage(int address, int page)
{
    m_nStartModule = address;
    m_nStartPage = page;
}

int CModuleDetector::TakeStartPage(int address)
{
    if (m_nStartModule != address || m_nStartPage == 0)
        return 0;
    const int page = m_nStartPage;
    m_nStartModule = 0;
    m_nStartPage = 0;
    return page;
}
