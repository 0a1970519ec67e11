// ShowScreen and ChangeModuleSettings through IDispatch, as the container calls them, on modules
// of the control's list; the telegrams they send reach the simulated bus module over TCP.
#include "BusTestSupport.h"

#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace kvtest;
using simmodule::Bytes;

constexpr BYTE kZuv = 5;
constexpr BYTE kDuz = 6;
constexpr BYTE kAe = 7;
constexpr BYTE kGaging = 9;

class SelectedModuleMethods : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        StartBus({});
        Connect();
        auto& list = m_control->GetSystemConfiguration();
        list.AddModule(new CModuleZUV(&*m_control, kZuv, "   M:05"));
        list.AddModule(new CModuleDUZ(&*m_control, kDuz, "   H:06"));
        list.AddModule(new CModuleAE(&*m_control, kAe, "  AE:07"));
        list.AddModule(new CModuleGaging(&*m_control, kGaging, "   G:09"));
    }
    void Select(BYTE address)
    {
        m_control->GetSystemConfiguration().DeselectModules();
        ModuleAt(address)->SetSelected(1, 0);
    }
    SHORT ShowScreen(SHORT screen)
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 25, {ShortArgument(screen)}, &result), S_OK);
        return result.iVal;
    }
    LONG ChangeModuleSettings(LONG parameter, LONG value)
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 19, {LongArgument(parameter), LongArgument(value)}, &result),
                  S_OK);
        return result.lVal;
    }
    // A set telegram of `length` bytes: byte 0 and 1 zero, the others 255 but the given ones.
    static Bytes SetTelegram(BYTE address, size_t length, std::vector<std::pair<size_t, BYTE>> bytes)
    {
        Bytes telegram(3 + length, 0xFF);
        telegram[0] = 16;
        telegram[1] = kBusPc;
        telegram[2] = address;
        telegram[3] = 0;
        telegram[4] = 0;
        for (const auto& [at, value] : bytes)
            telegram[3 + at] = value;
        return telegram;
    }
    bool WaitReceived(const Bytes& telegram)
    {
        return PumpUntil([&] { return Received(telegram) >= 1; });
    }
};

TEST_F(SelectedModuleMethods, ShowScreenReachesOnlyASelectedGaugingModule)
{
    EXPECT_EQ(ShowScreen(1), 2) << "no module selected";
    EXPECT_EQ(ChangeModuleSettings(1, 1), -2);
    Select(kZuv);
    EXPECT_EQ(ShowScreen(1), 1);
    Select(kGaging);
    auto* gaging = static_cast<CModuleGaging*>(ModuleAt(kGaging));
    EXPECT_EQ(ShowScreen(2), 0);
    EXPECT_EQ(gaging->m_stateRecord[1], 3) << "screen 2 is written as 3";
    EXPECT_TRUE(PumpUntil([&] {
        return m_sim->CountReceived([](const Bytes& t) {
                   return t.size() == 11 && t[0] == 8 && t[2] == kGaging && t[4] == 3;
               }) >= 1;
    }));
}

