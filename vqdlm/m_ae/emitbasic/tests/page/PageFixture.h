// The acoustic-emission module page loaded by the control's page host, against the simulated
// Osprey module over a real TCP channel, in a private installation whose machine database is a
// real SQLite file reached through ODBC.
#pragma once

#include "SimOsprey.h"

#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/testing/DefaultDatabasesInstallation.h"
#include "vqdlm/testing/RecordsPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace aepage {

using namespace EmitBasic;

constexpr BYTE kModule = 9;
constexpr int kAdministrator = 0x03000000;
constexpr int kService = 0x05000000;

using Request = pagetest::ModuleRequest;

// One installation per test program, with the default databases.
inline kvtest::OdbcTestInstallation& Installation()
{
    return pagetest::DefaultDatabasesInstallation();
}

class PageFixture : public pagetest::CRecordsPageFixture<simmodule::CSimOsprey, CAEModuleCtl> {
protected:
    PageFixture() : CRecordsPageFixture(kModule, simmodule::kOspreyTypeCode, "emitbasic.dll", 0) {}

    void SetUp() override
    {
        Installation();
        CRecordsPageFixture::SetUp();
    }

    simmodule::CSimOsprey*& osprey = device;
};

}  // namespace aepage
