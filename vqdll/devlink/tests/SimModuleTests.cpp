// The simulated module itself: it finds frames by the bus's rules, answers by its table, and
// its program announces "READY <port>" and takes commands on stdin while a library object
// talks to it over TCP. The program runs as a real child process, stopped by its pid.
#include "ChannelTestFixture.h"
#include "HexLoaderLink.h"

#include "SimCurlew.h"
#include "SimFrameSplitter.h"
#include "SimGaging.h"
#include "SimHarrier.h"
#include "SimHexLoader.h"
#include "SimLoaderImages.h"
#include "SimMechBal.h"
#include "SimMerlin.h"
#include "SimModule.h"
#include "SimOsprey.h"
#include "SimPalomir.h"
#include "SimWren.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace SimModuleTests {

using namespace devlinktest;
using namespace simmodule;

namespace {

// The simulator program as a child with pipes on stdin and stdout. Reads are bounded; the
// destructor ends the child by its pid when it has not ended by itself.
class SimProgram {
public:
    explicit SimProgram(std::vector<std::string> arguments)
    {
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        arguments.insert(arguments.begin(), kvtest::BuildPath(KV_SIMMODULE_PROGRAM));
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~SimProgram()
    {
        if (m_in >= 0)
            ::close(m_in);
        if (m_pid > 0 && !WaitForExit(kBound)) {
            ::kill(m_pid, SIGKILL);
            WaitForExit(kBound);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;

    // The next line of the child's output, or "" when none came within the bound.
    std::string ReadLine()
    {
        bool ended = false;  // nothing more within the bound, or the pipe closed
        const auto lineEnd = [&] { return m_buffer.find('\n'); };
        kvtest::WaitUntil([&] { return ended || lineEnd() != std::string::npos; }, kBound,
                          [&](std::chrono::milliseconds left) {
                              pollfd readable{m_out, POLLIN, 0};
                              char chunk[256];
                              ssize_t got = 0;
                              if (::poll(&readable, 1, static_cast<int>(left.count())) > 0)
                                  got = ::read(m_out, chunk, sizeof chunk);
                              if (got <= 0)
                                  ended = true;
                              else
                                  m_buffer.append(chunk, static_cast<size_t>(got));
                          });
        const size_t end = lineEnd();
        if (end == std::string::npos)
            return "";
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return line;
    }
    // Sends a command line and returns the answer line.
    std::string Command(const std::string& line)
    {
        const std::string text = line + "\n";
        if (::write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return "";
        return ReadLine();
    }
    bool WaitForExit(std::chrono::milliseconds bound)
    {
        const bool ended = kvtest::WaitUntil(
            [&] {
                int status = 0;
                const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
                return done == m_pid || (done < 0 && errno == ECHILD);
            },
            bound, std::chrono::milliseconds(5));  // poll interval of waitpid
        if (ended)
            m_pid = -1;
        return ended;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

std::vector<Bytes> Split(const Bytes& stream)
{
    std::vector<Bytes> frames;
    CSimFrameSplitter splitter([&](Bytes frame) { frames.push_back(std::move(frame)); });
    splitter.Feed(stream);
    return frames;
}

}  // namespace

TEST(SimFrameSplitter, FindsFramesByTheBusRules)
{
    const Bytes keepAlive = Frame({4, 5, kPc});
    Bytes overlong(1 + 1176, 0x11);
    overlong[0] = 0x9C;
    const struct {
        const char* name;
        Bytes stream;
        std::vector<Bytes> frames;
    } cases[] = {
        {"noise before the start byte", Join({{0x01, 0x7F}, keepAlive}), {keepAlive}},
        {"a start byte after two bytes restarts", Join({{0x85, 0x64}, keepAlive}), {keepAlive}},
        {"two frames back to back", Join({keepAlive, keepAlive}), {keepAlive, keepAlive}},
        {"an overlong frame goes with the next byte", Join({overlong, {0x84}, keepAlive}), {keepAlive}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.stream), c.frames) << c.name;
}

TEST(SimDevices, AnswersFollowTheTable)
{
    const ModuleConfig module{7, 24};
    const struct {
        Bytes request;
        std::optional<Bytes> answer;
    } cases[] = {
        {{4, kPc, 0}, Bytes{4, 7, kPc}},
        {{8, 101, 7}, Bytes{8, 7, 101, 0, 0, 1, 0, 0}},
        {{17, kPc, 7, 0}, std::nullopt},  // configuration: not in the table
        {{28, kPc, 7}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerFor(module, c.request), c.answer) << int(c.request[0]);
    const std::optional<Bytes> identification = AnswerFor(module, {17, kPc, 7, 8});
    ASSERT_TRUE(identification.has_value());
    EXPECT_EQ(identification->size(), 4 + kIdentificationRecordSize);
    EXPECT_EQ((*identification)[4], 24);
}

// The control attaches a module only from a whole identification record (45 bytes behind the
// sub-code) and makes the module object its device type code names; whatever plays the module,
// the answer rules or a family's own simulation, answers alike.
TEST(SimDevices, EveryFamilyIdentifiesWithAWholeRecordOfItsDeviceType)
{
    const struct {
        const char* name;
        BYTE typeCode;        // the simulator's code for the family
        BYTE deviceTypeCode;  // what the identification reports
    } cases[] = {
        {"Palomir", kPalomirTypeCode, kPalomirModuleTypeCode},
        {"Palomir by its device code", kPalomirModuleTypeCode, kPalomirModuleTypeCode},
        {"Wren", kWrenTypeCode, kWrenTypeCode},
        {"Harrier", kHarrierTypeCode, kHarrierTypeCode},
        {"mechanical balancer", kMechBalTypeCode, kMechBalTypeCode},
        {"hydro balancer", kHydroBalTypeCode, kHydroBalTypeCode},
        {"Osprey", kOspreyTypeCode, kOspreyTypeCode},
        {"Merlin", kMerlinTypeCode, kMerlinTypeCode},
        {"gauging", kGagingTypeCode, kGagingTypeCode},
        {"Curlew", kCurlewTypeCode, kCurlewTypeCode},
        {"acoustic emission by the rules", kAETypeCode, kAETypeCode},
    };
    constexpr BYTE kAddress = 7;
    const Bytes request{17, kPc, kAddress, 8};
    for (const auto& c : cases) {
        const ModuleConfig module{kAddress, c.typeCode};
        std::unique_ptr<CSimDevice> device = MakeDevice(module, [](const Bytes&) { return true; });
        const std::optional<Bytes> answer = device != nullptr ? device->Answer(request) : AnswerFor(module, request);
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->size(), 4 + kIdentificationRecordSize) << c.name;
        EXPECT_EQ(Bytes(answer->begin(), answer->begin() + 4), (Bytes{17, kAddress, kPc, 8})) << c.name;
        EXPECT_EQ((*answer)[4], c.deviceTypeCode) << c.name;
    }
}

TEST_F(ChannelTest, TheProgramAnnouncesItsPortAndTakesCommands)
{
    SimProgram program({"--tcp", "0", "--module", "5:1", "--module", "6:8"});
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.rfind("READY ", 0), 0u) << ready;
    const int port = std::stoi(ready.substr(6));

    auto window = Receiver(kEverything);
    ASSERT_EQ(app->OpenTCPIPConnection(0, "127.0.0.1", port), 1);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m) == std::vector<WPARAM>{0}; }));

