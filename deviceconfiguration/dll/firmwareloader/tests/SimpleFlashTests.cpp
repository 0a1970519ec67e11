// Flash::CSimpleFlash and the C entry points against the simulated module in its bootstrap mode,
// over a pseudo-terminal behind a COM name and over loopback TCP: the statuses of a flash with
// factory settings and of a debug version, a connection text that is no connection, a sequence
// refused while one runs, and a synchronous wait that runs out.
#include "HexLoaderModule.h"
#include "HexLoaderTestSupport.h"

#include "deviceconfiguration/dll/firmwareloader/FlashExports.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "deviceconfiguration/dll/firmwareloader/SimpleFlash.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using flashtest::CHexLoaderInstallation;
using flashtest::CHexLoaderModule;
using flashtest::EHexLink;
using simmodule::EHexLoaderBehaviour;

namespace {

// Records OnStatus, which comes on the worker thread for the synchronous calls.
class CStatusRecorder : public Flash::CSimpleFlash {
public:
    void OnStatus(ESTATUS status) override
    {
        std::lock_guard lock(m_lock);
        m_statuses.push_back(static_cast<int>(status));
    }
    std::vector<int> Statuses() const
    {
        std::lock_guard lock(m_lock);
        return m_statuses;
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_statuses;
};

std::vector<BYTE> FirmwareBytes(size_t size)
{
    std::vector<BYTE> data(size);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 13 + i / 97);
    return data;
}

}  // namespace

namespace flashtest {

class SimpleFlashRun : public ::testing::TestWithParam<EHexLink> {
protected:
    std::string WriteFirmware(const std::vector<BYTE>& data)
    {
        return flashtest::WriteHexFile(install.Dir(), "firmware.hex", flashtest::IntelHexText(data, 32));
    }

    CHexLoaderInstallation install;
    flashtest::CShortFlashTimeouts timeouts;
};

}  // namespace flashtest

using flashtest::SimpleFlashRun;

namespace {

std::string LinkName(const ::testing::TestParamInfo<EHexLink>& info)
{
    return info.param == EHexLink::Pty ? "ComPort" : "Tcp";
}

// Over TCP the connection attempt is reported first.
std::vector<int> WithTcpStart(EHexLink link, std::vector<int> statuses)
{
    if (link == EHexLink::Tcp)
        statuses.insert(statuses.begin(), Flash::CSimpleFlash::STATUS_TCP_CONNECTING);
    return statuses;
}

}  // namespace

TEST_P(SimpleFlashRun, AFlashWithFactorySettingsReportsEveryStepAndSucceeds)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kNormal);
    ASSERT_TRUE(module.opened);
    const std::vector<BYTE> data = FirmwareBytes(2600);
    const std::string path = WriteFirmware(data);
    CStatusRecorder flash;
    EXPECT_EQ(flash.SyncronousFlashEInit(module.ConnectionText().c_str(), path.c_str(), 1), 0);
    EXPECT_EQ(flash.Statuses(), WithTcpStart(GetParam(), {1, 2, 3, 4, 5, 7, 9, 10}));
    EXPECT_EQ(module.loader->Image(), data);
    EXPECT_EQ(module.loader->LoadersReceived().count(6003), 1u);
    ASSERT_TRUE(module.sim.WaitUntil([&] { return module.sim.Received().size() == 18; }, kvtest::kBound));
}

TEST_P(SimpleFlashRun, ADebugVersionReportsItsStartTwiceAndSucceeds)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kNormal);
    ASSERT_TRUE(module.opened);
    const std::string path = WriteFirmware(FirmwareBytes(700));
    CStatusRecorder flash;
    EXPECT_EQ(flash.SyncronousRunDebugVersion(module.ConnectionText().c_str(), path.c_str()), 0);
    EXPECT_EQ(flash.Statuses(), WithTcpStart(GetParam(), {1, 2, 3, 6, 6}));
    EXPECT_EQ(module.loader->TransfersCompleted(), 1);
}

TEST_P(SimpleFlashRun, AnAsynchronousFlashRefusesASecondOneUntilItEnds)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kNormal);
    ASSERT_TRUE(module.opened);
    const std::string path = WriteFirmware(FirmwareBytes(900));
    CStatusRecorder flash;
    ASSERT_EQ(flash.Flash(module.ConnectionText().c_str(), path.c_str()), 1);
    EXPECT_EQ(flash.Flash(module.ConnectionText().c_str(), path.c_str()), 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        const std::vector<int> statuses = flash.Statuses();
        return !statuses.empty() && statuses.back() == Flash::CSimpleFlash::STATUS_RESET_DONE;
    }));
    EXPECT_EQ(flash.Statuses(), WithTcpStart(GetParam(), {1, 2, 3, 4, 5, 7, 8}));
    EXPECT_EQ(module.loader->Image(), FirmwareBytes(900));
}

INSTANTIATE_TEST_SUITE_P(Links, SimpleFlashRun, ::testing::Values(EHexLink::Pty, EHexLink::Tcp), LinkName);

TEST(SimpleFlashExports, AConnectionTextThatIsNoConnectionFailsToConnect)
{
    CHexLoaderInstallation install;
    Init();
    EXPECT_EQ(SyncFlash("foo", "firmware.hex"), 1);
    EXPECT_EQ(SyncEInit("foo", 0), 1);
}

TEST(SimpleFlashWait, AnExpiredWaitEndsAndJoinsItsWorker)
{
    CHexLoaderInstallation install;
    CHexLoaderModule module(EHexLink::Pty, EHexLoaderBehaviour::kSilent);
    ASSERT_TRUE(module.opened);
    // The module never answers and the wait for it outlasts the call's wait.
    kvtest::TestFlashTimeouts().hexIdentification = std::chrono::milliseconds(600000);
    kvtest::TestFlashTimeouts().simpleSynchronousRun = std::chrono::milliseconds(300);
    CStatusRecorder flash;
    EXPECT_EQ(flash.SyncronousEInit(module.ConnectionText().c_str(), 0), Flash::CSimpleFlash::RESULT_NONE);
    EXPECT_TRUE(flash.Statuses().empty());
    // The worker is gone with its connection: the same object runs the next sequence, and the
    // port is free for it.
    kvtest::ResetTestFlashTimeouts();
    kvtest::TestFlashTimeouts().hexIdentification = std::chrono::milliseconds(100);
    EXPECT_EQ(flash.SyncronousEInit(module.ConnectionText().c_str(), 0), Flash::CSimpleFlash::RESULT_CONNECT_FAILED);
    kvtest::ResetTestFlashTimeouts();
}