TEST_F(SelectedModuleMethods, ABalancerSettingIsWrittenIntoItsSetTelegram)
{
    Select(kZuv);
    auto* zuv = static_cast<CModuleZUV*>(ModuleAt(kZuv));
    EXPECT_EQ(ChangeModuleSettings(2, 0x1234), 0);
    EXPECT_TRUE(WaitReceived(SetTelegram(kZuv, 23, {{3, 0x34}, {4, 0x12}})));
    EXPECT_EQ(zuv->GetSetting(2), 0x34);
    EXPECT_EQ(zuv->GetSetting(3), 0x12);

    struct Case {
        BYTE address;
        LONG parameter;
        LONG value;
        size_t length;
        std::vector<std::pair<size_t, BYTE>> bytes;
    };
    zuv->m_bTwoPlane = 1;
    zuv->m_nSetByte16High = 0x50;
    const Case cases[] = {
        {kZuv, 8, 3, 23, {{14, 0x13}}},           // two planes: 0x10 added
        {kZuv, 11, 2, 23, {{17, 0x52}}},          // the option bits of set byte 16 kept
        {kZuv, 16, 9, 23, {}},                    // no such parameter: nothing but the frame
        {kDuz, 17, 0x1FF, 25, {{24, 0xFF}}},      // low byte only
        {kDuz, 12, 0x0102, 25, {{18, 0x02}, {19, 0x01}}},
    };
    for (const Case& c : cases) {
        Select(c.address);
        EXPECT_EQ(ChangeModuleSettings(c.parameter, c.value), 0);
        EXPECT_TRUE(WaitReceived(SetTelegram(c.address, c.length, c.bytes))) << c.parameter;
    }

    // A busy module takes no change.
    Select(kZuv);
    zuv->m_nStateWord = 0x8000;
    const size_t before = m_sim->Received().size();
    EXPECT_EQ(ChangeModuleSettings(1, 4), -1);
    Pump();
    EXPECT_EQ(Received(SetTelegram(kZuv, 23, {{2, 4}})), 0u);
    EXPECT_GE(m_sim->Received().size(), before);
}

TEST_F(SelectedModuleMethods, AnAcousticEmissionSettingChangesItsConfigurationBits)
{
    Select(kAe);
    CModule* ae = ModuleAt(kAe);
    ae->SetSetting(1, 0x41);
    EXPECT_EQ(ChangeModuleSettings(2, 3), 0);
    EXPECT_TRUE(WaitReceived(SetTelegram(kAe, 19, {{2, 0x47}})));
    EXPECT_EQ(ae->GetSetting(1), 0x47);
    EXPECT_EQ(ChangeModuleSettings(9, 0x66), 0);  // parameter p is byte p - 3
    EXPECT_TRUE(WaitReceived(SetTelegram(kAe, 19, {{6, 0x66}})));
}

TEST_F(SelectedModuleMethods, TheGaugingStateTelegramCarriesTheStateWord)
{
    Select(kGaging);
    CModule* gaging = ModuleAt(kGaging);
    gaging->m_nStateWord = 0x00AB0002;
    EXPECT_EQ(ChangeModuleSettings(1, 0), 0);
    EXPECT_TRUE(WaitReceived(Bytes{8, kBusPc, kGaging, 2, 0, 0, 0xFF, 0, 0, 0, 0xAB}));
    EXPECT_EQ(ChangeModuleSettings(2, 7), 0);
    EXPECT_TRUE(WaitReceived(Bytes{8, kBusPc, kGaging, 2, 0, 0, 0xFF, 0, 0, 7, 0xAB}));
}

TEST_F(SelectedModuleMethods, TheGaugingScreenKeyFollowsTheEndOfTheAdjustments)
{
    Select(kGaging);
    auto* gaging = static_cast<CModuleGaging*>(ModuleAt(kGaging));
    EXPECT_EQ(ChangeModuleSettings(3, 5), 0) << "a screen outside 0..4 runs nothing";
    EXPECT_EQ(ChangeModuleSettings(3, 3), 0);
    // The screen key comes from a timer of the control: S3 is the record's screen 4.
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_stateRecord[1] == 4; }));
    EXPECT_TRUE(PumpUntil([&] {
        return m_sim->CountReceived([](const Bytes& t) {
                   return t.size() == 11 && t[0] == 8 && t[2] == kGaging && t[4] == 4;
               }) >= 1;
    }));
    // Removed before its key came, the module is looked up in vain: nothing is sent to it. The
    // key's timer fires within the 50 ms it is set for; 500 ms of pumping leave it time for that
    // even on a loaded machine (a use of the deleted module would show under the sanitizer).
    EXPECT_EQ(ChangeModuleSettings(3, 1), 0);
    m_control->GetSystemConfiguration().RemoveModule(gaging);
    const auto toGaging = [this] {
        return m_sim->CountReceived([](const Bytes& t) { return t[0] == 8 && t[2] == kGaging && t[4] == 2; });
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until)
        Pump();
    EXPECT_EQ(toGaging(), 0u);
}

}  // namespace
