// The eight exports of portsetup over one process-wide CXPortConfiguration.
#include "deviceconfiguration/dll/portsetup/PortSetup.h"

#include "deviceconfiguration/dll/portsetup/XPortConfiguration.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/IPAddress.h"

#include <cstring>
#include <memory>

namespace {

CLogComponent* g_pLogPortSetup = nullptr;
CLogComponent g_PortSetupLogComponent("portsetupDLL", &g_pLogPortSetup);

// Null before Init and after Done; the exports that need it test for that and return 0.
std::unique_ptr<CXPortConfiguration> g_PortSetupConfiguration;

#define PORTSETUP_LOG(...) LOG_MSG(g_pLogPortSetup, LOGLEVEL_INFO, __VA_ARGS__)

// Keeps null texts out of the %s arguments, since the calls are logged before their input is
// checked.
const char* PortSetupText(const char* text)
{
    return text != nullptr ? text : "(null)";
}

// Starts an assignment for the adapter with this MAC from the last search. A result of 1 means
// started, not done: the outcome arrives through OnSetIPAddress and is polled with
// GetSetIPAddress. An unknown MAC, a null argument or a missing configuration gives 0.
int PortSetupAssign(const unsigned char* mac, const char* ipAddress, const char* subnetMask, const char* terminalName)
{
    if (!g_PortSetupConfiguration || mac == nullptr || ipAddress == nullptr || subnetMask == nullptr ||
        terminalName == nullptr)
        return 0;
    const auto& found = g_PortSetupConfiguration->GetFoundAdapters();
    for (INT_PTR i = 0; i < found.GetSize(); ++i) {
        const Lantronix::CAdapterInformation& adapter = found[i];
        // All six bytes must match, and the first match decides; later entries with the same MAC
        // are not tried.
        if (std::memcmp(adapter.GetMACAddress(), mac, 6) != 0)
            continue;
        Base::CIPAddress mask;
        mask.SetFromString(subnetMask);
        Base::CIPAddress address;
        address.SetFromString(ipAddress);
        // Must come before the new assignment starts. Otherwise a 1 left by an earlier one would
        // be read as success of this one.
        g_PortSetupConfiguration->ResetSetIPAddressResult();
        // The request has to leave through the local interface on which this adapter answered the
        // search.
        Lantronix::CXPortNetAdapter* netAdapter = g_PortSetupConfiguration->FindNetAdapter(adapter.GetLocalAddress());
        if (netAdapter == nullptr)
            return 0;
        return netAdapter->SetIPAddress(adapter, address, mask, Base::CIPAddress("0.0.0.0"),
                                        Lantronix::CXPortNetAdapter::kDefaultOwnTCPPort, CString(terminalName), 0,
                                        nullptr)
                   ? 1
                   : 0;
    }
    return 0;
}

}  // namespace

extern "C" {

void Init()
{
    PORTSETUP_LOG("Init() called");
    // A repeated Init keeps the existing object and with it the list of found adapters.
    if (!g_PortSetupConfiguration)
        g_PortSetupConfiguration = std::make_unique<CXPortConfiguration>();
}

void Done()
{
    PORTSETUP_LOG("Done() called");
    // Drops the found adapters and the last result as well; a second Done finds null and does
    // nothing.
    g_PortSetupConfiguration.reset();
}

int FindAdapters(const char* localAddress)
{
    PORTSETUP_LOG("FindAdapters( %s) called", PortSetupText(localAddress));
    if (!g_PortSetupConfiguration || localAddress == nullptr)
        return 0;
    Base::CIPAddress address;
    address.SetFromString(localAddress);
    // Here 1 means that the search has started. The list fills later, while the caller dispatches
    // messages.
    return g_PortSetupConfiguration->FindAdapters(address) ? 1 : 0;
}

int GetNumberFoundAdapters()
{
    PORTSETUP_LOG("GetNumberFoundAdapters( ) called");
    return g_PortSetupConfiguration ? static_cast<int>(g_PortSetupConfiguration->GetFoundAdapters().GetSize()) : 0;
}

int GetAdapter(unsigned int index, unsigned char* mac)
{
    PORTSETUP_LOG("GetAdapter( index=%d) called", static_cast<int>(index));
    if (!g_PortSetupConfiguration || mac == nullptr)
        return 0;
    const auto& found = g_PortSetupConfiguration->GetFoundAdapters();
    // The comparison is unsigned, so an index such as 4294967295 is refused and does not become
    // -1. With two adapters found, 0 and 1 are valid and 2 is not.
    if (index >= static_cast<unsigned int>(found.GetSize()))
        return 0;
    // The caller's buffer must have room for six bytes; its size cannot be checked here.
    std::memcpy(mac, found[static_cast<INT_PTR>(index)].GetMACAddress(), 6);
    return 1;
}

int SetIPAddress(const unsigned char* mac, const char* ipAddress, const char* subnetMask, const char* terminalName)
{
    PORTSETUP_LOG("SetIPAddress(pMAC=?, pIPAddress=%s, pSubnetMask=%s, pTerminalName=%s) called",
                  PortSetupText(ipAddress), PortSetupText(subnetMask), PortSetupText(terminalName));
    return PortSetupAssign(mac, ipAddress, subnetMask, terminalName);
}

int SetIPAddressWithFalconUpExtension(const unsigned char* mac, const char* ipAddress, const char* subnetMask,
                                      const char* terminalName, unsigned char moduleAddress, unsigned char canBaudrate,
                                      unsigned char serialBaudrate)
{
    PORTSETUP_LOG(
        "SetIPAddress(pMAC=?, pIPAddress=%s, pSubnetMask=%s, pTerminalName=%s, ModuleAddress=%d, CANBaudrate=%d, "
        "SerialBaudrate=%d) called",
        PortSetupText(ipAddress), PortSetupText(subnetMask), PortSetupText(terminalName), moduleAddress, canBaudrate,
        serialBaudrate);
    // The three extension values reach no device: the record is the one SetIPAddress sends.
    return PortSetupAssign(mac, ipAddress, subnetMask, terminalName);
}

int GetSetIPAddress()
{
    PORTSETUP_LOG("GetSetIPAddress( ) called");
    // 0 stands for still running, failed and never started alike, so a caller that polls needs a
    // time limit of its own.
    return g_PortSetupConfiguration ? g_PortSetupConfiguration->GetSetIPAddressResult() : 0;
}

}  // extern "C"
