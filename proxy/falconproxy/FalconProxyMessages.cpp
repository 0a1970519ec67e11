/*
 * Supplies the texts for the service's event-log entries and for its command-line operations as
 * two constant tables. CServiceBase hands both to the service kit, and the service and its proxy
 * then report by id, with a list of strings for the placeholders. The first string stands for %1
 * and the second for %2, so an id, its text and the arguments at the call have to change together.
 */
#include "proxy/falconproxy/FalconProxyMessages.h"

namespace FalconProxyMessages {

// The top two bits of an id give its severity: 0x4 starts an information, 0x8 a warning, 0xC an
// error. They are part of the key: kProxyLoop (0xC000006C) and kWrongBaudrate (0x8000006C) differ
// in nothing else.
const std::vector<EventMessage>& EventTable()
{
    // Built on the first call, which C++ makes safe against concurrent first calls. Placeholders
    // need not appear in order: the text of 0xC000000F shows %2 before %1, yet its arguments are
    // still the error first and the state second.
    static const std::vector<EventMessage> table = {
        {kStarted, "\"%1\" started successfully.\n"},
        {0x40000002, "\"%1\" was successfully installed.\n"},
        {0x40000003, "\"%1\" was successfully uninstalled.\n"},
        {kStopped, "\"%1\" stopped successfully.\n"},
        {kServiceInfo, "%1.\n"},
        {0xC0000007, "Failed to connect to the Service Control Manager, Error:%1.\n"},
        {0xC0000008, "Failed to open the service, Error:%1.\n"},
        {0xC0000009, "Failed to delete the service, Error:%1.\n"},
        {kStartFailed, "Failed to start the service, Error:%1.\n"},
        {0xC000000C, "Failed to stop the service, Error:%1.\n"},
        {0xC000000D, "Failed to continue the service, Error:%1.\n"},
        {0xC000000E, "Failed to pause the service, Error:%1.\n"},
        {0xC000000F, "Failed to wait for service to change to desired state, Desired State:%2, Error:%1.\n"},
        {0xC0000010, "Failed to query the status of the service, Error:%1.\n"},
        {kPortNotOpened, "Could not open %1: %2.\n"},
        {kInvalidConfiguration, "Invalid configuration or listening port not available.\n"},
        {kConfigurationNotAvailable, "No configuration available\n"},
        {kListenFailed, "Listen on Port: %1 failed. Check, that this port is unused.\n"},
        {kCreateFailed, "Could not create port\n"},
        {kProxyLoop, "Proxy Loop detected (check configuration).\n"},
        {kAlreadyConnected, "A ControlCenter with address %1 is already connected.\n"},
        {kConnectToModuleFailed, "Could not connect to module: %1.\n"},
        {kAddressAlreadyExists, "Module %1 uses existing Address %2.\n"},
        {kWrongBaudrate, "Proxy check configured baudrate: %1.\n"},
    };
    return table;
}

// These ids are plain numbers from 1 to 24 without severity bits, a number space of their own
// beside the event ids. Ids 10 and 14 carry the same text, so a text does not identify its row.
const std::vector<EventMessage>& CommandTexts()
{
    // Unlike the event texts, none of these ends with a line break.
    static const std::vector<EventMessage> texts = {
        {1, "Proxy::Install, Failed call to open SCM, Error:%1 "},
        {2, "Proxy::Install, Failed call to lock SCM, Error:%1"},
        {3, "Proxy::Install, Failed call to CreateService, Error :%1"},
        {4, "Proxy::Install, Failed call to install service as an event log source, Error:%1"},
        {5, "Proxy::Uninstall, Failed call to open SCM, Error:%1"},
        {6, "Proxy::Uninstall, Failed call to OpenService, Error:%1"},
        {7, "Proxy::Uninstall, Failed call to WaitForStop, Error:%1"},
        {8, "Proxy::Uninstall, Failed call to DeleteService, Error:%1"},
        {9, "Proxy::Uninstall, Failed call to remove service as an event log source, Error:%1"},
        {10, "Failed to start the service, Error:%1"},
        {11, "Failed to stop the service, Error:%1"},
        {12, "Failed to continue the service, Error:%1"},
        {13, "Failed to pause the service, Error:%1"},
        {14, "Failed to start the service, Error:%1"},
        {15, "%1, %2"},
        {16, "Proxy::Uninstall, Failed to stop service, Error:%1"},
        {17, "Proxy::SetServiceToStatus, Failed call to open SCM, Error:%1"},
        {18, "Proxy::SetServiceToStatus, Failed call to OpenService, Error:%1"},
        {19, "Proxy::SetServiceToStatus, Failed to start the service, Error:%1"},
        {20, "Proxy::SetServiceToStatus, Failed to continue the service, Error:%1"},
        {21, "Proxy::SetServiceToStatus, Failed to pause the service, Error:%1"},
        {22, "Proxy::SetServiceToStatus, Failed to stop the service, Error:%1"},
        {23, "Proxy::SetServiceToStatus, Failed to wait for the service to change state, Error:%1"},
        {24, "Proxy::SetServiceToStatus, Failed to check the service status, Error:%1"},
    };
    return texts;
}

}  // namespace FalconProxyMessages
