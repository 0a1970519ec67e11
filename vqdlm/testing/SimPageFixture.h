// pagetest::CSimPageFixture: the set-up the page libraries' tests share: one simulated bus module
// of type `Device` listening on loopback TCP, the device communication library connected to it,
// and the page plug-in loaded through the page test host, its window a `Page`. The test's
// teardown deletes the view the host's way, closes the connection and checks that every receive
// slot was handed back. A fixture that asks for it also answers message boxes itself (with
// `answer`) and keeps what they asked in `boxes`.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per
// test); the fixture owns the simulated module and the host, the page library the page window.
#pragma once

#include "SimModule.h"

#include "platform/core/MessageBox.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/PageTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pagetest {

template <class Device, class Page>
class CSimPageFixture : public ::testing::Test {
protected:
    enum class MessageBoxes { kShown, kRecorded };

    CSimPageFixture(BYTE module, BYTE typeCode, const char* dllName, MessageBoxes boxMode = MessageBoxes::kShown)
        : sim{{{module, typeCode}}}, m_module(module), m_dllName(dllName), m_boxMode(boxMode)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim.ListenTcp(0));
        device = dynamic_cast<Device*>(sim.Device(m_module));
        ASSERT_NE(device, nullptr);
        PrepareDevice();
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
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
    }

    // The simulated module before the connection is made (its records, say); nothing by default.
    virtual void PrepareDevice() {}

    // Loads the page library for the module at the access level (bits 24-31) and takes its window.
    void Load(int accessLevel)
    {
        host = std::make_unique<CPageTestHost>(m_dllName, m_module, accessLevel);
        ASSERT_TRUE(host->Created());
        page = dynamic_cast<Page*>(host->Page());
        ASSERT_NE(page, nullptr);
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
    Page* page = nullptr;  // owned by the page library
    std::vector<platform::MessageBoxRequest> boxes;  // with MessageBoxes::kRecorded
    int answer = IDYES;

private:
    BYTE m_module;
    const char* m_dllName;
    MessageBoxes m_boxMode;
    platform::MessageBoxHandler m_previousHook;
};

}  // namespace pagetest
