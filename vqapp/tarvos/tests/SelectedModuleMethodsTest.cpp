// The methods on the selected module through IDispatch, as the container calls them: its state
// (GetModuleState, SetModuleState), its sets (SwitchToSet, SaveModuleSettings), its settings
// (ChangeModuleSettings, GetModuleSettings) and the gauging screen (ShowScreen). The balancers
// at 5 (ZUV) and 6 (DUZ) are detected on the simulated bus module over loopback TCP and report
// their sets from its rows; the ZUV at 15 never reports its set; the acoustic-emission, Harrier
// and gauging modules are objects of the list without a device. Every telegram is checked as the
// simulated module received it.
#include "ControlTestAccess.h"
#include "BusTestSupport.h"

#include "SimMechBal.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace selected_module_methods_test {

using namespace kvtest;

namespace {

using simmodule::Bytes;

constexpr BYTE kZuvAddress = 5;
constexpr BYTE kDuzAddress = 6;
constexpr BYTE kAeAddress = 7;
constexpr BYTE kHarrierAddress = 8;
constexpr BYTE kGagingAddress = 9;
constexpr BYTE kSilentZuvAddress = 15;

// The settings S0, S1, ... the simulated balancers report for their set in use: S13 of the ZUV
// carries the partner flag (0x10) with the value 5, S16 the option bits 0x50 with the value 7.
const Bytes kZuvSettings = {0x2A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x15, 14, 15, 0x57, 17, 18, 19, 20, 21};
const Bytes kDuzSettings = {0x2B, 31, 32, 33, 34,   35, 36, 37, 38, 39, 40, 41,
                            42,   3,  44, 45, 0x0C, 47, 48, 49, 50, 51, 52, 53};

// The answer data of the active-set query: sub-code 0, then the settings.
Bytes SetRow(const Bytes& settings)
{
    Bytes row{0};
    row.insert(row.end(), settings.begin(), settings.end());
    return row;
}

class SelectedModuleMethods : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        StartBus({{kZuvAddress, simmodule::kMechBalTypeCode},
                  {kDuzAddress, simmodule::kHydroBalTypeCode},
                  {kSilentZuvAddress, simmodule::kMechBalTypeCode}});
        Balancer(kZuvAddress)->SetRow(16, 0, SetRow(kZuvSettings));
        Balancer(kDuzAddress)->SetRow(16, 0, SetRow(kDuzSettings));
        Balancer(kSilentZuvAddress)->SetSilentOn(16, 0);
        Connect();
        ASSERT_TRUE(PumpUntil([this] {
            return ModuleAt(kZuvAddress) != nullptr && ModuleAt(kZuvAddress)->GetSetting(0) == kZuvSettings[0] &&
                   ModuleAt(kDuzAddress) != nullptr && ModuleAt(kDuzAddress)->GetSetting(0) == kDuzSettings[0] &&
                   ModuleAt(kSilentZuvAddress) != nullptr;
        }));
        auto& list = *m_control->GetModuleList();
        list.AddModule(new CModuleAE(&*m_control, kAeAddress, "  AE:07"));
        list.AddModule(new CModuleHarrier(&*m_control, kHarrierAddress, "  VQ:08"));
        list.AddModule(new CModuleGaging(&*m_control, kGagingAddress, "   G:09"));
    }
    simmodule::CSimMechBal* Balancer(BYTE address)
    {
        return static_cast<simmodule::CSimMechBal*>(m_sim->Device(address));
    }
    void Select(BYTE address)
    {
        m_control->GetModuleList()->DeselectModules();
        ModuleAt(address)->SetSelected(1, 0);
    }
    VARIANT Call(DISPID id, std::vector<VARIANT> arguments)
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), id, std::move(arguments), &result), S_OK);
        return result;
    }
    LONG GetModuleState() { return Call(16, {}).lVal; }
    SHORT SetModuleState(SHORT state) { return Call(17, {ShortArgument(state)}).iVal; }
    SHORT SwitchToSet(SHORT set) { return Call(18, {ShortArgument(set)}).iVal; }
    LONG ChangeModuleSettings(LONG parameter, LONG value)
    {
        return Call(19, {LongArgument(parameter), LongArgument(value)}).lVal;
    }
    SHORT ShowScreen(SHORT screen) { return Call(25, {ShortArgument(screen)}).iVal; }
    LONG GetModuleSettings(LONG parameter) { return Call(27, {LongArgument(parameter)}).lVal; }
    LONG SaveModuleSettings(LONG set) { return Call(28, {LongArgument(set)}).lVal; }

    // A set telegram to `address` of `length` bytes: byte 0 `target`, the others 255 but the
    // given ones.
    static Bytes SetTelegram(BYTE address, size_t length, BYTE target, std::vector<std::pair<size_t, BYTE>> bytes)
    {
        Bytes telegram(3 + length, 0xFF);
        telegram[0] = 16;
        telegram[1] = kBusPc;
        telegram[2] = address;
        telegram[3] = target;
        for (const auto& [at, value] : bytes)
            telegram[3 + at] = value;
        return telegram;
    }
    // The telegram that changes only the values in use (bytes 0 and 1 zero).
    static Bytes ChangeTelegram(BYTE address, size_t length, std::vector<std::pair<size_t, BYTE>> bytes)
    {
        bytes.insert(bytes.begin(), {1, 0});
        return SetTelegram(address, length, 0, std::move(bytes));
    }
    bool WaitReceived(const Bytes& telegram)
    {
        return PumpUntil([&] { return Received(telegram) >= 1; });
    }
    // Telegrams of `command` with data that went to `address`.
    size_t WritesTo(BYTE address, BYTE command) const
    {
        return m_sim->CountReceived([&](const Bytes& t) { return t.size() > 4 && t[0] == command && t[2] == address; });
    }
};

