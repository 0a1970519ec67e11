// The fixture of the module-class tests that talk to the simulated bus module over loopback TCP:
// the devices of the test on the bus, the channel open, keep-alive answers of every device
// (switchable per address), a private installation with the default databases (views of free
// screens), the control stand-in and the module timers divided by five. Helpers count and order
// the telegrams the devices received and add view records. UI thread of the test.
#pragma once

#include "SimBus.h"
#include "TarvosTestSupport.h"

#include "SimModule.h"
#include "platform/core/Registry.h"
#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <tuple>

namespace tarvostest {

using simmodule::Bytes;
using namespace std::chrono_literals;

// The bus addresses of the data storage unit and of the acoustic-emission module in the tests,
// the service access level, and the bit that disables a soft key.
inline constexpr BYTE kDa = 7;
inline constexpr BYTE kAe = 12;
inline constexpr int kService = 0x05000000;
inline constexpr int kDisabled = CDeviceModule::kStateDisableBit;

class DeviceBusFixture : public ::testing::Test, protected SimBus {
protected:
    static constexpr BYTE kPc = 100;
    static constexpr int kDivisor = 5;

    // Puts `devices` on the bus (and a keep-alive-only member at 99 that keeps the link up).
    void StartBus(std::vector<simmodule::ModuleConfig> devices)
    {
        ASSERT_NO_FATAL_FAILURE(tarvostest::OpenSharedMachineDatabase());
        CDeviceModule::SetTimerDivisor(kDivisor);
        SetTransmitAddress(kPc);
        std::set<BYTE> alive;
        for (const auto& device : devices)
            alive.insert(device.address);
        devices.push_back({99, 200});
        OpenSimBus(std::move(devices), kPc, 99, 150ms, std::move(alive));
    }
    void TearDown() override
    {
        StopAnswers();
        // The installation is shared: the view records this test added go with it.
        for (const auto& [page, address, type] : addedViews)
            MDB_DeleteViews(page, address, static_cast<_ModuleType_>(type));
        control.ReleaseModules();
        CloseSimBus();
        tarvostest::CloseSharedMachineDatabase();
        CDeviceModule::SetTimerDivisor(1);
    }

    template <class T>
    T* Add(T* module)
    {
        control.modules.AddModule(module);
        return module;
    }
    size_t Count(const Bytes& telegram) const
    {
        return sim->CountReceived([&](const Bytes& t) { return t == telegram; });
    }
    // Waits until `telegram` was received `atLeast` times and answered: a telegram a device sends
    // afterwards arrives behind the answers.
    bool WaitCount(const Bytes& telegram, size_t atLeast, std::chrono::milliseconds bound = 10s)
    {
        return PumpUntil([&] { return Count(telegram) >= atLeast; }, bound) && sim->WaitAnswered(bound);
    }
    int FirstIndex(const Bytes& telegram) const
    {
        const std::vector<Bytes> seen = sim->Received();
        const auto it = std::find(seen.begin(), seen.end(), telegram);
        return it == seen.end() ? -1 : static_cast<int>(it - seen.begin());
    }
    // Telegrams addressed to `address` so far.
    size_t ToAddress(BYTE address) const
    {
        return sim->CountReceived([&](const Bytes& t) { return t.size() >= 3 && t[2] == address && t[0] != 4; });
    }
    // Sends a telegram from a device and waits until the module's window has handled it
    // (a round trip through the control's loop: the telegram arrives before a later keep-alive).
    void FromDevice(const Bytes& telegram) { ASSERT_TRUE(sim->SendTelegram(telegram)); }
    // Adds a view record; the records of its page, module and type are deleted after the test.
    void AddViewRecord(int page, int address, int type, const char* dll, CRect place, int config,
                       const char* label = "view")
    {
        addedViews.insert({page, address, type});
        _DLLView_ row{};
        row.PageID = page;
        row.ModuleID = address;
        row.ModuleType = static_cast<_ModuleType_>(type);
        std::strcpy(row.DLLName, dll);
        row.PosX = place.left;
        row.PosY = place.top;
        row.SizeX = place.Width();
        row.SizeY = place.Height();
        row.Config1 = config;
        row.Color1 = 0x0000FF;
        row.Color2 = 0x00FF00;
        row.Color3 = 0xFF0000;
        row.Color4 = 0x00FFFF;
        std::strcpy(row.Label1, label);
        ASSERT_EQ(MDB_AddView(&row), 0);
    }
    CRect ClientRect(const CModuleView* view)
    {
        CRect rect = view->GetWindowRect();
        control.ScreenToClient(&rect);
        return rect;
    }

    kvtest::OdbcTestInstallation& install = SharedOdbcInstallation();
    TestPageSink sink;  // outlives the pages
    CTestControl control;
    std::set<std::tuple<int, int, int>> addedViews;  // page, address, type
};

}  // namespace tarvostest
