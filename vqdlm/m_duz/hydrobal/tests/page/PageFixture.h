// The hydro-balancer settings page loaded by the control's page host, against the simulated
// hydro balancer over a real TCP channel of the device communication library. Helpers read the
// telegrams the module received and the messages the page sent to its parent.
#pragma once

#include "SimHydroBal.h"

#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace hydrobal {

using namespace HydroBal;

constexpr BYTE kModule = 11;
constexpr int kOperator = 0x01000000;
constexpr int kExpert = 0x02000000;
constexpr int kAdministrator = 0x03000000;
constexpr int kService = 0x05000000;

using simmodule::Bytes;
// A request the PC sent: command and its one data byte.
using Request = std::pair<BYTE, BYTE>;

class PageFixture : public pagetest::CSimPageFixture<simmodule::CSimHydroBal, CHBAModuleCtl> {
protected:
    PageFixture()
        : CSimPageFixture(kModule, simmodule::kHydroBalRecordsTypeCode, "hydrobal.dll", MessageBoxes::kRecorded)
    {
    }

    // Loads the page at `level` and waits until its load sequence is complete (when asked).
    void Open(int level, bool waitLoaded = true)
    {
        ASSERT_NO_FATAL_FAILURE(Load(level));
        if (waitLoaded) {
            ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() == CHBAModuleCtl::kLoadComplete; }))
                << "load step " << page->GetLoadStep() << ", module received " << ::testing::PrintToString(Requests());
            pagetest::Pump();
        }
    }
    // Selects tab `tab` as the operator does.
    void SelectTab(int tab)
    {
        page->GetTabCtrl().SetCurSel(tab);
        page->OnTabChange();
    }

    // The one-byte requests (command 0x10 or 0x11 and the byte) in the order received.
    std::vector<Request> Requests() const
    {
        std::vector<Request> requests;
        for (const Bytes& t : sim.Received()) {
            if ((t[0] == 0x10 || t[0] == 0x11) && t.size() == 4)
                requests.emplace_back(t[0], t[3]);
        }
        return requests;
    }
    // The data bytes of the telegrams of `command` with more than one data byte.
    std::vector<Bytes> Writes(BYTE command) const
    {
        std::vector<Bytes> writes;
        for (const Bytes& t : sim.Received()) {
            if (t[0] == command && t.size() > 4)
                writes.emplace_back(t.begin() + 3, t.end());
        }
        return writes;
    }
    std::vector<pagetest::ParentMessage> Parent(UINT message) const
    {
        std::vector<pagetest::ParentMessage> found;
        for (const pagetest::ParentMessage& m : host->ParentMessages()) {
            if (m.message == message)
                found.push_back(m);
        }
        return found;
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
