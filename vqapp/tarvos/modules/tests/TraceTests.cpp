// The service trace of the balancers' state telegrams: rows that open on a start state and
// close on a rest state, the empty lines around offline phases, the size limit, nothing without
// the setting or without a file; and both balancers feeding their traces from the simulated
// modules over TCP, a row cut by the module going offline and the empty line when it is back.
#include "DeviceBusFixture.h"

#include "SimMechBal.h"

#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"
#include "vqapp/tarvos/modules/TRCTraceModuleData.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace trace_tests {

using namespace tarvostest;

namespace {

constexpr char kHeader[] = "Datum;Zeit;Zustand;Parameter;Status;\xDC"
                           "berwachung;Fehler;Datum;Zeit;Zustand;"
                           "Parameter;Status;\xDC"
                           "berwachung;Fehler;Dauer in ms";
// One half of a row: date, time and the five values.
const std::string kHalf = R"(\d{2}\.\d{2}\.\d{4};\d{2}:\d{2}:\d{2};)";

std::string ReadAll(const CString& path)
{
    std::ifstream file(path.GetString(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ModuleTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        install.Root();  // the installation's log folder holds the files
        // The first line logged names the program's log settings file: before the settings.
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "module trace test");
        Setting("ModuleTrace", 1);
        Setting("ModuleTraceLength", CTRCTraceModuleData::kDefaultMaxLength);
        ASSERT_EQ(::Tarvos::g_pLogTarvos->LogGetSetting("ModuleTrace", 0u), 1u) << "the log settings can be kept";
        path = CTRCTraceModuleData::TraceFilePath(kAddress);
        std::filesystem::remove(path.GetString());
    }
    void TearDown() override
    {
        Setting("ModuleTrace", 0);
        Setting("ModuleTraceLength", CTRCTraceModuleData::kDefaultMaxLength);
        std::filesystem::remove(path.GetString());
    }
    static void Setting(const char* key, DWORD value) { ::Tarvos::g_pLogTarvos->LogSetSetting(key, value); }

    static constexpr int kAddress = 61;
    kvtest::OdbcTestInstallation& install = SharedOdbcInstallation();
    CString path;
};

TEST_F(ModuleTrace, WithoutTheSettingNoFileIsMade)
{
    Setting("ModuleTrace", 0);
    CTRCTraceModuleData trace(kAddress);
    const BYTE start[] = {2, 0, 0, 0, 0};
    trace.PutModuleData(start, 5);
    EXPECT_FALSE(trace.IsTracing());
    EXPECT_FALSE(std::filesystem::exists(path.GetString()));
}

TEST_F(ModuleTrace, ARowOpensOnAStartStateAndClosesOnARestState)
{
    {
        CTRCTraceModuleData trace(kAddress);
        ASSERT_TRUE(trace.IsTracing());
        struct Step {
            BYTE data[5];
            int length;
            bool rowOpen;  // after the step
        };
        const Step steps[] = {
            {{4, 1, 2, 3, 4}, 5, false},            // rest states start nothing
            {{7, 0, 0, 0, 0}, 5, false},            //
            {{8, 0, 0, 0, 0}, 5, false},            //
            {{2, 17, 0x0A, 0xB0, 0x01}, 4, false},  // too short: nothing
            {{2, 17, 0x0A, 0xB0, 0x01}, 5, true},   // starts
            {{3, 0, 0, 0, 0}, 5, true},             // a second start state is not written
            {{4, 5, 0xFF, 0, 0x10}, 5, false},      // ends
            {{9, 1, 1, 1, 1}, 5, true},             // starts again
        };
        for (const Step& step : steps) {
            trace.PutModuleData(step.data, step.length);
            EXPECT_EQ(trace.IsRowOpen(), step.rowOpen) << int(step.data[0]) << " " << step.length;
        }
        trace.FlushPendingLine();  // the module went offline: the open row ends bare
        EXPECT_FALSE(trace.IsRowOpen());
        trace.WriteNewLine();  // and came back
    }
    const std::string text = ReadAll(path);
    const std::regex expected(std::string(kHeader) + "\r\n" + kHalf + "2;17;0x0A;0xB0;0x01;" + kHalf +
                              "4;5;0xFF;0x00;0x10;\\d+\r\n" + kHalf + "9;1;0x01;0x01;0x01;\r\n\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;

    // A second trace of the module appends after an empty line.
    {
        CTRCTraceModuleData again(kAddress);
        EXPECT_TRUE(again.IsTracing());
    }
    EXPECT_EQ(ReadAll(path), text + "\r\n");
}

TEST_F(ModuleTrace, AFileAtTheLimitTakesOneMoreTextAndThenNone)
{
    CTRCTraceModuleData trace(kAddress);
    ASSERT_TRUE(trace.IsTracing());
    const auto size = [&] { return std::filesystem::file_size(path.GetString()); };
    Setting("ModuleTraceLength", static_cast<DWORD>(size()));
    const BYTE start[] = {2, 0, 0, 0, 0};
    const BYTE end[] = {1, 0, 0, 0, 0};
    trace.PutModuleData(start, 5);
    const auto grown = size();
    EXPECT_GT(grown, static_cast<std::uintmax_t>(sizeof kHeader)) << "exactly at the limit: still written";
    trace.PutModuleData(end, 5);
    EXPECT_EQ(size(), grown) << "above the limit: nothing";
    EXPECT_FALSE(trace.IsRowOpen()) << "the row state goes on";
}

TEST_F(ModuleTrace, AFileThatCannotBeMadeTracesNothing)
{
    // A folder stands where the file would be: it can neither be opened nor created.
    ASSERT_TRUE(std::filesystem::create_directory(path.GetString()));
    {
        CTRCTraceModuleData trace(kAddress);
        EXPECT_FALSE(trace.IsTracing());
        const BYTE start[] = {2, 0, 0, 0, 0};
        const BYTE end[] = {1, 0, 0, 0, 0};
        trace.PutModuleData(start, 5);
        trace.FlushPendingLine();
        trace.WriteNewLine();
        trace.PutModuleData(end, 5);
        EXPECT_FALSE(trace.IsRowOpen());
    }
    EXPECT_TRUE(std::filesystem::is_empty(path.GetString()));
    std::filesystem::remove(path.GetString());
}

class BalancerTrace : public DeviceBusFixture {
protected:
    static constexpr BYTE kDuz = 62;
    static constexpr BYTE kZuv = 63;
    void TearDown() override
    {
        DeviceBusFixture::TearDown();
        ::Tarvos::g_pLogTarvos->LogSetSetting("ModuleTrace", 0u);
        for (BYTE address : {kDuz, kZuv})
            std::filesystem::remove(CTRCTraceModuleData::TraceFilePath(address).GetString());
    }
};

TEST_F(BalancerTrace, EachBalancerTracesItsStateTelegramsAndItsOfflinePhases)
{
    StartBus({{kDuz, simmodule::kHydroBalTypeCode}, {kZuv, simmodule::kMechBalTypeCode}});
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "module trace test");  // see ModuleTrace
    ::Tarvos::g_pLogTarvos->LogSetSetting("ModuleTrace", 1u);
    ASSERT_EQ(::Tarvos::g_pLogTarvos->LogGetSetting("ModuleTrace", 0u), 1u) << "the log settings can be kept";
    struct Balancer {
        const char* what;
        BYTE address;
        std::function<CBalancerModule*()> make;
        BYTE set;  // the number of the set in use the simulated balancer reports
    };
    const Balancer balancers[] = {
        {"hydro", kDuz, [&] { return Add(new CModuleDUZ(&control, kDuz, "   H:62")); }, 1},
        {"mechanical", kZuv, [&] { return Add(new CModuleZUV(&control, kZuv, "   M:63")); }, 0x2A},
    };
    for (const Balancer& balancer : balancers) {
        SCOPED_TRACE(balancer.what);
        const CString path = CTRCTraceModuleData::TraceFilePath(balancer.address);
        std::filesystem::remove(path.GetString());
        CBalancerModule* module = balancer.make();
        // The module's own state request is answered before its configuration chain ends: only
        // then are the telegrams below the last ones of the module.
        ASSERT_TRUE(PumpUntil([&] { return module->m_nConfigStep == 4 && module->GetSetting(0) == balancer.set; }));
        const auto state = [&](BYTE value) {
            FromDevice(Bytes{8, balancer.address, kPc, value, 3, 0x20, 0x40, 0x00});
            ASSERT_TRUE(PumpUntil([&] { return module->m_nModuleState == value; }));
        };
        state(5);  // a row opens
        // Offline with the row open: it ends bare; back online: an empty line.
        SetAlive(balancer.address, false);
        ASSERT_TRUE(PumpUntil([&] { return module->m_bOnline == 0; }));
        SetAlive(balancer.address, true);
        ASSERT_TRUE(PumpUntil([&] { return module->m_bOnline == 1; }));
        state(6);
        state(1);
        const std::regex expected(kHalf + "5;3;0x20;0x40;0x00;\r\n\r\n" + kHalf + "6;3;0x20;0x40;0x00;" + kHalf +
                                  "1;3;0x20;0x40;0x00;\\d+\r\n$");
        const std::string text = ReadAll(path);
        EXPECT_TRUE(std::regex_search(text, expected)) << text;
        EXPECT_EQ(text.rfind(kHeader, 0), 0u) << "a new file starts with the header";
    }
}

}  // namespace

}  // namespace trace_tests
