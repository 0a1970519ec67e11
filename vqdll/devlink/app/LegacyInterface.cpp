// The older C interface over the library object and the value cache.
#include "vqdll/devlink/app/LegacyInterface.h"

#include "vqdll/devlink/app/DevlinkApp.h"
#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/core/ModuleData.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

#include <cstring>

namespace Devlink {

namespace {

// These codes go unchanged to OpenSerialConnection, so a new rate needs a code that function
// accepts.
constexpr int kLegacyBaud19200 = 7;
constexpr int kLegacyBaud38400 = 8;
constexpr int kLegacyBaud57600 = 9;
constexpr BYTE kLegacyIdentification = 8;  // sub-code of command 17
constexpr BYTE kLegacyFirstRecord = 0;     // sub-code of commands 16 and 17

}  // namespace

// A null text fails both guards, which keep it away from strcmp, and so gets 57600 like an unknown
// one.
int CLegacyInterface::BaudRateCode(const char* baudRate)
{
    if (baudRate != nullptr && std::strcmp(baudRate, "19200") == 0)
        return kLegacyBaud19200;
    if (baudRate != nullptr && std::strcmp(baudRate, "38400") == 0)
        return kLegacyBaud38400;
    return kLegacyBaud57600;
}

int CLegacyInterface::Connect(WORD comPort, const char* baudRate)
{
    return m_app.OpenSerialConnection(0, comPort, BaudRateCode(baudRate));
}

void CLegacyInterface::Disconnect()
{
    // Only the channel that Connect opens is closed; channel 1 stays as it is.
    m_app.CloseConnection(0);
    m_cache.Reset();
}

// The three bytes are the whole telegram. The cast keeps the low 8 bits of the address: 300 goes
// out as 44. SendRawData picks the channel by address, so the telegram need not leave on channel
// 0, and a failed send is not reported here.
void CLegacyInterface::Send(BYTE command, int address)
{
    const BYTE telegram[] = {command, kLegacySourceAddress, static_cast<BYTE>(address)};
    m_app.SendRawData(telegram, sizeof(telegram));
}

// The sub-code follows the address as a fourth byte, even when it is 0: Send(kConfiguration, 5, 8)
// sends 17, 100, 5, 8.
void CLegacyInterface::Send(BYTE command, int address, BYTE subCode)
{
    const BYTE telegram[] = {command, kLegacySourceAddress, static_cast<BYTE>(address), subCode};
    m_app.SendRawData(telegram, sizeof(telegram));
}

int CLegacyInterface::SetModuleType(int kind, int address)
{
    using namespace ModuleTelegram;
    // Runs for every kind, so an unknown one also drops what the cache held for the former module.
    m_cache.Reset();
    // An accepted module is selected before its hardware ID is asked for: a module that answers
    // at once would otherwise answer a cache that does not yet listen to it.
    const bool balancer = IsLegacyBalancerKind(kind);
    const bool emission = IsLegacyEmissionKind(kind);
    const bool remote = kind == kLegacyKindRemote;
    if (balancer || emission || remote)
        m_cache.Select(kind, address);
    Send(kHardwareId, address, 0);
    if (balancer) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_INFO, "Devlink.dll: SetModuleType - MB (%d - %d)", kind, address);
        Send(kConfiguration, address, kLegacyIdentification);
        Send(kDataBlock1, address);
        Send(kDataBlock2, address);
        Send(kDataBlock3, address);
        Send(kModuleState, address);
        Send(kSets, address, kLegacyFirstRecord);
        // 1 means the kind is known, not that the module answered: the sends return nothing, and
        // answers arrive later through the cache.
        return 1;
    }
    if (emission) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_INFO, "Devlink.dll: SetModuleType - AE (%d - %d)", kind, address);
        Send(kConfiguration, address, kLegacyIdentification);
        // The short kind gets two requests in all, hardware ID and identification; the other
        // emission kinds get five.
        if (kind != kLegacyKindEmissionShort) {
            Send(kModuleState, address);
            Send(kSets, address, kLegacyFirstRecord);
            Send(kConfiguration, address, kLegacyFirstRecord);
        }
        return 1;
    }
    if (remote) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_INFO, "Devlink.dll: SetModuleType - RC (%d - %d)", kind, address);
        Send(kConfiguration, address, kLegacyIdentification);
        return 1;
    }
    return 0;
}

}  // namespace Devlink