TEST_F(SelectedModuleMethods, WithoutASelectedModuleNothingIsSent)
{
    m_sim->ClearReceived();
    EXPECT_EQ(GetModuleState(), 0);
    EXPECT_EQ(SetModuleState(5), -2);
    EXPECT_EQ(SwitchToSet(3), -2);
    EXPECT_EQ(ChangeModuleSettings(1, 1), -2);
    EXPECT_EQ(GetModuleSettings(1), 0);
    EXPECT_EQ(SaveModuleSettings(2), -2);
    EXPECT_EQ(ShowScreen(1), 2);
    EXPECT_TRUE(Logged("SetModuleState(state=5) called"));
    EXPECT_TRUE(Logged("SetModuleState() returns: -2 ["));
    EXPECT_TRUE(Logged("SaveModuleSettings(set=2) called"));
    EXPECT_TRUE(Logged("GetModuleState() returns: 0 ["));
    // A marker behind the calls: when it arrived, anything they sent would have arrived too.
    Select(kZuvAddress);
    EXPECT_EQ(SetModuleState(9), 9);
    ASSERT_TRUE(WaitReceived(Bytes{8, kBusPc, kZuvAddress, 9, 0}));
    EXPECT_EQ(m_sim->CountReceived([](const Bytes& t) { return t.size() > 4 && t[0] == 8; }), 1u);
    EXPECT_EQ(m_sim->CountReceived([](const Bytes& t) { return t.size() > 4 && t[0] == 16; }), 0u);
}

TEST_F(SelectedModuleMethods, ABusyModuleTakesNoChange)
{
    Select(kZuvAddress);
    EXPECT_EQ(SetModuleState(5), 5);
    EXPECT_TRUE(WaitReceived(Bytes{0x08, 0x64, 0x05, 0x05, 0x00}));

    // The module reports itself busy: state 1, flags 0x80, status 0x11 and 0x22.
    ASSERT_TRUE(Balancer(kZuvAddress)->SetBusy(true, kBusPc));
    ASSERT_TRUE(PumpUntil([this] { return (ModuleAt(kZuvAddress)->m_nStateWord & 0x8000) != 0; }));
    EXPECT_EQ(GetModuleState(), 0x22118001);
    m_sim->ClearReceived();
    EXPECT_EQ(SetModuleState(6), -1);
    EXPECT_EQ(SwitchToSet(3), -1);
    EXPECT_EQ(ChangeModuleSettings(1, 4), -1);
    EXPECT_EQ(SaveModuleSettings(2), -1);
    EXPECT_EQ(ModuleAt(kZuvAddress)->GetSetting(1), kZuvSettings[1]) << "nothing stored";

    // Free again, it takes the next state; nothing of the busy time arrived before it.
    ASSERT_TRUE(Balancer(kZuvAddress)->SetBusy(false, kBusPc));
    ASSERT_TRUE(PumpUntil([this] { return (ModuleAt(kZuvAddress)->m_nStateWord & 0x8000) == 0; }));
    EXPECT_EQ(GetModuleState(), 0x22110001);
    EXPECT_EQ(SetModuleState(7), 7);
    ASSERT_TRUE(WaitReceived(Bytes{8, kBusPc, kZuvAddress, 7, 0}));
    EXPECT_EQ(WritesTo(kZuvAddress, 8), 1u);
    EXPECT_EQ(WritesTo(kZuvAddress, 16), 0u);
}

