// pagetest::CSimPageFixture: the set-up the page libraries' tests share: simulated bus modules
// listening on loopback TCP (one of type `Device` at the page's address, others beside it when a
// page talks to several), the device communication library connected to them, and the page
// plug-in loaded through the page test host when the test asks, its window a `Page`. The test's
// teardown deletes the view the host's way, closes the connection and checks that every receive
// slot was handed back. A fixture that asks for it also answers message boxes itself (with
// `answer`) and keeps what they asked in `boxes`.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per
// test); the fixture owns the simulated modules and the host, the page library the page window.
#pragma once

#include "SimModule.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/PageTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pagetest {

// The requests without the repeats a slow answer may have caused (a request sent again before its
// answer came counts once).
template <class Request>
std::vector<Request> WithoutRepeats(const std::vector<Request>& requests)
{
    std::vector<Request> once;
    for (const Request& r : requests) {
        if (once.empty() || once.back() != r)
            once.push_back(r);
    }
    return once;
}

template <class Device, class Page = CWnd>
class CSimPageFixture : public ::testing::Test {
protected:
    enum class MessageBoxes { kShown, kRecorded };

    // One simulated module of `typeCode` at `module`, the page library `dllName` ("mechview2.dll").
    CSimPageFixture(BYTE module, BYTE typeCode, const char* dllName, MessageBoxes boxMode = MessageBoxes::kShown)
        : CSimPageFixture(std::vector<simmodule::ModuleConfig>{{module, typeCode}}, dllName, boxMode)
    {
    }
    // Several simulated modules on the one bus; the first is the page's module and `device`.
    // Without `dllName` the test loads its pages with LoadPage.
    CSimPageFixture(std::vector<simmodule::ModuleConfig> modules, const char* dllName,
                    MessageBoxes boxMode = MessageBoxes::kShown)
        : sim(modules), m_module(modules.front().address), m_dllName(dllName), m_boxMode(boxMode)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim.ListenTcp(0));
        device = dynamic_cast<Device*>(sim.Device(m_module));
        ASSERT_NE(device, nullptr);
        ASSERT_NO_FATAL_FAILURE(PrepareDevice());
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim.Port()), 1);
        ASSERT_TRUE(PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); }));
        if (m_boxMode == MessageBoxes::kRecorded) {
            m_previousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
                boxes.push_back(box);
                return answer;
            });
        }
    }
    void TearDown() override
    {
        if (host)
            host->DeleteView();
        CloseConnection();
        Pump();
        host.reset();
        if (m_boxMode == MessageBoxes::kRecorded)
            platform::SetMessageBoxHook(m_previousHook);
        AfterClose();
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
    }

    // The simulated modules before the connection is made (their records, say); nothing by default.
    virtual void PrepareDevice() {}
    // What the test waits for after the connection closed, before the receive slots are checked;
    // nothing by default.
    virtual void AfterClose() {}

    // Loads the page library for the module at the access level (bits 24-31) and takes its window.
    void Load(int accessLevel = 0) { LoadPage(m_dllName, m_module, accessLevel); }
    // Loads `dllName` for the module at `module`.
    void LoadPage(const char* dllName, BYTE module, int accessLevel = 0)
    {
        host = std::make_unique<CPageTestHost>(dllName, module, accessLevel);
        ASSERT_TRUE(host->Created());
        page = dynamic_cast<Page*>(host->Page());
        ASSERT_NE(page, nullptr);
    }

    // Pumps until the simulated modules answered everything they got and the page took the
    // answers, three times over (an answer may bring new requests).
    void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(sim.WaitAnswered(kBound));
            Pump();
        }
    }

    // Changes the simulated module's state (before the page asks for it).
    template <class Change>
    void ChangeState(Change change)
    {
        auto state = device->State();
        change(state);
        device->SetState(state);
    }

    simmodule::CSimModule sim;
    Device* device = nullptr;  // owned by sim
    std::unique_ptr<CPageTestHost> host;
    Page* page = nullptr;                            // owned by the page library
    std::vector<platform::MessageBoxRequest> boxes;  // with MessageBoxes::kRecorded
    int answer = IDYES;

private:
    BYTE m_module;
    const char* m_dllName;
    MessageBoxes m_boxMode;
    platform::MessageBoxHandler m_previousHook;
};

}  // namespace pagetest
