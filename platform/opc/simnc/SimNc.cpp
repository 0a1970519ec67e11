/*
 * Fills an OPC server object with values and keeps some of them changing, so clients can run
 * against it. Values reach the server's table in three ways: the constructor's first fill, the
 * machine thread about every 100 ms, and callers through Set, Fail or Command. A path touched by a
 * caller is remembered in m_manual, and later machine steps leave it alone. Start comes before
 * Register, which needs the socket path. Teardown ends the machine thread first, because that
 * thread writes to the server.
 */
#include "platform/opc/simnc/SimNc.h"

#include "platform/opc/simnc/SimServer.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace simnc {

namespace {

const CLSID kSimServerClass = {0x5e0c7a11, 0x2d4b, 0x4c8e, {0x9f, 0x3a, 0x6a, 0x1d, 0x2c, 0x3b, 0x4e, 0x01}};
const CLSID kSimDomainClass = {0x5e0c7a11, 0x2d4b, 0x4c8e, {0x9f, 0x3a, 0x6a, 0x1d, 0x2c, 0x3b, 0x4e, 0x02}};
constexpr auto kSimMachineStep = std::chrono::milliseconds(100);
constexpr double kSimPi = 3.14159265358979323846;

struct SimTypeName {
    const char* text;
    VARTYPE vt;
};
const SimTypeName kSimTypes[] = {{"I1", VT_I1}, {"UI1", VT_UI1}, {"I2", VT_I2},     {"UI2", VT_UI2},
                                 {"I4", VT_I4}, {"UI4", VT_UI4}, {"INT", VT_INT},   {"UINT", VT_UINT},
                                 {"R4", VT_R4}, {"R8", VT_R8},   {"BOOL", VT_BOOL}, {"BSTR", VT_BSTR}};

// A variant owning its value for the setters.
struct SimValue {
    VARIANT v;
    SimValue() { VariantInit(&v); }
    ~SimValue() { VariantClear(&v); }
    // A copy would hold the same BSTR pointer, and both destructors would free it.
    SimValue(const SimValue&) = delete;
    SimValue& operator=(const SimValue&) = delete;
};

// This and the three setters below overwrite the variant without clearing it, so it must own
// nothing yet; a BSTR already in it would leak.
void SimSetUi2(VARIANT* v, int value)
{
    v->vt = VT_UI2;
    v->uiVal = static_cast<USHORT>(value);
}
void SimSetUi4(VARIANT* v, unsigned value)
{
    v->vt = VT_UI4;
    v->ulVal = value;
}
void SimSetR8(VARIANT* v, double value)
{
    v->vt = VT_R8;
    v->dblVal = value;
}
void SimSetText(VARIANT* v, const char* text)
{
    v->vt = VT_BSTR;
    v->bstrVal = platform::BstrFromUtf8(text);
}

// The rows that do not move: access level, spindle name, language, screen switch and the
// pre-balancing items the PC writes or that the NC holds still.
void SimDefaultRows(SimServer& server)
{
    const struct {
        const char* path;
        void (*fill)(VARIANT*);
    } kRows[] = {
        {kPathAccessLevel, [](VARIANT* v) { SimSetUi2(v, 7); }},
        {kPathSpindleName, [](VARIANT* v) { SimSetText(v, "S1"); }},
        {kPathLanguage, [](VARIANT* v) { SimSetText(v, "uk"); }},
        {kPathScreenSwitch, [](VARIANT* v) { SimSetUi2(v, 0); }},
        {kPathPreBalToNC, [](VARIANT* v) { SimSetText(v, "{0|0|0|0|0|0|0|0|0|0|0|0|0|0}"); }},
        {kPathPreBalFromNC, [](VARIANT* v) { SimSetUi4(v, 0); }},
        {kPathPreBalToNCWarnings, [](VARIANT* v) { SimSetUi4(v, 0); }},
        {kPathPreBalRotationDirection, [](VARIANT* v) { SimSetUi4(v, 1); }},
    };
    for (const auto& row : kRows) {
        SimValue value;
        row.fill(&value.v);
        // Set stores its own copy, so a text row's BSTR can be freed when value goes out of scope.
        server.Set(row.path, value.v);
    }
}

// Each path here needs a branch in SimMachineValue: the callers ignore its result, so a path
// without one would be stored as VT_EMPTY.
const char* const kSimMovingPaths[] = {kPathOperatingMode, kPathDriveLoad,        kPathActualSpeed,
                                       kPathCommandSpeed,  kPathPreBalTestWeight, kPathPreBalTargetUnbalance,
                                       kPathAxisPosition};

}  // namespace