TEST_F(SelectedModuleMethods, AGaugingModuleAlwaysGetsItsEightByteStateTelegram)
{
    Select(kGagingAddress);
    // Bits 16-23 go back to the module; the busy bit is not looked at; the caller sees the low
    // 16 bits only.
    ModuleAt(kGagingAddress)->m_nStateWord = 0x00AB8002;
    EXPECT_EQ(GetModuleState(), 0x8002);
    EXPECT_EQ(SetModuleState(3), 3);
    EXPECT_TRUE(WaitReceived(Bytes{8, kBusPc, kGagingAddress, 3, 0, 0, 0xFF, 0, 0, 0, 0xAB}));
}

TEST_F(SelectedModuleMethods, SetSwitchAndStoreTelegramsByModuleType)
{
    ModuleAt(kAeAddress)->SetSetting(0, 1);
    for (BYTE i = 1; i < 18; ++i)
        ModuleAt(kAeAddress)->SetSetting(i, static_cast<BYTE>(0x60 + i));
    Bytes aeStored{2, 1};
    for (BYTE i = 1; i < 18; ++i)
        aeStored.push_back(static_cast<BYTE>(0x60 + i));
    const auto stored = [](BYTE address, BYTE set, const Bytes& settings, size_t length) {
        Bytes telegram{16, kBusPc, address, set};
        telegram.insert(telegram.end(), settings.begin(), settings.begin() + static_cast<long>(length - 1));
        return telegram;
    };
    struct Case {
        const char* what;
        BYTE address;
        DISPID method;
        LONG argument;
        LONG result;
        Bytes telegram;
    };
    Bytes aeTelegram{16, kBusPc, kAeAddress};
    aeTelegram.insert(aeTelegram.end(), aeStored.begin(), aeStored.end());
    const Case cases[] = {
        // The stores first: a switch changes S0 (the set in use) when the module answers.
        {"ZUV store", kZuvAddress, 28, 2, 0, stored(kZuvAddress, 2, kZuvSettings, 23)},
        {"DUZ store", kDuzAddress, 28, 1, 0, stored(kDuzAddress, 1, kDuzSettings, 25)},
        {"AE store", kAeAddress, 28, 2, 0, aeTelegram},
        {"ZUV switch", kZuvAddress, 18, 3, 3, SetTelegram(kZuvAddress, 23, 0, {{1, 3}})},
        {"DUZ switch", kDuzAddress, 18, 4, 4, SetTelegram(kDuzAddress, 25, 0, {{1, 4}})},
        {"AE switch", kAeAddress, 18, 2, 2, SetTelegram(kAeAddress, 19, 0, {{1, 2}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.address);
        const VARIANT result =
            Call(c.method, {c.method == 18 ? ShortArgument(static_cast<SHORT>(c.argument)) : LongArgument(c.argument)});
        EXPECT_EQ(c.method == 18 ? result.iVal : result.lVal, c.result);
        EXPECT_TRUE(WaitReceived(c.telegram));
    }
    EXPECT_TRUE(Logged("SwitchToSet(set=3) called"));
    EXPECT_TRUE(Logged("SaveModuleSettings() returns: 0 ["));
    // The balancer answers the switch with its set, now set 3.
    EXPECT_TRUE(PumpUntil([this] { return ModuleAt(kZuvAddress)->GetSetting(0) == 3; }));
}

TEST_F(SelectedModuleMethods, ModulesWithoutSetTelegramsAreSentNothing)
{
    m_sim->ClearReceived();
    // A Harrier's set switch is not built: the assertion, and the set as result.
    Select(kHarrierAddress);
    const size_t asserted = CountLogged("not implemented");
    EXPECT_EQ(SwitchToSet(3), 3);
    EXPECT_EQ(CountLogged("not implemented"), asserted + 1);
    EXPECT_EQ(SaveModuleSettings(3), -4);
    // The gauging module's settings table holds 0 at S0; it has no set telegram.
    Select(kGagingAddress);
    EXPECT_EQ(SwitchToSet(2), 2);
    ModuleAt(kGagingAddress)->SetSetting(0, 0);
    EXPECT_EQ(SaveModuleSettings(2), 0);
    EXPECT_TRUE(Logged("unknown module or not supported!"));
    // Before it reported its set a balancer is not stored, nor an acoustic-emission module.
    Select(kSilentZuvAddress);
    EXPECT_EQ(SaveModuleSettings(2), -4);
    Select(kAeAddress);
    EXPECT_EQ(SaveModuleSettings(1), -4);

    Select(kZuvAddress);
    EXPECT_EQ(SetModuleState(9), 9);
    ASSERT_TRUE(WaitReceived(Bytes{8, kBusPc, kZuvAddress, 9, 0}));
    for (BYTE address : {kHarrierAddress, kGagingAddress, kSilentZuvAddress, kAeAddress})
        EXPECT_EQ(WritesTo(address, 16), 0u) << static_cast<int>(address);
}

TEST_F(SelectedModuleMethods, GetModuleSettingsReadsTheSettingsTable)
{
    CModule* ae = ModuleAt(kAeAddress);
    ae->SetSetting(1, 0x41);
    ae->SetSetting(2, 0x62);
    ae->SetSetting(17, 0x71);
    struct Case {
        BYTE address;
        LONG parameter;
        LONG value;
        const char* error;  // the error logged, or null
    };
    const Case cases[] = {
        {kZuvAddress, 0, 0x2A, nullptr},
        {kZuvAddress, 1, 1, nullptr},
        {kZuvAddress, 2, 0x0302, nullptr},  // S3 x 256 + S2
        {kZuvAddress, 4, 0x0605, nullptr},
        {kZuvAddress, 8, 5, nullptr},   // without the partner flag
        {kZuvAddress, 11, 7, nullptr},  // without the option bits
        {kZuvAddress, 12, 0x1211, nullptr},
        {kZuvAddress, 15, 21, nullptr},
        {kZuvAddress, 16, 0, "unknown parameter 16"},
        {kDuzAddress, 16, 52, nullptr},
        {kDuzAddress, 17, 53, nullptr},
        {kDuzAddress, 18, 0, "unknown parameter 18"},
        {kAeAddress, 1, 1, nullptr},
        {kAeAddress, 2, 0, nullptr},
        {kAeAddress, 5, 1, nullptr},
        {kAeAddress, 6, 0x62, nullptr},  // S(p - 4)
        {kAeAddress, 21, 0x71, nullptr},
        {kAeAddress, 22, 0, "unknown parameter 22"},
        {kGagingAddress, 1, 0, "unknown or unsupported module!"},
        {kHarrierAddress, 1, 0, "not implemented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + " " + std::to_string(c.parameter));
        Select(c.address);
        const size_t errors = c.error != nullptr ? CountLogged(c.error) : 0;
        EXPECT_EQ(GetModuleSettings(c.parameter), c.value);
        if (c.error != nullptr) {
            EXPECT_EQ(CountLogged(c.error), errors + 1);
        }
    }
    EXPECT_TRUE(Logged("GetModuleSettings(parameter=2) called"));
    EXPECT_TRUE(Logged("GetModuleSettings() returns: 770 ["));
}

TEST_F(SelectedModuleMethods, ABalancerSettingIsWrittenIntoItsSetTelegram)
{
    // The table holds a change at once, before the module answers: each change is read back
    // before the loop runs again (the module's answer to one change must not be taken for the
    // next one).
    Select(kZuvAddress);
    CModule* zuv = ModuleAt(kZuvAddress);
    EXPECT_EQ(ChangeModuleSettings(2, 0x1234), 0);
    EXPECT_EQ(zuv->GetSetting(2), 0x34);
    EXPECT_EQ(zuv->GetSetting(3), 0x12);
    EXPECT_EQ(GetModuleSettings(2), 0x1234);
    EXPECT_TRUE(WaitReceived(ChangeTelegram(kZuvAddress, 23, {{3, 0x34}, {4, 0x12}})));

    struct Case {
        BYTE address;
        LONG parameter;
        LONG value;
        size_t length;
        std::vector<std::pair<size_t, BYTE>> bytes;
        LONG readBack;
    };
    const Case cases[] = {
        {kZuvAddress, 8, 3, 23, {{14, 0x13}}, 3},        // the partner flag added
        {kDuzAddress, 8, 3, 25, {{14, 0x03}}, 3},        // no partner
        {kZuvAddress, 11, 2, 23, {{17, 0x52}}, 2},       // the option bits of S16 kept
        {kZuvAddress, 16, 9, 23, {}, 0},                 // no such parameter: nothing but the frame
        {kDuzAddress, 17, 0x1FF, 25, {{24, 0xFF}}, 53},  // low byte only: 255, which leaves S23
        {kDuzAddress, 12, 0x0102, 25, {{18, 0x02}, {19, 0x01}}, 0x0102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + " " + std::to_string(c.parameter));
        Select(c.address);
        EXPECT_EQ(ChangeModuleSettings(c.parameter, c.value), 0);
        EXPECT_EQ(GetModuleSettings(c.parameter), c.readBack);
        EXPECT_TRUE(WaitReceived(ChangeTelegram(c.address, c.length, c.bytes)));
    }
    EXPECT_TRUE(Logged("ChangeModuleSettings(parameter=8, value=3) called"));
}

TEST_F(SelectedModuleMethods, AnAcousticEmissionSettingChangesItsConfigurationBits)
{
    Select(kAeAddress);
    CModule* ae = ModuleAt(kAeAddress);
    ae->SetSetting(1, 0x41);
    EXPECT_EQ(ChangeModuleSettings(2, 3), 0);
    EXPECT_TRUE(WaitReceived(ChangeTelegram(kAeAddress, 19, {{2, 0x47}})));
    EXPECT_EQ(ae->GetSetting(1), 0x47);
    EXPECT_EQ(GetModuleSettings(2), 3);
    EXPECT_EQ(ChangeModuleSettings(9, 0x66), 0);  // parameter p is byte p - 3
    EXPECT_TRUE(WaitReceived(ChangeTelegram(kAeAddress, 19, {{6, 0x66}})));
    EXPECT_EQ(GetModuleSettings(9), 0x66);
}

TEST_F(SelectedModuleMethods, ShowScreenReachesOnlyASelectedGaugingModule)
{
    Select(kZuvAddress);
    EXPECT_EQ(ShowScreen(1), 1);
    Select(kGagingAddress);
    auto* gaging = static_cast<CModuleGaging*>(ModuleAt(kGagingAddress));
    EXPECT_EQ(ShowScreen(2), 0);
    EXPECT_EQ(gaging->m_stateRecord[1], 3) << "screen 2 is written as 3";
    EXPECT_TRUE(PumpUntil([&] {
        return m_sim->CountReceived([](const Bytes& t) {
            return t.size() == 11 && t[0] == 8 && t[2] == kGagingAddress && t[4] == 3;
        }) >= 1;
    }));
}

TEST_F(SelectedModuleMethods, TheGaugingStateTelegramCarriesTheStateWord)
{
    Select(kGagingAddress);
    CModule* gaging = ModuleAt(kGagingAddress);
    gaging->m_nStateWord = 0x00AB0002;
    EXPECT_EQ(ChangeModuleSettings(1, 0), 0);
    EXPECT_TRUE(WaitReceived(Bytes{8, kBusPc, kGagingAddress, 2, 0, 0, 0xFF, 0, 0, 0, 0xAB}));
    EXPECT_EQ(ChangeModuleSettings(2, 7), 0);
    EXPECT_TRUE(WaitReceived(Bytes{8, kBusPc, kGagingAddress, 2, 0, 0, 0xFF, 0, 0, 7, 0xAB}));
}

TEST_F(SelectedModuleMethods, TheGaugingScreenKeyFollowsTheEndOfTheAdjustments)
{
    Select(kGagingAddress);
    auto* gaging = static_cast<CModuleGaging*>(ModuleAt(kGagingAddress));
    EXPECT_EQ(ChangeModuleSettings(3, 5), 0) << "a screen outside 0..4 runs nothing";
    EXPECT_EQ(ChangeModuleSettings(3, 3), 0);
    // The screen key comes from a timer of the control: S3 is the record's screen 4.
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_stateRecord[1] == 4; }));
    EXPECT_TRUE(PumpUntil([&] {
        return m_sim->CountReceived([](const Bytes& t) {
            return t.size() == 11 && t[0] == 8 && t[2] == kGagingAddress && t[4] == 4;
        }) >= 1;
    }));
    // Removed before its key came, the module is looked up in vain: nothing is sent to it. The
    // key's timer fires within the 50 ms it is set for; 500 ms of pumping leave it time for that
    // even on a loaded machine (a use of the deleted module would show under the sanitizer).
    EXPECT_EQ(ChangeModuleSettings(3, 1), 0);
    m_control->GetModuleList()->RemoveModule(gaging);
    const auto toGaging = [this] {
        return m_sim->CountReceived(
            [](const Bytes& t) { return t.size() > 4 && t[0] == 8 && t[2] == kGagingAddress && t[4] == 2; });
    };
    kvtest::ui::PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(toGaging(), 0u);
}

}  // namespace

}  // namespace selected_module_methods_test
