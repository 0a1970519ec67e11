// The acoustic-emission module page loaded by the control's page host, against the simulated
// Osprey module over a real TCP channel, in a private installation whose machine database is a
// real SQLite file reached through ODBC. Helpers read the requests the module received.
#pragma once

#include "SimOsprey.h"

#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace aepage {

using namespace EmitBasic;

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

class PageFixture : public pagetest::CSimPageFixture<simmodule::CSimOsprey, CAEModuleCtl> {
protected:
    PageFixture() : CSimPageFixture(kModule, simmodule::kOspreyTypeCode, "emitbasic.dll", MessageBoxes::kRecorded) {}

    void SetUp() override
    {
        Installation();
        CSimPageFixture::SetUp();
    }

    // Loads the page at `level` and waits until its request cycle is complete (when asked).
    void Open(int level, bool waitLoaded = true)
    {
        ASSERT_NO_FATAL_FAILURE(Load(level));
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

    simmodule::CSimOsprey*& osprey = device;
};

}  // namespace aepage
