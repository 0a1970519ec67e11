// CDirectPageFixture<Device, Page>: the fixture of the tests that make a page window directly
// under a test window (no plug-in loaded) against simulated bus modules over loopback TCP, the
// first of them the page's module. The control's transmit address is the PC's (100); the test
// makes the page with `CreatePage` and reads the requests its module got with `Requests`. At its
// end the page goes first, then the connection, and the fixture waits for the receive slots that
// come back late before it checks that every one went back.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per
// test); the fixture owns the page window and its parent.
#pragma once

#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pagetest {

template <class Device, class Page>
class CDirectPageFixture : public CSimPageFixture<Device> {
protected:
    using Bytes = std::vector<BYTE>;
    using Base = CSimPageFixture<Device>;
    static constexpr BYTE kPc = 100;
    static constexpr BYTE kLinkCommand = 4;  // the link's own telegram, no request of the page

    explicit CDirectPageFixture(std::vector<simmodule::ModuleConfig> modules)
        : Base(modules, nullptr), m_pageModule(modules.front().address)
    {
    }

    void SetUp() override
    {
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    }
    void TearDown() override
    {
        page.reset();
        kvtest::ui::Pump();
        Base::TearDown();
    }
    void AfterClose() override
    {
        kvtest::ui::PumpUntil([] { return GetWorkload() == 0.0; });
    }

    // Makes the page of width x height at the top left of the test window.
    void CreatePage(int width, int height)
    {
        page = std::make_unique<Page>();
        ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &view, 1));
    }

    // The requests (command, then the bytes from byte 3) the page's module got, in order.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> found;
        for (const Bytes& t : this->sim.Received()) {
            if (t.size() >= 3 && t[2] == m_pageModule && t[0] != kLinkCommand) {
                found.push_back(Bytes{t[0]});
                found.back().insert(found.back().end(), t.begin() + 3, t.end());
            }
        }
        return found;
    }

    CViewWindow view;  // the page's parent
    std::unique_ptr<Page> page;

private:
    BYTE m_pageModule;
};

}  // namespace pagetest
