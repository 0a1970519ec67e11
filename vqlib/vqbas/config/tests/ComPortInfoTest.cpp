// The COM-port list over a fake sysfs tree: which tty devices become ports under which COM
// names, the device-tree scan with the legacy ttyS ports, the one-time scan, lookups without
// regard to case, and the detection switch that only switches off.
#include "vqlib/vqbas/config/ComPortInfo.h"

#include "platform/core/SerialPort.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a small sysfs tree in a temporary folder, whose path each container gets as its root, so
// the ports found do not depend on the machine's hardware.
class ComPortInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // tty devices with the sysfs device folder their "device" link leads to ("" for none).
        const std::pair<const char*, const char*> devices[] = {
            {"ttyUSB0", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0"},
            {"ttyACM0", "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0"},
            {"ttyS0", "devices/platform/serial8250:0.0"},
            {"ttyS31", "devices/platform/serial8250:0.31"},                             // no COM name
            {"ttyUSB12", "devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/ttyUSB12"},  // no COM name
            {"tty1", ""},                                                               // a virtual terminal
            {"console", ""},
        };
        for (const auto& [name, device] : devices) {
            const fs::path entry = fs::path(m_sys.Path()) / "class/tty" / name;
            fs::create_directories(entry);
            // The virtual terminal and the console get a folder under class/tty but no "device"
            // link, and the scan must not list them.
            if (*device != '\0') {
                fs::create_directories(fs::path(m_sys.Path()) / device);
                fs::create_directory_symlink(fs::path(m_sys.Path()) / device, entry / "device");
            }
        }
    }
    // The COM3 assignment made by one of the tests belongs to the platform layer and not to the
    // fixture. Clearing it here also works when that test stops at a failed ASSERT.
    void TearDown() override { platform::SetComPortDevice(3, ""); }

    std::string Device(const char* below) const { return m_sys / below; }
    // Lists the ports in the container's own order, each with its detection flag, so that one
    // comparison covers names, order and flags.
    static std::vector<std::string> Ports(const CVQComPortInfoContainer& container)
    {
        std::vector<std::string> ports;
        for (POSITION pos = container.GetHeadPosition(); pos != nullptr;) {
            const CVQComPortInfo* info = container.GetNext(pos);
            ports.push_back(std::string(info->m_strPortName.GetString()) + (info->m_bEnumeration ? " on" : " off"));
        }
        return ports;
    }

    kvtest::TempDir m_sys;
    kvtest::ScopedEnv m_noMapping{"KV_COM_PORTS", nullptr};
};

TEST_F(ComPortInfoTest, DevicesWithAComNameBecomePorts)
{
    struct ScanCase {
        bool deviceTree;
        std::vector<std::string> ports;  // in the order of the devices' names
    };
    // The order follows the device names: ttyACM0 is COM20, ttyS0 is COM1 and ttyUSB0 is COM10.
    // ttyS0 appears only with the device-tree scan, while ttyS31 and ttyUSB12 stay out of both.
    const ScanCase cases[] = {
        {false, {"COM20 off", "COM10 off"}},
        {true, {"COM20 off", "COM1 off", "COM10 off"}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.deviceTree);
        CVQComPortInfoContainer container(m_sys.Path().c_str());
        EXPECT_TRUE(container.Scan(c.deviceTree));
        EXPECT_EQ(Ports(container), c.ports);
        const CVQComPortInfo* usb = container.FindByPortName("com10");
        ASSERT_NE(usb, nullptr);
        // The path is the folder that the "device" link leads to, not the entry under class/tty.
        EXPECT_EQ(usb->m_strDevicePath, Device("devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0").c_str());
        EXPECT_EQ(container.FindByDevicePath(usb->m_strDevicePath), usb);
    }
}

TEST_F(ComPortInfoTest, ThePlatformsComNameWins)
{
    // The assigned name replaces the usual one: ttyUSB0 is now listed as COM3, and COM10 no longer
    // exists.
    platform::SetComPortDevice(3, "/dev/ttyUSB0");
    CVQComPortInfoContainer container(m_sys.Path().c_str());
    ASSERT_TRUE(container.Scan(false));
    EXPECT_EQ(Ports(container), (std::vector<std::string>{"COM20 off", "COM3 off"}));
    EXPECT_EQ(container.FindByPortName("COM10"), nullptr);
}

TEST_F(ComPortInfoTest, ASecondScanChangesNothing)
{
    CVQComPortInfoContainer container(m_sys.Path().c_str());
    ASSERT_TRUE(container.Scan(false));
    // The device-tree scan would add COM1, but a filled container refuses to scan again and keeps
    // its two ports. Only after Clear does the same call run and find three.
    EXPECT_FALSE(container.Scan(true));
    EXPECT_EQ(Ports(container).size(), 2u);
    container.Clear();
    EXPECT_FALSE(container.HasPorts());
    EXPECT_TRUE(container.Scan(true));
    EXPECT_EQ(Ports(container).size(), 3u);

    CVQComPortInfoContainer nothing((m_sys / "missing").c_str());
    EXPECT_FALSE(nothing.Scan(true));
}

TEST_F(ComPortInfoTest, DetectionOnlySwitchesOff)
{
    CVQComPortInfoContainer container(m_sys.Path().c_str());
    ASSERT_TRUE(container.Scan(true));
    CVQComPortInfo* port = container.FindByPortName("COM1");
    ASSERT_NE(port, nullptr);
    port->m_bEnumeration = 1;  // as a record copied from elsewhere might say
    struct SwitchCase {
        const char* portName;
        bool on;
        bool result;
        int flag;  // of COM1 afterwards
    };
    // The rows run in order on the same record, so each flag builds on the row before. Switching
    // on is refused and leaves the flag alone, whether it is 1 or 0; switching off succeeds even
    // when it is off already. An unknown or empty name gives false.
    const SwitchCase cases[] = {
        {"COM1", true, false, 1}, {"com1", false, true, 0},  {"COM1", false, true, 0},
        {"COM1", true, false, 0}, {"COM9", false, false, 0}, {"", false, false, 0},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.portName);
        EXPECT_EQ(container.SetEnumerationByPortName(c.portName, c.on), c.result);
        EXPECT_EQ(port->m_bEnumeration, c.flag);
    }
    EXPECT_FALSE(container.SetEnumeration(nullptr, false));

    // A new scan reads detection off again.
    CVQComPortInfoContainer again(m_sys.Path().c_str());
    ASSERT_TRUE(again.Scan(true));
    EXPECT_EQ(again.FindByPortName("COM1")->m_bEnumeration, 0);
}

TEST(CVQComPortInfo, DefaultsCopiesAndNormalisedPath)
{
    const CVQComPortInfo empty;
    EXPECT_EQ(empty.m_strDevicePath, "");
    EXPECT_EQ(empty.m_strPortName, "Unknown");
    EXPECT_EQ(empty.m_bEnumeration, 0);

    // The constructor turns the backslash into a slash and drops the one at the end, so that
    // differently written paths compare equal.
    const CVQComPortInfo port("/sys/devices\\usb1/ttyUSB0/", "COM10", 1);
    EXPECT_EQ(port.m_strDevicePath, "/sys/devices/usb1/ttyUSB0");
    CVQComPortInfo copy;
    // The assignment yields 1 and not the object, so it cannot be chained.
    EXPECT_EQ(copy = port, 1);
    EXPECT_EQ(copy.m_strDevicePath, port.m_strDevicePath);
    EXPECT_EQ(copy.m_strPortName, "COM10");
    const CVQComPortInfo copied(port);
    EXPECT_EQ(copied.m_bEnumeration, 1);
}

}  // namespace
