// pagetest::CRecordsPageFixture: the fixture of a records settings page (one on
// PageFrame::CRecordsPage) against its simulated module: the page loaded at an access level and
// its load cycle waited for, the one-byte requests the module received in order, the longer
// telegrams it received (the writes) and the messages the page sent to its parent.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per
// test).
#pragma once

#include "platform/testing/Bounds.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace pagetest {

// A request the PC sent: command and its one data byte (the sub-code).
using ModuleRequest = std::pair<BYTE, BYTE>;

template <class Device, class Page>
class CRecordsPageFixture : public CSimPageFixture<Device, Page> {
protected:
    using Base = CSimPageFixture<Device, Page>;
    using Bytes = simmodule::Bytes;
    using Request = ModuleRequest;

    // The page library `dllName` for the module of `typeCode` at `module`; Writes gives a
    // telegram from byte `writeFrom` on (0 the whole telegram, 3 its data).
    CRecordsPageFixture(BYTE module, BYTE typeCode, const char* dllName, size_t writeFrom)
        : Base(module, typeCode, dllName, Base::MessageBoxes::kRecorded), m_writeFrom(writeFrom)
    {
    }

    // Loads the page at `level` and waits until its load cycle is complete (when asked).
    void Open(int level, bool waitLoaded = true)
    {
        ASSERT_NO_FATAL_FAILURE(this->Load(level));
        if (!waitLoaded)
            return;
        // A load is a round trip per value: on a machine busy with other tests it takes its time.
        ASSERT_TRUE(PumpUntil([&] { return this->page->RequestCycle().IsComplete(); }, kvtest::kWorkBoundMs))
            << "load step " << this->page->RequestCycle().Step() << ", module received "
            << ::testing::PrintToString(Requests());
        Pump();
    }

    // The one-byte requests (command 0x10 or 0x11 and the byte) in the order received.
    std::vector<Request> Requests() const
    {
        std::vector<Request> requests;
        for (const Bytes& t : this->sim.Received()) {
            if ((t[0] == 0x10 || t[0] == 0x11) && t.size() == 4)
                requests.emplace_back(t[0], t[3]);
        }
        return requests;
    }
    // The telegrams of `command` with more than one data byte, from the fixture's first byte on.
    std::vector<Bytes> Writes(BYTE command) const
    {
        std::vector<Bytes> writes;
        for (const Bytes& t : this->sim.Received()) {
            if (t[0] == command && t.size() > 4)
                writes.emplace_back(t.begin() + static_cast<std::ptrdiff_t>(m_writeFrom), t.end());
        }
        return writes;
    }
    // The messages `message` the page sent to its parent, in order.
    std::vector<ParentMessage> Parent(UINT message) const
    {
        std::vector<ParentMessage> found;
        for (const ParentMessage& m : this->host->ParentMessages()) {
            if (m.message == message)
                found.push_back(m);
        }
        return found;
    }

private:
    size_t m_writeFrom;
};

}  // namespace pagetest
