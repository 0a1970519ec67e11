// harriertest::CHarrierPageFixture: the set-up the tests of the Harrier data pages share: the
// program's one ODBC installation (its registry file and default databases, made before every
// test), this PC's bus address, a simulated Harrier module at the test's address on loopback TCP
// (StartBus, which a test calls when its module is prepared) and, at the end, the bus closed with
// every receive slot handed back and the registry file let go. A test makes its page window itself.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per test).
#pragma once

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <vector>

namespace harriertest {

using Bytes = std::vector<BYTE>;
constexpr BYTE kPc = 100;

// One installation for the whole program: the machine database library keeps the installation
// root it found first, so every test uses the same one.
inline kvtest::OdbcTestInstallation& Installation()
{
    static kvtest::OdbcTestInstallation installation;
    return installation;
}

class CHarrierPageFixture : public pagetest::CSimPageFixture<simmodule::CSimHarrier> {
protected:
    explicit CHarrierPageFixture(BYTE module) : CSimPageFixture(module, simmodule::kHarrierTypeCode, nullptr) {}

    void SetUp() override
    {
        platform::SetRegistryFile(Installation().Dir() / "registry.reg");
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        SetTransmitAddress(kPc);
    }
    // The simulated module (prepared by PrepareDevice) listening and linked.
    void StartBus() { ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp()); }
    // After the test's page is gone: the bus, when it was started, then the registry file.
    void TearDown() override
    {
        if (harrier != nullptr)
            CSimPageFixture::TearDown();
        platform::SetRegistryFile("");
    }
    void AfterClose() override
    {
        kvtest::ui::PumpUntil([] { return GetWorkload() == 0.0; });
    }

    simmodule::CSimHarrier*& harrier = device;
};

}  // namespace harriertest
