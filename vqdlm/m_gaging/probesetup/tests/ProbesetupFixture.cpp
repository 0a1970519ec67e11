#include "ProbesetupFixture.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <fstream>

namespace probesetup {

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("probesetup_tests");

void Put16(std::vector<BYTE>& out, uint32_t v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// The installation of the whole program: the page library determines its root once.
struct Installation {
    Installation()
    {
        const std::string control = installation.Root() + "/ctrl";
        WritePicture(control + "/DIG0.bmp", kDigitalColour);
        WritePicture(control + "/analog_0_3.bmp", kAnalogColour);
        WritePicture(control + "/nosensor.bmp", kNoSensorColour);
        WritePicture(installation.Root() + "/x.bmp", kOutsideColour);
    }
    kvtest::TestInstallation installation;
};

Installation& TheInstallation()
{
    static Installation installation;
    return installation;
}

}  // namespace

const std::string& Root()
{
    return TheInstallation().installation.Root();
}

std::string ControlDirectory()
{
    return Root() + "/ctrl";
}

void WritePicture(const std::string& path, uint32_t colour, int width, int height)
{
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4;
    const uint32_t offset = 14 + 40;
    std::vector<BYTE> out{'B', 'M'};
    Put32(out, offset + rowBytes * static_cast<uint32_t>(height));
    Put32(out, 0);
    Put32(out, offset);
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, 24);
    for (uint32_t v : {0u, rowBytes * static_cast<uint32_t>(height), 0u, 0u, 0u, 0u})
        Put32(out, v);
    for (int row = 0; row < height; ++row) {
        std::vector<BYTE> line(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            line[3 * static_cast<size_t>(x)] = static_cast<BYTE>(colour);
            line[3 * static_cast<size_t>(x) + 1] = static_cast<BYTE>(colour >> 8);
            line[3 * static_cast<size_t>(x) + 2] = static_cast<BYTE>(colour >> 16);
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

simmodule::Bytes SensorEntry(const std::string& name, BYTE identification, BYTE colours, const std::string& type)
{
    simmodule::Bytes entry(simmodule::kMerlinSensorEntrySize, 0);
    for (size_t i = 0; i < name.size() && i < 4; ++i)
        entry[i] = static_cast<BYTE>(name[i]);
    entry[4] = identification;
    entry[5] = colours;
    entry[6] = 1;
    for (size_t i = 0; i < type.size() && i < 6; ++i)
        entry[7 + i] = static_cast<BYTE>(type[i]);
    return entry;
}

void ProbesetupPage::SetUp()
{
    ASSERT_FALSE(Root().empty());
    CSimPageFixture::SetUp();
}

void ProbesetupPage::PrepareDevice()
{
    // Properties for every channel, so that each one can be selected.
    ChangeState([](simmodule::MerlinState& s) {
        for (BYTE n = 2; n < 8; ++n)
            s.sensorProperties[n] = s.sensorProperties[0];
    });
}

void ProbesetupPage::Open(int level, bool waitChain)
{
    ASSERT_NO_FATAL_FAILURE(Load(level));
    if (waitChain) {
        ASSERT_TRUE(WaitForProperties(0));
    }
}

bool ProbesetupPage::WaitForProperties(int channel)
{
    return pagetest::PumpUntil([&] {
        return page->GetCurrentChannel() == channel && page->Tile(channel).IsSelected() &&
               page->GetState() == Merlin::CMerlinProtocol::eIdle;
    });
}

std::vector<simmodule::Bytes> ProbesetupPage::Requests() const
{
    std::vector<simmodule::Bytes> requests;
    for (const simmodule::Bytes& t : sim.Received()) {
        if (t[0] == 4)
            continue;  // keep-alive answers
        simmodule::Bytes request{t[0]};
        request.insert(request.end(), t.begin() + kHeader, t.end());
        requests.push_back(request);
    }
    return requests;
}

std::vector<std::pair<int, int>> ProbesetupPage::Menus() const
{
    std::vector<std::pair<int, int>> menus;
    const std::vector<pagetest::ParentMessage>& messages = host->ParentMessages();
    for (size_t i = 0; i + 1 < messages.size(); ++i) {
        if (messages[i].message == WM_SETGAGINGMENU && messages[i + 1].message == WM_ENABLEBUTTONS)
            menus.emplace_back(static_cast<int>(messages[i].wParam), static_cast<int>(messages[i + 1].wParam));
    }
    return menus;
}

void ProbesetupPage::SetSensor(int channel, const simmodule::Bytes& entry)
{
    ChangeState([&](simmodule::MerlinState& s) {
        std::copy(entry.begin(), entry.end(), s.sensorEntries.begin() + channel * static_cast<int>(entry.size()));
    });
}

}  // namespace probesetup
