// CDProxySerialModuleConnection: a COM-port module connection of the link model ("n@code": COM
// port n at baud-rate code 0 to 11 of RS232::CRS232Enums). The user-interface thread only; owned
// by its port.
#pragma once

#include "proxy/relaysetup/model/ProxyModuleConnection.h"

class CDProxySerialModuleConnection : public CDProxyModuleConnection {
public:
    static const CRuntimeClass classCDProxySerialModuleConnection;
    const CRuntimeClass* GetRuntimeClass() const override;

    static constexpr int kMaxBaudRateCode = 11;  // "BaudMax"

    // COM1 at code 9 (57600); whether COM1 exists is probed at once.
    explicit CDProxySerialModuleConnection(CDProxyServerPort* port);

    BOOL Validate(const CDProxyConfiguration& configuration, CString* message) const override;
    // "%d@%d" (COM port number, baud-rate code).
    void AppendText(CString& text) const override;
    BOOL Decode(const CString& item) override;
    BOOL IsSerial() const override { return TRUE; }

    WORD GetComPort() const { return m_ComPort; }
    // Stores the number and probes whether the port exists on this PC (in use or free).
    void SetComPort(WORD comPort);
    int GetBaudRateCode() const { return m_BaudRateCode; }
    // False, changing nothing, for a code outside 0 to 11.
    BOOL SetBaudRateCode(int code);
    BOOL GetPortExists() const { return m_PortExists; }
    // The rate text of a code without its "Baud" prefix ("57600" for 9).
    static CString BaudRateText(int code);

private:
    WORD m_ComPort = 1;
    int m_BaudRateCode = 9;
    BOOL m_PortExists = 0;  // 1 when the COM port existed when the number was set
};