bool SimMachineValue(const std::string& path, double seconds, VARIANT* value)
{
    // At 7 s the sine is about 0.669, so speed is about 2007.39: the actual speed becomes 2007.4
    // and the commanded one 500 * round(4.01) = 2000.
    const double speed = 3000.0 * std::sin(2.0 * kSimPi * seconds / 60.0);
    if (path == kPathOperatingMode) {
        SimSetUi2(value, static_cast<int>(std::floor(seconds / 10.0)) % 3);
    } else if (path == kPathActualSpeed) {
        SimSetR8(value, std::round(speed * 10.0) / 10.0);
    } else if (path == kPathCommandSpeed) {
        SimSetR8(value, 500.0 * std::round(speed / 500.0));
    } else if (path == kPathDriveLoad) {
        // One more every 0.2 s: 20 s gives 100, and the next count, 101, wraps to 0.
        SimSetR8(value, std::fmod(std::floor(seconds * 5.0), 101.0));
    } else if (path == kPathAxisPosition) {
        // A triangle of 40 s: at 25 s the phase is past 20, so 40 - 25 = 15 is taken and the
        // position is 75, rounded to hundredths.
        const double phase = std::fmod(seconds, 40.0);
        SimSetR8(value, std::round((phase <= 20.0 ? phase : 40.0 - phase) * 5.0 * 100.0) / 100.0);
    } else if (path == kPathPreBalTargetUnbalance) {
        // At 95 s the 30 s count is 3: 3 % 4 gives 250 here, while the test weight below, with 3 %
        // 3, is back at 250.
        SimSetUi4(value, 100u + 50u * (static_cast<unsigned>(seconds / 30.0) % 4u));
    } else if (path == kPathPreBalTestWeight) {
        SimSetUi4(value, 250u + 50u * (static_cast<unsigned>(seconds / 30.0) % 3u));
    } else {
        return false;
    }
    return true;
}

bool SimTypeFromText(const std::string& text, VARTYPE* vt)
{
    std::string upper;
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which it is
    // undefined.
    for (char c : text)
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    for (const SimTypeName& type : kSimTypes) {
        if (upper == type.text) {
            *vt = type.vt;
            return true;
        }
    }
    return false;
}

// Members are initialised in the order the class declares them, so m_options is filled before
// minRate is read and m_server exists before m_host takes it. Keep that order.
SimNc::SimNc(SimOptions options)
    : m_options(std::move(options)), m_server(new SimServer(m_options.minRate)), m_host(m_server)
{
    SimDefaultRows(*m_server);
    // Done even without the machine, so these rows exist at their values for 0 s, such as target
    // unbalance 100 and test weight 250.
    for (const char* path : kSimMovingPaths) {
        SimValue value;
        SimMachineValue(path, 0.0, &value.v);
        m_server->Set(path, value.v);
    }
    if (m_options.machine)
        m_machine = std::thread([this] { Run(); });
}

// The machine thread is joined before the server is released because Run still uses m_server. The
// flag is set under m_mutex so the wake-up cannot fall between Run's check of it and its sleep.
SimNc::~SimNc()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_machine.joinable())
        m_machine.join();
    m_host.Stop();
    m_server->Shutdown();
    m_server->Release();
}