    const BYTE identify = 8;
    app->SendData(17, 6, &identify, 1);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) {
        for (const Received& r : m) {
            if (r.message == WM_MODULESET && r.Telegram()[1] == 6)
                return r.Telegram()[4] == 8;
        }
        return false;
    }));
    EXPECT_EQ(program.Command("send 1C 05 64 10 27"), "OK");
    EXPECT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return CountTelegram(m, {0x1C, 5, kPc, 0x10, 0x27}) == 1;
    }));
    EXPECT_EQ(program.Command("send zz"), "ERR");
    EXPECT_EQ(program.Command("received"), "1");  // the identification request
    EXPECT_EQ(program.ReadLine(), "OK");

    EXPECT_EQ(program.Command("drop"), "OK");
    EXPECT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return ConnectionCodes(m) == std::vector<WPARAM>{0, 2, 0};
    }));
    EXPECT_EQ(program.Command("quit"), "OK");
    EXPECT_TRUE(program.WaitForExit(kBound));
}

// "wheel" tells the speed and the pre-balancing step of a pre-balancer, for a test that takes a
// pre-balancing through the program; any other module or address is refused.
TEST(SimModuleProgram, WheelTellsThePreBalancersSpeedAndStep)
{
    SimProgram program({"--tcp", "0", "--module", "5:1", "--module", "11:2"});
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.rfind("READY ", 0), 0u) << ready;
    const std::string wheel = program.Command("wheel 11");
    unsigned speed = 0;
    int step = 0;
    char end = 0;
    EXPECT_EQ(std::sscanf(wheel.c_str(), "%u %d%c", &speed, &step, &end), 2) << wheel;
    EXPECT_EQ(step, -1) << "no pre-balancing in progress";
    EXPECT_EQ(program.ReadLine(), "OK");
    for (const char* refused : {"wheel 5", "wheel 12", "wheel", "wheel 200"})
        EXPECT_EQ(program.Command(refused), "ERR") << refused;
    EXPECT_EQ(program.Command("quit"), "OK");
    EXPECT_TRUE(program.WaitForExit(kBound));
}

