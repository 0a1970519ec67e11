// The simulated module in its bootstrap mode on a pseudo-terminal behind a COM name or on loopback
// TCP, for the tests of Flash::CFlash and Flash::CSimpleFlash. The module runs on its own thread.
#pragma once

#include "SimHexLoader.h"
#include "SimModule.h"
#include "deviceconfiguration/dll/firmwareloader/Flash.h"
#include "platform/core/SerialPort.h"

#include <memory>
#include <string>

namespace flashtest {

constexpr unsigned kHexLoaderComNumber = 232;  // a COM number no default device has
constexpr BYTE kHexLoaderModuleAddress = 9;

enum class EHexLink { Pty, Tcp };

// The simulated module in its bootstrap mode on a link of the given kind.
struct CHexLoaderModule {
    CHexLoaderModule(EHexLink kind, simmodule::EHexLoaderBehaviour behaviour)
        : link(kind), sim({{kHexLoaderModuleAddress, 1}})
    {
        auto mode = std::make_unique<simmodule::CSimHexLoader>(
            behaviour, kHexLoaderModuleAddress, [this](const simmodule::Bytes& b) { return sim.SendRaw(b); },
            [this](const simmodule::Bytes& t) { return sim.SendTelegram(t); });
        loader = mode.get();
        sim.SetByteMode(std::move(mode));
        opened = kind == EHexLink::Pty ? sim.OpenPty() : sim.ListenTcp();
        if (opened && kind == EHexLink::Pty)
            platform::SetComPortDevice(kHexLoaderComNumber, sim.PtyPath());
    }
    ~CHexLoaderModule()
    {
        if (link == EHexLink::Pty)
            platform::SetComPortDevice(kHexLoaderComNumber, "");
    }
    // The connection text of Flash::CSimpleFlash.
    std::string ConnectionText() const
    {
        return link == EHexLink::Pty ? std::to_string(kHexLoaderComNumber) : "127.0.0.1:" + std::to_string(sim.Port());
    }
    int Connect(Flash::CFlash& flash, BOOL eInit)
    {
        if (link == EHexLink::Pty)
            return flash.Connect(static_cast<WORD>(kHexLoaderComNumber), eInit);
        return flash.Connect(("127.0.0.1:" + std::to_string(sim.Port())).c_str(), eInit);
    }

    EHexLink link;
    simmodule::CSimModule sim;
    simmodule::CSimHexLoader* loader = nullptr;
    bool opened = false;
};

}  // namespace flashtest
