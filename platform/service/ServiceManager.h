// platform::CServiceManager: the service control manager's side of one service under systemd.
// The service is the unit "<name>.service" in KV_SYSTEMD_UNIT_DIR, else /etc/systemd/system, as
// the service kit's install command writes it; state and changes go through systemctl (the
// program KV_SYSTEMCTL names, else "systemctl"):
//   installed = unit file present; running = "is-active" says active or activating;
//   start types (Windows numbering): 2 automatic = enabled, 3 demand = not enabled,
//   4 disabled = masked.
// The unit file is written by its owner with mode 0644 and names no other user, so only the
// owner and root change, start or stop the service. The interactive flag of a service has no
// meaning here; it is kept as "X-Interactive=1" so that a query reports it back.
//
// Threads: any thread; every call runs systemctl to completion (a blocking child process).
// Owned by the caller; holds only the service name and the last error.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/service/NTService.h"

#include <optional>
#include <string>

#define SERVICE_AUTO_START 0x00000002
#define SERVICE_DEMAND_START 0x00000003
#define SERVICE_DISABLED 0x00000004

namespace platform {

// The text of a unit file: Description=, ExecStart= (the path quoted for systemd), stop time-out,
// WantedBy=multi-user.target; `serviceLines` ("Key=value\n" each) go into [Service] after
// ExecStart.
PLATFORM_API std::string MakeServiceUnitText(const std::string& description, const std::string& programPath,
                                             const std::string& serviceLines = {});

class PLATFORM_API CServiceManager {
public:
    // What HasAccess reports.
    enum EAccess : int { AccessGranted = 0, AccessDenied = 1, NoServiceManager = 2, AccessOtherError = 3 };

    explicit CServiceManager(std::string serviceName);

    // AccessGranted when systemd answers and the unit folder may be written by this process.
    EAccess HasAccess();
    const std::string& GetServiceName() const { return m_serviceName; }
    std::string GetUnitName() const { return m_serviceName + ".service"; }
    std::string GetUnitFilePath() const;
    static std::string GetUnitFolder();

    bool IsInstalled() const;
    // SERVICE_RUNNING (active), SERVICE_START_PENDING (activating), SERVICE_STOP_PENDING
    // (deactivating) or SERVICE_STOPPED; nothing when systemctl cannot be run.
    std::optional<DWORD> QueryState();
    // The status text the service last sent (sd_notify STATUS=, "show -p StatusText"); empty when
    // it sent none or systemctl cannot be run.
    std::string QueryStatusText();
    // SERVICE_AUTO_START, SERVICE_DEMAND_START or SERVICE_DISABLED; any other answer of
    // "is-enabled" (static, generated ...) is reported as 0. Nothing when not installed or
    // systemctl cannot be run.
    std::optional<DWORD> QueryStartType();
    // Whether the unit carries X-Interactive=1; false when the unit cannot be read.
    bool QueryInteractive(bool& interactive) const;

    // Writes a new unit (mode 0644, replacing a file of the same name), reloads systemd and sets
    // the start type. A non-empty `account` runs the service as that user (User=).
    bool Create(const std::string& description, const std::string& programPath, bool interactive, DWORD startType,
                const std::string& account = {});
    // Changes the program, the interactive flag and the start type of an installed unit; every
    // other line stays.
    bool Reconfigure(const std::string& programPath, bool interactive, DWORD startType);
    bool SetDescription(const std::string& description);
    bool ChangeStartType(DWORD startType);
    bool Start();
    bool Stop();

    // errno of the last failed file operation, or the exit status of the last failed systemctl
    // run (-1: it could not be started); 0 after success.
    int GetLastError() const { return m_lastError; }

private:
    // Runs systemctl; true when it exited 0. `output` (optional) receives its standard output.
    bool RunSystemctl(std::initializer_list<std::string> arguments, std::string* output = nullptr);
    // Sets "Key=value" in the unit's section (added after the section's header when missing).
    bool EditUnit(const std::string& section, const std::string& key, const std::string& value);
    bool WriteUnitFile(const std::string& text);

    std::string m_serviceName;
    int m_lastError = 0;
};

}  // namespace platform
