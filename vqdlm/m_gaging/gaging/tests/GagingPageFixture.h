// The gauging settings page loaded by the control's page host, against the simulated Merlin
// module over a real TCP channel of the device communication library. Helpers read what the
// module received.
#pragma once

#include "SimMerlin.h"

#include "vqdlm/m_gaging/gaging/GagingWindow.h"
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Gaging;

namespace gagingpage {

constexpr BYTE kModule = 20;
constexpr BYTE kPc = 100;
constexpr LPARAM kExpert = 0x02000000;

class PageFixture : public pagetest::CSimPageFixture<simmodule::CSimMerlin, CGagingWindow> {
protected:
    PageFixture() : CSimPageFixture(kModule, simmodule::kMerlinTypeCode, "gaging.dll", MessageBoxes::kRecorded) {}

    // Loads the page at the access level (bits 24-31) and, when asked, waits for the loaded state.
    void Open(LPARAM level, bool waitLoaded = true)
    {
        ASSERT_NO_FATAL_FAILURE(Load(static_cast<int>(level)));
        if (waitLoaded) {
            ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() == CGagingWindow::kLoaded; }))
                << "load step " << page->GetLoadStep();
        }
    }

    // The requests of command 16, 17 and 29 in the order received: command, then the data bytes.
    std::vector<simmodule::Bytes> Requests() const
    {
        std::vector<simmodule::Bytes> requests;
        for (const simmodule::Bytes& t : sim.Received()) {
            if ((t[0] == 16 || t[0] == 17 || t[0] == 29) && t.size() >= 4 && t.size() <= 5) {
                simmodule::Bytes request{t[0]};
                request.insert(request.end(), t.begin() + 3, t.end());
                requests.push_back(request);
            }
        }
        return requests;
    }
    // Telegrams of command 16 that carry a whole record (a write): the data bytes.
    std::vector<simmodule::Bytes> Writes() const
    {
        std::vector<simmodule::Bytes> writes;
        for (const simmodule::Bytes& t : sim.Received()) {
            if (t[0] == 16 && t.size() > 5)
                writes.emplace_back(t.begin() + 3, t.end());
        }
        return writes;
    }
    void Action(WPARAM action, LPARAM argument = 0) { host->Send(WM_MODULEACTION, action, argument); }
    CString Cell(int row, int column) const { return page->ParameterGrid().GetItemText(row, column); }

    simmodule::CSimMerlin*& merlin = device;
};

inline int32_t Int32At(const simmodule::Bytes& bytes, size_t offset)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= uint32_t(bytes.at(offset + i)) << (8 * i);
    return static_cast<int32_t>(v);
}

}  // namespace gagingpage