TEST_F(ChannelTest, WithCycleTheProgramsModulesMeasureOnTheirOwn)
{
    // The demonstration's modules as build.sh starts them.
    SimProgram program({"--tcp", "0", "--cycle", "--module", "5:1", "--module", "6:3", "--module", "7:8"});
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.rfind("READY ", 0), 0u) << ready;
    auto window = Receiver(kEverything);
    ASSERT_EQ(app->OpenTCPIPConnection(0, "127.0.0.1", std::stoi(ready.substr(6))), 1);

    // Unasked: each balancer's speed on its own wheel (3000 1/min the mechanical, 1800 the hydro
    // balancer), and the AE module's samples at the 3 % of a workpiece being loaded.
    const auto sent = [](const std::vector<Received>& m, BYTE module, BYTE command, BYTE first, BYTE second) {
        return std::any_of(m.begin(), m.end(), [&](const Received& r) {
            const Bytes t = r.slot >= 0 && r.message != WM_MODULERAWDATA ? r.Telegram() : Bytes{};
            return t.size() >= 5 && t[0] == command && t[1] == module && t[3] == first && t[4] == second;
        });
    };
    EXPECT_TRUE(WaitForMessages(
        *window, [&](const auto& m) { return sent(m, 5, 0x1C, 0xB8, 0x0B) && sent(m, 6, 0x1C, 0x08, 0x07); }));
    EXPECT_TRUE(WaitForMessages(*window, [&](const auto& m) {
        return std::any_of(m.begin(), m.end(), [](const Received& r) {
            const Bytes t = r.slot >= 0 && r.message != WM_MODULERAWDATA ? r.Telegram() : Bytes{};
            return t.size() > 5 && t[0] == 0x1C && t[1] == 7 && t[5] == 6;
        });
    }));
    EXPECT_EQ(program.Command("quit"), "OK");
    EXPECT_TRUE(program.WaitForExit(kBound));
}

// The port a demonstration keeps from run to run (--port-file): a start takes the port the file
// names while it is free, so settings that name it (a series start-up file) still reach the
// modules; only when that port is taken, or the file names none, a free one, which the file then
// holds.
TEST(SimModuleProgram, KeepsItsPortInTheFileWhileThePortIsFree)
{
    kvtest::TempDir dir;
    const std::string file = dir / "simmodule.port";
    // The port a start announces, read back from the file too; 0 when it did not start.
    const auto start = [&](const std::string& why) {
        SimProgram program({"--port-file", file, "--module", "5:1"});
        const std::string ready = program.ReadLine();
        EXPECT_EQ(ready.rfind("READY ", 0), 0u) << why << ": " << ready;
        const int port = ready.size() > 6 ? std::stoi(ready.substr(6)) : 0;
        EXPECT_EQ(kvtest::ReadFile(file), std::to_string(port) + "\n") << why;
        EXPECT_EQ(program.Command("quit"), "OK") << why;
        EXPECT_TRUE(program.WaitForExit(kBound)) << why;
        return port;
    };

    const int first = start("no file yet");
    ASSERT_GT(first, 0);
    EXPECT_EQ(start("the kept port free"), first);

    int taken = 0;
    {
        CSimModule other({{5, 1}});
        ASSERT_TRUE(other.ListenTcp(static_cast<uint16_t>(first)));
        taken = start("the kept port taken by another listener");
        EXPECT_NE(taken, first);
    }
    EXPECT_EQ(start("the new port free"), taken);

    ASSERT_TRUE(kvtest::WriteFile(file, "8000 and more\n"));
    EXPECT_GT(start("no port number in the file"), 0);
}

