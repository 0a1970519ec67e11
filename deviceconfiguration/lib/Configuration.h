// Lantronix::CConfiguration: one decoded 120-byte adapter setup record: own address, subnet
// mask, telnet configuration password, gateway, two serial channel blocks and the FalconUP
// extension. Encodes to and decodes from the record's bytes and writes itself to the log (the
// password only as "****"). A value type, used by one thread at a time.
#pragma once

#include "deviceconfiguration/lib/ChannelParameters.h"
#include "deviceconfiguration/lib/FalconUPExtension.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Lantronix {

class CConfiguration {
public:
    static constexpr int kRecordLength = 120;

    CConfiguration();

    // False when `length` is below 120 (buffer untouched) or the subnet mask is not a run of
    // ones followed by zeros (the record is still written, byte 6 then 0).
    bool Encode(BYTE* buffer, int length) const;
    // Applied to a fresh configuration; false unless `length` is exactly 120.
    bool Decode(const BYTE* buffer, int length);
    void Log() const;

    static bool IsValidSubnetMask(const Base::CIPAddress& mask);

    void SetModuleIP(const Base::CIPAddress& address) { m_ModuleIP = address; }
    const Base::CIPAddress& GetModuleIP() const { return m_ModuleIP; }
    // False, nothing changed, unless IsValidSubnetMask.
    bool SetSubnetMask(const Base::CIPAddress& mask);
    const Base::CIPAddress& GetSubnetMask() const { return m_SubnetMask; }
    void SetGatewayIP(const Base::CIPAddress& address) { m_GatewayIP = address; }
    const Base::CIPAddress& GetGatewayIP() const { return m_GatewayIP; }
    // False, nothing changed, when longer than 4 characters.
    bool SetTelnetConfigurationPassword(const CString& password);
    const CString& GetTelnetConfigurationPassword() const { return m_TelnetConfigurationPassword; }
    void SetExtension(const CFalconUPExtension& extension) { m_Extension = extension; }
    const CFalconUPExtension& GetExtension() const { return m_Extension; }
    // Channel 1 or 2 (any other number gives channel 2).
    CChannelParameters& GetChannel(int channel) { return channel == 1 ? m_Channel1 : m_Channel2; }
    const CChannelParameters& GetChannel(int channel) const { return channel == 1 ? m_Channel1 : m_Channel2; }

private:
    Base::CIPAddress m_ModuleIP;
    Base::CIPAddress m_SubnetMask;
    CString m_TelnetConfigurationPassword;
    Base::CIPAddress m_GatewayIP;
    CChannelParameters m_Channel1;
    CChannelParameters m_Channel2;
    CFalconUPExtension m_Extension;
};

}  // namespace Lantronix
