// The operations on the proxy service FalconProxyService that relaysetup and the control-center
// manager share: rights, install or reconfigure, state, start type, start, stop and removal,
// over the platform's service-manager client (systemd). Each call looks at the service afresh.
// The user-interface thread of the caller (calls run systemctl to completion); nothing is owned.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace ProxyServiceControl {

constexpr const char* kServiceName = "FalconProxyService";
// The display name, which is also the event-log source of the service.
constexpr const char* kDisplayName = "Falcon Proxy Service";
constexpr const char* kDescription = "Korvel Quellmark GmbH System 4700 Proxy Service";
// The service program in the control directory, by its Windows name.
constexpr const char* kExecutable = "FalconService.exe";

}  // namespace ProxyServiceControl

// 0 when the service manager may be used (systemd answers and the unit folder may be written), 1
// access denied, 2 no service manager running, 3 any other failure.
int HasServiceManagerRights();
// Creates the service, or reconfigures it when it exists (program, interactive flag, start type:
// demand when asked, else automatic), and sets its description; nonzero on success. 0 at once when
// the program is missing from the control directory. The password is never stored: an account
// only names the user the service runs as.
BOOL InstallProxyService(BOOL interactive, BOOL demandStart, LPCSTR account, LPCSTR password);
BOOL IsProxyServiceInstalled();
// 1 while the service is start pending or running.
BOOL IsProxyServiceRunning();
// The remark of the service's status text ("could not open UDP port 30718: Address already in
// use" of "running - could not open ..."); empty when it has none.
CString QueryProxyServiceRemark();
// 0 when the service cannot be looked at; otherwise 1 with installed, interactive and manual set
// (see the source for the start types); outputs stay as they were when its start type cannot be
// read.
BOOL QueryProxyServiceStartType(BOOL& installed, BOOL& interactive, BOOL& manual);
// 1 at once when it is start pending or running; else whether the start succeeded; 0 when its
// state cannot be read.
BOOL StartProxyService();
// 1 at once when it is stopped or stop pending; else whether the stop succeeded; 0 when its state
// cannot be read.
BOOL StopProxyService();
// Runs the service program with "/remove" when it exists and gives it up to 2000 ms; 1 when it
// could be started.
BOOL RemoveProxyService();
// The service program's path in the control directory.
CString GetProxyServiceProgramPath();
