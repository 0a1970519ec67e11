// pagetest::CSettingsPageFixture: the fixture of the module settings pages' tests (harrier,
// planebal): the page against its simulated module (CSimPageFixture) with the program's one ODBC
// installation, its registry file and the default databases the pages' trees read, and the
// requests the module got, each as its command with the sub-code (byte 3) the page asked for.
// The family gives how its requests read as a RequestShape row.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per
// test).
#pragma once

#include "SimModule.h"

#include "platform/core/Registry.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <vector>

namespace pagetest {

// How a family's requests read: a command left out (the keep-alive), a command without a
// sub-code; -1 for none.
struct RequestShape {
    int leftOut;
    int withoutSubCode;
};

template <class Device>
class CSettingsPageFixture : public CSimPageFixture<Device> {
protected:
    using Bytes = simmodule::Bytes;

    CSettingsPageFixture(BYTE module, BYTE typeCode, const char* dllName, const RequestShape& shape)
        : CSimPageFixture<Device>(module, typeCode, dllName), m_module(module), m_shape(shape)
    {
    }

    // One installation for the whole program: the machine database library keeps the
    // installation root it found first, so every test uses the same one.
    static kvtest::OdbcTestInstallation& Installation()
    {
        static kvtest::OdbcTestInstallation installation;
        return installation;
    }

    void SetUp() override
    {
        platform::SetRegistryFile(Installation().Dir() / "registry.reg");
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture<Device>::SetUp());
    }
    void TearDown() override
    {
        CSimPageFixture<Device>::TearDown();
        platform::SetRegistryFile("");
    }

    // Command and sub-code of every request the module got, in order.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> found;
        for (const Bytes& t : this->sim.Received()) {
            if (t.size() < 3 || t[2] != m_module || t[0] == m_shape.leftOut)
                continue;
            const bool commandOnly = t.size() < 4 || t[0] == m_shape.withoutSubCode;
            found.push_back(commandOnly ? Bytes{t[0]} : Bytes{t[0], t[3]});
        }
        return found;
    }
    size_t Count(const Bytes& request) const
    {
        size_t n = 0;
        for (const Bytes& r : Requests())
            n += r == request ? 1 : 0;
        return n;
    }
    // How often the page told its parent that it has loaded (WM_DISPLAYLAYERLOADED).
    size_t Loaded() const
    {
        size_t n = 0;
        for (const ParentMessage& m : this->host->ParentMessages())
            n += m.message == WM_DISPLAYLAYERLOADED ? 1 : 0;
        return n;
    }
    // Every tab's tree of the page's tab control `tabs` is disabled (the page is offline).
    template <class TabCtrl>
    static bool AllTreesDisabled(TabCtrl& tabs)
    {
        for (int tab = 0; tab < TabCtrl::kTabs; ++tab) {
            if (!tabs.GetDialog(tab).Tree().IsDisabled())
                return false;
        }
        return true;
    }

private:
    BYTE m_module;
    RequestShape m_shape;
};

}  // namespace pagetest
