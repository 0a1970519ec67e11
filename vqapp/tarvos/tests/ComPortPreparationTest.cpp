// The preparation of a COM port before a serial channel opens, over a fake sysfs tree: the port
// is found by its COM name, nothing probes it for a mouse here, and no adapter driver needs an
// update, so nothing is switched or reported.
#include "vqapp/tarvos/ComPortPreparation.h"

#include "platform/core/SerialPort.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ComPortPreparation, FindsThePortAndSwitchesNothingOnLinux)
{
    kvtest::TempDir sys;
    kvtest::ScopedEnv noMapping("KV_COM_PORTS", nullptr);
    kvtest::ScopedEnv noWindir("windir", nullptr);
    const std::filesystem::path device = std::filesystem::path(sys.Path()) / "devices/usb1/1-2/1-2:1.0/ttyUSB0";
    std::filesystem::create_directories(device);
    std::filesystem::create_directories(sys / "class/tty/ttyUSB0");
    std::filesystem::create_directory_symlink(device, sys / "class/tty/ttyUSB0/device");

    struct PortCase {
        int comPort;
        bool found;
    };
    for (const PortCase& c : {PortCase{10, true}, PortCase{4, false}, PortCase{0, false}}) {
        SCOPED_TRACE(c.comPort);
        const CComPortPreparation done = PrepareSerialComPort(c.comPort, sys.Path().c_str());
        EXPECT_EQ(done.found, c.found);
        EXPECT_FALSE(done.detectionSwitchedOff);
        EXPECT_FALSE(done.detectionStillOn);
        EXPECT_FALSE(done.driverOutdated);
    }
}

}  // namespace
