// Proxy::CLogMessageTypes: the severities and type codes of the proxy's state reports, which the
// proxy sends to control centers as state telegrams (CProxyStateIndication) and the proxy
// service writes to its event log. Constants only; any thread.
#pragma once

#include "platform/core/Types.h"

namespace Proxy {

class CLogMessageTypes {
public:
    enum ESeverity : BYTE {
        Severity_Error = 0,
        Severity_Warning = 1,
        Severity_Information = 2,
    };

    enum EType : BYTE {
        Type_InvalidConfiguration = 0,       // error, no parameters
        Type_ConfigurationNotAvailable = 1,  // error, no parameters
        Type_ListenFailed = 2,               // error, port number
        Type_CreateFailed = 3,               // error, no parameters
        Type_ProxyLoop = 5,                  // error, no parameters
        Type_AlreadyConnected = 6,           // warning, bus address
        Type_ConnectToModuleFailed = 7,      // warning, module connection's address text
        Type_AddressAlreadyExists = 8,       // warning, address text and bus address
        Type_WrongBaudrate = 9,              // warning, COM port text
    };

    // The bus address the proxy sends from.
    static constexpr BYTE kProxyBusAddress = 120;
    // The command of a state telegram.
};

}  // namespace Proxy
