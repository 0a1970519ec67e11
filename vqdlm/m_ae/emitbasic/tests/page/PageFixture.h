// The acoustic-emission module page loaded by the control's page host, against the simulated
// Osprey module over a real TCP channel, in a private installation whose machine database is a
// real SQLite file reached through ODBC. Helpers read the requests the module received.
#pragma once

#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/core/MessageBox.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace aepage {

constexpr BYTE kModule = 9;
constexpr int kAdministrator = 0x03000000;
constexpr int kService = 0x05000000;

// One installation per test program: the machine database library keeps the root it found first.
inline kvtest::OdbcTestInstallation& Installation()
{
    static kvtest::OdbcTestInstallation installation;
    static const bool databases = [] {
        CString error;
        const bool made = EnsureDefaultDatabases(&error);
        EXPECT_TRUE(made) << error.GetString();
        return made;
    }();
    (void)databases;
    return installation;
}

// A request the PC sent: command and sub-code (the first data byte).
using Request = std::pair<BYTE, BYTE>;

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Installation();
        ASSERT_TRUE(sim.ListenTcp(0));
        osprey = dynamic_cast<simmodule::CSimOsprey*>(sim.Device(kModule));
        ASSERT_NE(osprey, nullptr);
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim.Port()), 1);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); }));
        previousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box);
            return answer;
        });
    }
    void TearDown() override
    {
        if (host)
            host->DeleteView();
        CloseConnection();
        pagetest::Pump();
        host.reset();
        platform::SetMessageBoxHook(previousHook);
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
    }

    // Loads the page at `level` and waits until its request cycle is complete (when asked).
    void Open(int level, bool waitLoaded = true)
    {
        host = std::make_unique<pagetest::CPageTestHost>("emitbasic.dll", kModule, level);
        ASSERT_TRUE(host->Created());
        page = dynamic_cast<CAEModuleCtl*>(host->Page());
        ASSERT_NE(page, nullptr);
        if (waitLoaded) {
            ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetRequestState() == CAEModuleCtl::kCycleComplete; }));
        }
    }

    // The one-byte requests (command 0x10 or 0x11 and a sub-code) in the order received.
    std::vector<Request> Requests() const
    {
        std::vector<Request> requests;
        for (const simmodule::Bytes& t : sim.Received()) {
            if ((t[0] == 0x10 || t[0] == 0x11) && t.size() == 4)
                requests.emplace_back(t[0], t[3]);
        }
        return requests;
    }
    // Telegrams of `command` with more than a sub-code.
    std::vector<simmodule::Bytes> Writes(BYTE command) const
    {
        std::vector<simmodule::Bytes> writes;
        for (const simmodule::Bytes& t : sim.Received()) {
            if (t[0] == command && t.size() > 4)
                writes.push_back(t);
        }
        return writes;
    }
    size_t CountParent(UINT message) const
    {
        size_t n = 0;
        for (const pagetest::ParentMessage& m : host->ParentMessages())
            n += m.message == message ? 1 : 0;
        return n;
    }

    simmodule::CSimModule sim{{{kModule, simmodule::kOspreyTypeCode}}};
    simmodule::CSimOsprey* osprey = nullptr;  // owned by sim
    std::unique_ptr<pagetest::CPageTestHost> host;
    CAEModuleCtl* page = nullptr;  // owned by the page library
    std::vector<platform::MessageBoxRequest> boxes;
    int answer = IDYES;
    platform::MessageBoxHandler previousHook;
};

}  // namespace aepage
