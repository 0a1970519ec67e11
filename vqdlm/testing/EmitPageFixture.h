// CEmitPageFixture<Page>: the fixture of the acoustic-emission graph pages' own tests (emitbasic1,
// emitbasicband, envview1). The page window is made directly under a test window (no plug-in
// loaded) against a module played by the simulated bus module over loopback TCP, which answers
// nothing on its own: each test sends the module's telegrams itself (`Module`) and reads the
// requests the page sent (`Requests`, `AwaitRequests`). At its end the fixture checks, as every
// page fixture does, that every receive slot went back.
#pragma once

#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/DirectPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pagetest {

template <class Page>
class CEmitPageFixture : public CDirectPageFixture<simmodule::CSimDevice, Page> {
protected:
    using Base = CDirectPageFixture<simmodule::CSimDevice, Page>;
    using Base::kPc;
    using Base::Requests;
    using typename Base::Bytes;
    static constexpr BYTE kModule = 6;

    CEmitPageFixture() : Base({{kModule, 1}}) {}

    void PrepareDevice() override { this->sim.SetSilent(true); }

    // Sends the module's telegram `command` with `data` to the PC.
    void Module(BYTE command, const Bytes& data)
    {
        Bytes telegram{command, kModule, kPc};
        telegram.insert(telegram.end(), data.begin(), data.end());
        ASSERT_TRUE(this->sim.SendTelegram(telegram));
    }
    size_t CountRequests(const Bytes& request)
    {
        size_t n = 0;
        for (const Bytes& r : Requests())
            n += r == request ? 1 : 0;
        return n;
    }
    bool AwaitRequests(const Bytes& request, size_t count = 1)
    {
        return kvtest::ui::PumpUntil([&] { return CountRequests(request) >= count; });
    }
    // A module state: measurement state (1 stopped, 2 running) and alarm bits.
    static Bytes Status(BYTE state, BYTE alarm = 0) { return {state, 0, 0, 0, alarm}; }
};

}  // namespace pagetest
