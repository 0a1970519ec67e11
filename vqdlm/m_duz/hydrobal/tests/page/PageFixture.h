// The hydro-balancer settings page loaded by the control's page host, against the simulated
// hydro balancer over a real TCP channel of the device communication library. Helpers read the
// telegrams the module received and the messages the page sent to its parent.
#pragma once

#include "SimHydroBal.h"

#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"
#include "vqdlm/testing/RecordsPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace hydrobal {

using namespace HydroBal;

constexpr BYTE kModule = 11;
constexpr int kOperator = 0x01000000;
constexpr int kExpert = 0x02000000;
constexpr int kAdministrator = 0x03000000;
constexpr int kService = 0x05000000;

using simmodule::Bytes;
using Request = pagetest::ModuleRequest;

class PageFixture : public pagetest::CRecordsPageFixture<simmodule::CSimHydroBal, CHBAModuleCtl> {
protected:
    // Writes gives the data bytes (from byte 3) of the telegrams.
    PageFixture() : CRecordsPageFixture(kModule, simmodule::kHydroBalRecordsTypeCode, "hydrobal.dll", 3) {}

    // Selects tab `tab` as the operator does.
    void SelectTab(int tab)
    {
        page->GetTabCtrl().SetCurSel(tab);
        page->OnTabChange();
    }

    // The last value of a parent message's wParam; -1 when none came.
    long long LastParent(UINT message) const
    {
        const auto found = Parent(message);
        return found.empty() ? -1 : static_cast<long long>(found.back().wParam);
    }

    simmodule::CSimHydroBal*& hydro = device;
};

}  // namespace hydrobal