bool SimNc::Start(const std::string& socketPath)
{
    return m_host.Listen(socketPath);
}

const std::string& SimNc::SocketPath() const
{
    return m_host.SocketPath();
}

// Refuses while there is no socket path. Both classes are registered for the same socket, and the
// first failure ends the chain.
bool SimNc::Register() const
{
    return !SocketPath().empty() &&
           platform::opc::RegisterLocalServer(m_options.progId, kSimServerClass, SocketPath()) &&
           platform::opc::RegisterLocalServer(kDomainProgId, kSimDomainClass, SocketPath());
}

void SimNc::Set(const std::string& path, const VARIANT& value)
{
    {
        // The path is marked before its value is written, so a machine step that copies m_manual
        // afterwards skips it. Nothing takes a path out of the set again.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_manual.insert(path);
    }
    m_server->Set(path, value);
}

void SimNc::Fail(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without the mark, the next machine step would call SimServer::Set on a moving path and
        // so clear the failure.
        m_manual.insert(path);
    }
    m_server->Fail(path);
}

std::vector<std::string> SimNc::MappedFiles() const
{
    return m_server->MappedFiles();
}

bool SimNc::Get(const std::string& path, VARIANT* value) const
{
    return m_server->Get(path, value);
}

std::vector<SimWrite> SimNc::Writes() const
{
    return m_server->Writes();
}

int SimNc::ItemCount(const std::string& path) const
{
    return m_server->ItemCount(path);
}

int SimNc::GroupCount() const
{
    return m_server->GroupCount();
}

void SimNc::SetChangeObserver(std::function<void(DWORD count)> observer)
{
    m_server->SetChangeObserver(std::move(observer));
}

std::string SimNc::Command(const std::string& line, bool* quit)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb.empty())
        return {};
    // Handled before the path is read, since it takes none. Other verbs are checked only after the
    // path, so "foo" alone answers "missing path" and "foo x" answers "unknown command: foo".
    if (verb == "quit") {
        if (quit != nullptr)
            *quit = true;
        return {};
    }
    std::string path;
    words >> path;
    if (path.empty())
        return "missing path";
    if (verb == "fail") {
        Fail(path);
        return {};
    }
    if (verb != "set")
        return "unknown command: " + verb;
    std::string typeText;
    words >> typeText;
    VARTYPE vt = VT_EMPTY;
    if (!SimTypeFromText(typeText, &vt))
        return "unknown type: " + typeText;
    std::string text;
    // The rest of the line is the value, inner spaces included. Just one separating space is
    // dropped, so a second one stays part of a BSTR value.
    std::getline(words, text);
    if (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    SimValue source;
    SimSetText(&source.v, text.c_str());
    SimValue value;
    // Text is stored as typed and may be empty. Other types go through VariantChangeType: "set
    // /bag/state/opmode UI2 2" turns the text "2" into a VT_UI2 of 2.
    if (vt != VT_BSTR && (text.empty() || FAILED(VariantChangeType(&value.v, &source.v, 0, vt))))
        return "not a " + typeText + " value: " + text;
    Set(path, vt == VT_BSTR ? source.v : value.v);
    return {};
}

void SimNc::Run()
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait gives up m_mutex while it sleeps and returns true as soon as m_stopping is set,
    // which ends the loop without sitting out the step.
    while (!m_stop.wait_for(lock, kSimMachineStep, [&] { return m_stopping; })) {
        // Time is measured from the start, not counted in steps, so a late step does not slow the
        // machine down.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The copy lets the loop below run without m_mutex, so Set and Fail need not wait while
        // the server is being written.
        const std::set<std::string> manual = m_manual;
        lock.unlock();
        for (const char* path : kSimMovingPaths) {
            if (manual.count(path) != 0)
                continue;
            SimValue value;
            SimMachineValue(path, seconds, &value.v);
            m_server->Set(path, value.v);
        }
        lock.lock();
    }
}

}  // namespace simnc
