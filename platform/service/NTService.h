// CNTService: the service kit. A service class derives from it and overrides ServiceMain (the
// service's own thread) and the control handlers OnStop, OnShutdown, OnPause, OnContinue and
// OnPowerEvent. On Linux the service is a systemd daemon of Type=notify:
//  - run (no command, or "debug" in the foreground): ServiceMain runs on a thread of its own;
//    status reports become sd_notify messages (SERVICE_RUNNING "READY=1", SERVICE_STOP_PENDING
//    "STOPPING=1", each with STATUS= the state and the service's remark, SetStatusText; nothing
//    without NOTIFY_SOCKET); SIGTERM and SIGINT (on whichever thread they arrive) become OnStop on the main thread; logind's
//    PrepareForSleep signal becomes OnPowerEvent 4 (suspend) and 7 (resume); the process ends
//    when ServiceMain has returned, with the exit code the service set.
//  - "install" writes the unit "<name>.service" (Description= the display name, ExecStart= the
//    program's own path, not enabled: started on demand) to KV_SYSTEMD_UNIT_DIR or
//    /etc/systemd/system and reloads systemd; "remove"/"uninstall" stop the service and delete
//    it; "start"/"stop" go through systemctl (KV_SYSTEMCTL names another program);
//    "pause"/"continue" call OnPause/OnContinue; "help"/"?" call ShowHelp.
//  Options start with "-" or "/" and are compared without case; "silent" suppresses failure
//  messages, "T:<ms>" sets the time to wait for a state change (5000 ms).
//
// Threads: the main thread parses the command line and runs the control handlers; ServiceMain
// runs on the service thread. Owned by the program's application object.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/service/EventLog.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#define SERVICE_STOPPED 0x00000001
#define SERVICE_START_PENDING 0x00000002
#define SERVICE_STOP_PENDING 0x00000003
#define SERVICE_RUNNING 0x00000004

#define PBT_APMSUSPEND 0x0004
#define PBT_APMRESUMECRITICAL 0x0006
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMRESUMEAUTOMATIC 0x0012

class PLATFORM_API CNTService {
public:
    // Ids of the kit's event-log messages (in the program's message table).
    static constexpr DWORD kEventInstalled = 0x40000002;
    static constexpr DWORD kEventUninstalled = 0x40000003;
    // Ids of the kit's command-line failure texts (in the program's string table).
    enum ECommandText : UINT {
        Text_InstallCreateFailed = 3,
        Text_UninstallDeleteFailed = 8,
        Text_StartFailed = 10,
        Text_StopFailed = 11,
        Text_UninstallStopFailed = 16,
    };

    CNTService(std::string serviceName, std::string displayName, std::string description,
               std::vector<EventMessage> eventTable, std::vector<EventMessage> commandTexts);
    virtual ~CNTService();
    CNTService(const CNTService&) = delete;
    CNTService& operator=(const CNTService&) = delete;

    // Carries out the command line (arguments after the program name); the exit code.
    int ProcessShellCommand(const std::vector<std::string>& arguments);

    virtual void ServiceMain() = 0;
    virtual void OnStop() {}
    virtual void OnShutdown() {}
    virtual void OnPause() {}
    virtual void OnContinue() {}
    virtual void OnPowerEvent(DWORD eventType) { (void)eventType; }
    virtual void ShowHelp() {}

    // A status report to the service manager (check point and wait hint in ms are kept for
    // the status text).
    void ReportStatus(DWORD state, DWORD checkPoint = 0, DWORD waitHint = 0);
    DWORD GetStatus() const { return m_status.load(); }
    // A remark that the status text carries after the state ("running - <text>"), sent at once
    // and with every later status report; empty removes it. Any thread.
    void SetStatusText(const std::string& text);
    std::string GetStatusText() const;
    bool ReportEvent(DWORD id, const std::vector<std::string>& inserts = {});
    void SetExitCode(int code) { m_exitCode.store(code); }

    const std::string& GetServiceName() const { return m_serviceName; }
    const std::string& GetDisplayName() const { return m_displayName; }
    platform::CEventLog& GetEventLog() { return m_eventLog; }
    // The unit file the install command writes.
    std::string GetUnitFilePath() const;
    std::string MakeUnitText(const std::string& programPath) const;

    // Runs the service until ServiceMain returns; its exit code.
    int RunService();

protected:
    bool Install();
    bool Uninstall();
    bool StartService();
    bool StopService();

private:
    // Runs systemctl with the arguments; true when it exited 0.
    bool RunSystemctl(const std::vector<std::string>& arguments);
    void CommandFailed(UINT textId, int error);

    std::string m_serviceName;
    std::string m_displayName;
    std::string m_description;
    platform::CEventLog m_eventLog;
    std::vector<EventMessage> m_commandTexts;
    bool m_silent = false;
    DWORD m_msWait = 5000;  // time to wait for a state change
    std::atomic<DWORD> m_status{SERVICE_STOPPED};
    std::atomic<int> m_exitCode{0};
    mutable std::mutex m_statusTextLock;
    std::string m_statusText;  // guarded by m_statusTextLock
};
