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
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pagetest {

template <class Page>
class CEmitPageFixture : public CSimPageFixture<simmodule::CSimDevice> {
protected:
    using Bytes = std::vector<BYTE>;
    static constexpr BYTE kPc = 100;
    static constexpr BYTE kModule = 6;
    static constexpr BYTE kLinkCommand = 4;  // the link's own telegram, no request of the page

    CEmitPageFixture() : CSimPageFixture(kModule, 1, nullptr) {}

    void PrepareDevice() override { sim.SetSilent(true); }
    void SetUp() override
    {
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
    }
    void TearDown() override
    {
        page.reset();
        kvtest::ui::Pump();
        CSimPageFixture::TearDown();
    }
    void AfterClose() override
    {
        kvtest::ui::PumpUntil([] { return GetWorkload() == 0.0; });
    }

    void CreatePage(int width, int height)
    {
        page = std::make_unique<Page>();
        ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &view, 1));
    }

    // Sends the module's telegram `command` with `data` to the PC.
    void Module(BYTE command, const Bytes& data)
    {
        Bytes telegram{command, kModule, kPc};
        telegram.insert(telegram.end(), data.begin(), data.end());
        ASSERT_TRUE(sim.SendTelegram(telegram));
    }
    // The requests (command and data) the module got, in order.
    std::vector<Bytes> Requests()
    {
        std::vector<Bytes> found;
        for (const Bytes& t : sim.Received()) {
            if (t.size() >= 3 && t[2] == kModule && t[0] != kLinkCommand) {
                found.push_back(Bytes{t[0]});
                found.back().insert(found.back().end(), t.begin() + 3, t.end());
            }
        }
        return found;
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

    CViewWindow view;  // the page's parent
    std::unique_ptr<Page> page;
};

}  // namespace pagetest
