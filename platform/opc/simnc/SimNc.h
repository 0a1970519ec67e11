// The simulated NC: its OPC server (SimServer) hosted on a socket, the default item rows and a
// machine that moves them over time, and the text commands of the program ("set <path> <type>
// <value>", "fail <path>", "quit"). For tests and for running the system without an NC.
// Threads: the machine has a thread of its own; Command and the setters from any thread.
// Owner: the test or the simnc program.
#pragma once

#include "platform/opc/ServerHost.h"
#include "platform/opc/simnc/SimServer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace simnc {

// The paths of the default connection row and the simulator's own paths.
inline constexpr const char* kPathAccessLevel = "/Nck/Configuration/accessLevel";
inline constexpr const char* kPathOperatingMode = "/bag/state/opmode";
inline constexpr const char* kPathDriveLoad = "/Channel/Spindle/driveLoad";
inline constexpr const char* kPathActualSpeed = "/Channel/Spindle/actSpeed";
inline constexpr const char* kPathCommandSpeed = "/Channel/Spindle/cmdSpeed";
inline constexpr const char* kPathSpindleName = "/Channel/Spindle/name";
inline constexpr const char* kPathLanguage = "/Sim/Language";
inline constexpr const char* kPathScreenSwitch = "/Sim/ScreenSwitch";
inline constexpr const char* kPathPreBalToNC = "/Sim/PreBal/ToNC";
inline constexpr const char* kPathPreBalFromNC = "/Sim/PreBal/FromNC";
inline constexpr const char* kPathPreBalTestWeight = "/Sim/PreBal/TestWeight";
inline constexpr const char* kPathPreBalTargetUnbalance = "/Sim/PreBal/TargetUnbalance";
inline constexpr const char* kPathPreBalToNCWarnings = "/Sim/PreBal/ToNCWarnings";
inline constexpr const char* kPathPreBalRotationDirection = "/Sim/PreBal/RotationDirection";
// The programmed position of the first geometric axis (R8), the distance page's default axis.
inline constexpr const char* kPathAxisPosition = "/Channel/GeometricAxis/actProgPos[1]";

inline constexpr const char* kDefaultProgId = "OPC.SINUMERIK.Machineswitch";
// The ProgID of the NC's domain object bound by "@SinHMIMCDomain.MCDomain:Machineswitch".
inline constexpr const char* kDomainProgId = "SinHMIMCDomain.MCDomain";

struct SimOptions {
    std::string progId = kDefaultProgId;
    DWORD minRate = 0;    // ms; slower groups keep their rate
    bool machine = true;  // the default rows move over time
};

// The value a default row holds `seconds` after the start (the machine's law): operating
// mode 0, 1, 2 switching every 10 s; speeds through positive, zero and negative (a 60 s sine
// of 3000, the commanded one in steps of 500); load 0 to 100 in 20 s; target unbalance and
// test weight changing every 30 s; the axis position from 0 up to 100 in 20 s and back down in
// the next 20 s. Other paths: false.
bool SimMachineValue(const std::string& path, double seconds, VARIANT* value);

class SimNc {
public:
    explicit SimNc(SimOptions options = {});
    ~SimNc();
    SimNc(const SimNc&) = delete;
    SimNc& operator=(const SimNc&) = delete;

    // Serves at `socketPath`; false when the socket cannot be made.
    bool Start(const std::string& socketPath);
    const std::string& SocketPath() const;
    // Registers the ProgID and the domain ProgID with their classes and the socket.
    bool Register() const;

    // One command line; an empty answer on success, else what was wrong. "quit" sets *quit.
    std::string Command(const std::string& line, bool* quit = nullptr);
    // Sets a path (a simulated path then stays as set).
    void Set(const std::string& path, const VARIANT& value);
    void Fail(const std::string& path);
    std::vector<std::string> MappedFiles() const;
    // What the server holds and was sent (SimServer.h).
    bool Get(const std::string& path, VARIANT* value) const;
    std::vector<SimWrite> Writes() const;
    int ItemCount(const std::string& path) const;
    int GroupCount() const;
    // See SimServer::SetChangeObserver.
    void SetChangeObserver(std::function<void(DWORD count)> observer);

private:
    void Run();

    SimOptions m_options;
    SimServer* m_server;  // one reference
    platform::opc::ServerHost m_host;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::set<std::string> m_manual;  // simulated paths set by hand
    std::thread m_machine;
};

// The type of a type text ("I4", "r8", "BSTR", ...; the scalar types the server carries).
bool SimTypeFromText(const std::string& text, VARTYPE* vt);

}  // namespace simnc
