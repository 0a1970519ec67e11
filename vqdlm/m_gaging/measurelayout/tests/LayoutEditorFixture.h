// The screen-layout editor loaded by the control's page host, against the simulated Merlin
// module over a real TCP channel of the device communication library. Helpers read what the
// module received and build layout lines.
#pragma once

#include "SimMerlin.h"

#include "platform/ui/ComboBox.h"
#include "vqdlm/m_gaging/measurelayout/ConfigWindow.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layouteditor {

constexpr BYTE kModule = 20;
constexpr size_t kHeader = 3;  // command, sender, receiver
constexpr size_t kLineSize = 21;
constexpr size_t kLinesOffset = 2;  // in the block

// A 21-byte layout line.
inline simmodule::Bytes Line(char kind, char type, BYTE number, const std::string& label, BYTE digits, BYTE alignment,
                             int32_t scale)
{
    simmodule::Bytes line(kLineSize, ' ');
    line[0] = static_cast<BYTE>(kind);
    line[1] = static_cast<BYTE>(type);
    line[2] = number;
    for (size_t i = 0; i < label.size() && i < 12; ++i)
        line[3 + i] = static_cast<BYTE>(label[i]);
    line[15] = digits;
    line[16] = alignment;
    for (size_t i = 0; i < 4; ++i)
        line[17 + i] = static_cast<BYTE>(static_cast<uint32_t>(scale) >> (8 * i));
    return line;
}

// A block of the header bytes and the lines, filled up with empty lines.
inline simmodule::Bytes Block(BYTE sequence, BYTE carried, const std::vector<simmodule::Bytes>& lines)
{
    simmodule::Bytes block{sequence, carried};
    for (const simmodule::Bytes& line : lines)
        block.insert(block.end(), line.begin(), line.end());
    while (block.size() < simmodule::kMerlinLayoutSize) {
        const simmodule::Bytes empty = Line('0', 'M', 0, "", 0, 'L', 0);
        block.insert(block.end(), empty.begin(), empty.end());
    }
    return block;
}

class LayoutEditorPage : public pagetest::CSimPageFixture<simmodule::CSimMerlin, CConfigWindow> {
protected:
    LayoutEditorPage() : CSimPageFixture(kModule, simmodule::kMerlinTypeCode, "measurelayout.dll") {}

    // Loads the page and, when asked, waits until it is ready (state, layout, settings read).
    void Open(bool waitReady = true)
    {
        ASSERT_NO_FATAL_FAILURE(Load(0));
        if (waitReady) {
            ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetState() == CConfigWindow::kReady; }))
                << "state " << page->GetState();
            pagetest::Pump();  // the form's change notices of the fill
        }
    }

    // Handles what the page has pending, then makes sure that the module received everything the
    // page sent so far: a module-state request of the test's own travels behind it on the link.
    void Flush()
    {
        pagetest::Pump();
        auto states = [&] { return sim.CountReceived([](const simmodule::Bytes& t) { return t[0] == 8; }); };
        const size_t before = states();
        SendData(8, kModule, nullptr, 0);
        EXPECT_TRUE(sim.WaitUntil([&] { return states() > before; }, pagetest::kBound));
    }
    // The layout writes the module received: the 171 data bytes of each.
    std::vector<simmodule::Bytes> Writes() const
    {
        std::vector<simmodule::Bytes> writes;
        for (const simmodule::Bytes& t : sim.Received()) {
            if (t[0] == 17 && t.size() > kHeader + 1)
                writes.emplace_back(t.begin() + kHeader, t.end());
        }
        return writes;
    }
    // The requests the page sent (command and data bytes), writes left out.
    std::vector<simmodule::Bytes> Requests() const
    {
        std::vector<simmodule::Bytes> requests;
        for (const simmodule::Bytes& t : sim.Received()) {
            if ((t[0] == 8 || t[0] == 16 || t[0] == 17) && t.size() <= kHeader + 1) {
                simmodule::Bytes request{t[0]};
                request.insert(request.end(), t.begin() + kHeader, t.end());
                requests.push_back(request);
            }
        }
        return requests;
    }
    void SetUnit(BYTE unit)
    {
        ChangeState([&](simmodule::MerlinState& s) { s.records[{5, 0, 0}][5] = unit; });
    }
    void Key(LPARAM command) { host->Send(WM_MODULEACTION, CConfigWindow::kFormCommand, command); }
    void Action(WPARAM action) { host->Send(WM_MODULEACTION, action, 0); }
    CString FieldText(int row, int column) const
    {
        CString text;
        page->Form().Field(row, column)->GetWindowText(text);
        return text;
    }
    CComboBox* List(int row, int column) const { return static_cast<CComboBox*>(page->Form().Field(row, column)); }
    bool Shown(int row, int column) const { return (page->Form().Field(row, column)->GetStyle() & WS_VISIBLE) != 0; }

    simmodule::CSimMerlin*& merlin = device;
};

}  // namespace layouteditor
