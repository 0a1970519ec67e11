// The fixture of the module tests that run against the simulated bus module over loopback TCP
// (the channel opened directly through the device communication library): the simulated
// modules, the connection, the test's control window, and helpers that count and order what the
// simulated modules received. Module timers may be divided (CDeviceModule::SetTimerDivisor).
// Everything runs on the test's thread (the UI thread) but the simulator's own threads.
#pragma once

#include "SimBus.h"
#include "TarvosTestSupport.h"

#include "SimModule.h"
#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace tarvostest {

class ModuleOnTheBus : public ::testing::Test, protected SimBus {
protected:
    // A further module that keeps the link while the modules under test fall silent.
    static constexpr BYTE kBusKeeper = 90;

    // Opens the bus to simulated modules of these (address, type code) pairs, as PC `pc`.
    void OpenBus(std::vector<simmodule::ModuleConfig> modules, BYTE pc, int timerDivisor = 1)
    {
        using namespace std::chrono_literals;
        CDeviceModule::SetTimerDivisor(timerDivisor);
        SetTransmitAddress(pc);
        modules.push_back({kBusKeeper, 200});
        OpenSimBus(std::move(modules), pc, kBusKeeper, 300ms);
    }
    void TearDown() override
    {
        StopAnswers();
        control.ReleaseModules();
        CloseSimBus();
        CDeviceModule::SetTimerDivisor(1);
        SetTransmitAddress(100);
    }

    template <class Module>
    Module* Add(Module* module)
    {
        control.modules.AddModule(module);
        return module;
    }

    size_t Count(const simmodule::Bytes& telegram) const
    {
        return sim->CountReceived([&](const simmodule::Bytes& t) { return t == telegram; });
    }
    bool WaitCount(const simmodule::Bytes& telegram, size_t atLeast, std::chrono::milliseconds bound = kBound)
    {
        return PumpUntil([&] { return Count(telegram) >= atLeast; }, bound);
    }
    // What the simulated modules received, in order, without the keep-alive answers.
    std::vector<simmodule::Bytes> Requests() const
    {
        std::vector<simmodule::Bytes> seen = sim->Received();
        seen.erase(std::remove_if(seen.begin(), seen.end(), [](const simmodule::Bytes& t) { return t[0] == 4; }),
                   seen.end());
        return seen;
    }
    // Every WM_MODULEACTION the page recorded, as (wParam, lParam), in order.
    static std::vector<std::pair<WPARAM, LPARAM>> Actions(const TestPageSink& sink)
    {
        std::vector<std::pair<WPARAM, LPARAM>> actions;
        for (const TestPageEvent& event : sink) {
            if (event.kind == TestPageEvent::kMessage && event.message == WM_MODULEACTION)
                actions.emplace_back(event.wParam, event.lParam);
        }
        return actions;
    }
    CRect ClientRect(const CModuleView* view)
    {
        CRect rect = view->GetWindowRect();
        control.ScreenToClient(&rect);
        return rect;
    }
    // Keys 0..7 of one menu of a module as the control would show them: the control's keys first,
    // then the module's own.
    struct Keys {
        int codes[kSoftkeyCount] = {};
        CString captions[kSoftkeyCount];
        CModule* owners[kSoftkeyCount] = {};
    };
    static Keys MenuOf(CModule& module)
    {
        Keys keys;
        std::fill(std::begin(keys.codes), std::end(keys.codes), 0x1000);
        module.GetMenu(keys.codes, keys.captions, keys.owners);
        return keys;
    }

    TestPageSink sink;  // outlives the pages, which record into it until they are unloaded
    CTestControl control;
};

}  // namespace tarvostest
