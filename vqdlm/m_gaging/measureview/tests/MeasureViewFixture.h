// The measurement screen loaded by the control's page host, against the simulated Merlin module
// over a real TCP channel of the device communication library, with helpers that read what the
// module received and send what the module would send; the program's application, named once.
#pragma once

#include "SimMerlin.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_gaging/measureview/GagingView.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace measureview {

constexpr BYTE kModule = 21;
constexpr BYTE kPc = 100;

using simmodule::Bytes;

inline const bool g_application = kvtest::ui::UseApplication("measureview_page_tests");

inline bool Visible(CWnd& window)
{
    return ::IsWindowVisible(window.GetSafeHwnd()) != FALSE;
}

inline void PutInt32(Bytes& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(value) >> (8 * i)));
}

// One 21-byte layout line entry.
inline Bytes Entry(char kind, BYTE number, const std::string& label, BYTE digits = 0, BYTE alignment = 'L',
                   int32_t scale = 0, char type = 'M')
{
    Bytes e{static_cast<BYTE>(kind), static_cast<BYTE>(type), number};
    for (size_t i = 0; i < 12; ++i)
        e.push_back(i < label.size() ? static_cast<BYTE>(label[i]) : BYTE{0});
    e.push_back(digits);
    e.push_back(alignment);
    PutInt32(e, scale);
    return e;
}

// A 170-byte layout: the sequence number, the carried byte, the entries, then empty entries.
inline Bytes Layout(BYTE sequence, const std::vector<Bytes>& entries)
{
    Bytes block{sequence, 0};
    for (const Bytes& e : entries)
        block.insert(block.end(), e.begin(), e.end());
    while (block.size() < simmodule::kMerlinLayoutSize) {
        const Bytes empty = Entry('0', 0, "");
        block.insert(block.end(), empty.begin(), empty.end());
    }
    return block;
}

class ViewFixture : public pagetest::CSimPageFixture<simmodule::CSimMerlin, CGagingView> {
protected:
    ViewFixture() : CSimPageFixture(kModule, simmodule::kMerlinTypeCode, "measureview.dll") {}

    // Loads the page and, when asked, waits until its start-up chain is through.
    void Open(bool waitReady = true)
    {
        ASSERT_NO_FATAL_FAILURE(Load(0));
        if (waitReady) {
            ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetStartupStep() == CGagingView::Ready; }))
                << "start-up step " << page->GetStartupStep();
        }
    }

    // The requests of the page in the order received: command, then the data bytes (of at most
    // `maxData` bytes, so that record writes are left out).
    std::vector<Bytes> Requests(size_t maxData = 8) const
    {
        std::vector<Bytes> requests;
        for (const Bytes& t : sim.Received()) {
            if (t.size() < 3 || t[0] == 4 || t.size() - 3 > maxData)
                continue;
            Bytes request{t[0]};
            request.insert(request.end(), t.begin() + 3, t.end());
            requests.push_back(request);
        }
        return requests;
    }
    size_t CountRequests(const Bytes& request) const
    {
        size_t n = 0;
        for (const Bytes& r : Requests(64))
            n += r == request ? 1 : 0;
        return n;
    }
    // A function-28 telegram of the module with the mask and the values.
    bool SendLineValues(WORD mask, const std::vector<int32_t>& values)
    {
        Bytes telegram{28, kModule, kPc, static_cast<BYTE>(mask), static_cast<BYTE>(mask >> 8)};
        for (int32_t v : values)
            PutInt32(telegram, v);
        return sim.SendTelegram(telegram);
    }
    // A function-29 telegram: channel, then a, b, c.
    bool SendLiveValues(BYTE channel, int32_t a, int32_t b, int32_t c)
    {
        Bytes telegram{29, kModule, kPc, channel};
        for (int32_t v : {a, b, c})
            PutInt32(telegram, v);
        return sim.SendTelegram(telegram);
    }
    bool SendState(const Bytes& state)
    {
        Bytes telegram{8, kModule, kPc};
        telegram.insert(telegram.end(), state.begin(), state.end());
        return sim.SendTelegram(telegram);
    }
    LRESULT Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return host->Send(message, wParam, lParam); }

    simmodule::CSimMerlin*& merlin = device;
};

using pagetest::WithoutRepeats;

}  // namespace measureview
