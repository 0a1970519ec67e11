// The sensor configuration page loaded by the control's page host, against the simulated Merlin
// module over a real TCP channel of the device communication library, in a private installation
// whose control directory holds the test's sensor pictures. Helpers read what the module received
// and what the page sent to its parent.
#pragma once

#include "SimMerlin.h"

#include "platform/testing/TempDir.h"
#include "vqdlm/m_gaging/probesetup/ProbesetupWnd.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace probesetup {

constexpr BYTE kModule = 20;
constexpr size_t kHeader = 3;  // command, sender, receiver
constexpr int kOperator = 0x01000000;
constexpr int kExpert = 0x02000000;

// The colours of the test's pictures (0xRRGGBB).
constexpr uint32_t kDigitalColour = 0xC00000u;   // DIG0.bmp
constexpr uint32_t kAnalogColour = 0x00A000u;    // analog_0_3.bmp
constexpr uint32_t kNoSensorColour = 0x0000C0u;  // nosensor.bmp
constexpr uint32_t kOutsideColour = 0xC000C0u;   // x.bmp in the root, outside the control directory

// The installation root (made once per test program) and its control directory.
const std::string& Root();
std::string ControlDirectory();
// Writes a 24-bit .bmp file of one colour.
void WritePicture(const std::string& path, uint32_t colour, int width = 20, int height = 20);

// A 13-byte sensor entry of the configuration.
simmodule::Bytes SensorEntry(const std::string& name, BYTE identification, BYTE colours, const std::string& type);

class ProbesetupPage : public pagetest::CSimPageFixture<simmodule::CSimMerlin, CProbesetupWnd> {
protected:
    ProbesetupPage() : CSimPageFixture(kModule, simmodule::kMerlinTypeCode, "probesetup.dll") {}

    void SetUp() override;
    void PrepareDevice() override;

    // Loads the page at the access level and waits until the refresh chain asked for the
    // properties of channel `channel` and they arrived.
    void Open(int level = kExpert, bool waitChain = true);
    // The requests the page sent: command and data bytes.
    std::vector<simmodule::Bytes> Requests() const;
    // The menu pairs the page sent to its parent: (menu, keys).
    std::vector<std::pair<int, int>> Menus() const;
    // Sensor entry `channel` of the module's configuration.
    void SetSensor(int channel, const simmodule::Bytes& entry);
    bool WaitForProperties(int channel);

    simmodule::CSimMerlin*& merlin = device;
};

}  // namespace probesetup