// The hydro balancer's spectrum run as the demonstration plays it, step by step: its minimum and
// maximum sets, a set write that changes only the bytes other than 0xFF, the spectrum mode's state
// commands, the pause and the amplitude that follows the written speed through the table.
// The bootstrap mode on the program's command line: the chain of stand-in loaders, a transfer,
// and the image's length and SHA-256 on stdin's "image".
TEST(SimModuleProgram, HexLoaderModeReportsTheImageItReceived)
{
    SimProgram program({"--tcp", "0", "--hexloader"});
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.rfind("READY ", 0), 0u) << ready;
    EXPECT_EQ(program.Command("image"), "0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(program.ReadLine(), "OK");
    const auto link = HexLoaderLink::Tcp(static_cast<uint16_t>(std::stoi(ready.substr(6))));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->Write({0x00}));
    ASSERT_EQ(link->Read(1), Bytes{0xC5});
    for (const int resource : {kLoaderLevel1, kLoaderLevel2, kLoaderHexLoader})
        ASSERT_TRUE(link->Write(StandInLoaderBytes(resource)));
    ASSERT_EQ(link->Read(1), Bytes{0xA0});
    ASSERT_TRUE(link->Write(StandInLoaderBytes(kLoaderShell)));
    ASSERT_EQ(link->Read(2), (Bytes{0x70, 0xB0}));
    ASSERT_TRUE(link->Write({'2'}));
    ASSERT_EQ(link->Read(1), Bytes{0xA0});
    ASSERT_TRUE(link->Write(HexStream(":03000000616263D7\r\n:00000001FF\r\n")));
    ASSERT_EQ(link->Read(3), (Bytes{0x70, 0x70, 0xB0}));
    EXPECT_EQ(program.Command("image"), "3 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(program.ReadLine(), "OK");
}

TEST(SimHydroBalancer, PlaysTheSpectrumRun)
{
    std::vector<Bytes> sent;
    CSimMechBal hydro(ModuleConfig{6, kHydroBalTypeCode}, [&](const Bytes& telegram) {
        sent.push_back(telegram);
        return true;
    });
    Bytes write(3 + 23, 0xFF);
    write[0] = 16;
    write[1] = kPc;
    write[2] = 6;
    write[3] = 0;     // the current set
    write[6] = 0xB8;  // speed 3000, low byte first
    write[7] = 0x0B;
    // The answer: the set as it was, with the speed of the write.
    Bytes answeredSet = {16, 6, kPc};
    const Bytes before = hydro.Row(16, 0);
    answeredSet.insert(answeredSet.end(), before.begin(), before.end());
    answeredSet[3 + 3] = 0xB8;
    answeredSet[3 + 4] = 0x0B;
    const struct {
        const char* name;
        Bytes request;
        Bytes answer;
    } steps[] = {
        {"set write", write, answeredSet},
        {"amplitude at 3000 1/min", {29, kPc, 6}, {29, 6, kPc, 250, 0}},
        {"spectrum mode", {8, kPc, 6, 8, 0}, {8, 6, kPc, 8, 0, 0, 0x11, 0x22}},
        {"back to state 1", {8, kPc, 6, 1, 0}, {8, 6, kPc, 1, 0, 0, 0x11, 0x22}},
    };
    // The minimum and maximum sets: 450 and 12000 1/min in bytes 3-4 behind the set byte.
    const struct {
        BYTE set;
        BYTE low;
        BYTE high;
    } speedSets[] = {{125, 0xC2, 0x01}, {127, 0xE0, 0x2E}};
    for (const auto& speedSet : speedSets) {
        const std::optional<Bytes> answer = hydro.Answer({16, kPc, 6, speedSet.set});
        ASSERT_TRUE(answer.has_value() && answer->size() > 7) << int{speedSet.set};
        EXPECT_EQ(Bytes(answer->begin(), answer->begin() + 4), (Bytes{16, 6, kPc, speedSet.set}));
        EXPECT_EQ((*answer)[6], speedSet.low);
        EXPECT_EQ((*answer)[7], speedSet.high);
    }
    for (const auto& step : steps)
        EXPECT_EQ(hydro.Answer(step.request), std::optional<Bytes>(step.answer)) << step.name;
    hydro.SetState(8, 0, 0, 0);
    ASSERT_TRUE(hydro.SetPaused(true, kPc));
    ASSERT_TRUE(hydro.SetBusy(true, kPc));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Bytes{8, 6, kPc, 8, 0, 0x80, 0, 0x20})) << "keys locked in byte 5, pause in byte 7";
    const struct {
        WORD speed;
        WORD amplitude;
    } table[] = {{0, 8}, {450, 10}, {2800, 170}, {3000, 250}, {5000, 77}, {40000, 20}};
    for (const auto& row : table)
        EXPECT_EQ(CSimMechBal::SpectrumAmplitude(row.speed), row.amplitude) << row.speed;
}

}  // namespace SimModuleTests
