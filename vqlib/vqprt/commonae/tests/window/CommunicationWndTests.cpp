// The communication window through the whole road: its requests leave through libdevlink over
// loopback TCP to the simulated Harrier and Osprey modules, their telegrams come back to the
// window, and the owner window gets messages 1111 to 1115. The Harrier envelope read learns the
// set range first and only once; writes take the active-set step; with a worker thread the
// envelope of 1112 is valid while the owner handles it, and releasing ends the thread. A waiting
// write that cannot start ends by the time-out, without taking another write's end for its own.
#include "../EnvelopeFixtures.h"

#include "SimHarrier.h"
#include "SimModule.h"
#include "SimOsprey.h"

#include "vqlib/vqprt/commonae/CommunicationWnd.h"

#include "platform/core/Thread.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/harrier/Limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace CommunicationWndTests {

using namespace CommonAE;
using Bytes = std::vector<BYTE>;
using kvtest::kBoundMs;

namespace {

// Drives one window object from the test thread through a real message loop and checks both ends
// of each request: the messages the owner window recorded and the telegrams the simulator
// received. The fixture sets up simulator, owner window and connection before a test and takes
// them down in a fixed order. Tests reach the window through Attach and Call, which run on the
// loop thread; with a worker thread, requests may come straight from the test thread. A test notes
// the length of the received list before a request, waits for the owner's message, then looks at
// the telegrams from that mark on.
constexpr BYTE kPc = 100;
constexpr BYTE kHarrierAddress = 5;
constexpr BYTE kOspreyAddress = 6;

// A message the owner window got; for 1112 a copy of the envelope it carried.
struct Message {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Stays empty for the other messages and for a 1112 whose lParam is null, so tests check
    // has_value() before they look inside.
    std::optional<CCommonEnvelope> envelope;
    // Taken inside the handler, so it names the thread that handled the message, not the one that
    // sent it.
    DWORD thread = 0;
};

class COwner {
public:
    explicit COwner(kvtest::LoopThread& loop)
        : m_window(loop, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
              // A range check on the message numbers: it relies on the set-range message being the
              // lowest and the deleted message the highest of the five, 1111 and 1115.
              if (message < WM_COMMONAE_SET_RANGE || message > WM_COMMONAE_ENVELOPE_DELETED)
                  return std::nullopt;
              Message got{message, wParam, lParam, std::nullopt, ::GetCurrentThreadId()};
              // The pointer in lParam is good only while this handler runs, so the envelope is
              // copied here; keeping the pointer would leave the test thread reading an envelope
              // that may be gone.
              if (message == WM_COMMONAE_ENVELOPE_RECEIVED && lParam != 0)
                  got.envelope = *reinterpret_cast<const CCommonEnvelope*>(lParam);
              m_messages.Add(std::move(got));
              return 0;
          })
    {
    }

    HWND Handle() const { return m_window.Handle(); }

    // The messages `message` once `count` of them arrived (empty past the bound).
    std::vector<Message> Await(UINT message, size_t count = 1)
    {
        // Waits on the number of messages of this one kind, so others arriving in between don't
        // end the wait. The record is read again afterwards and may hold more or fewer than
        // `count`, which is why callers check the size. Messages are not consumed: to see a second
        // 1112, a test asks for a count of 2 and looks at index 1.
        m_messages.WaitUntil(
            [&](const std::vector<Message>& messages) { return Of(messages, message).size() >= count; });
        return Of(m_messages.Events(), message);
    }

    // Does not wait; it counts what has been recorded so far, so call it after an Await that
    // orders it behind the event of interest.
    size_t Count(UINT message) { return Of(m_messages.Events(), message).size(); }

private:
    static std::vector<Message> Of(const std::vector<Message>& messages, UINT message)
    {
        std::vector<Message> found;
        for (const Message& m : messages) {
            if (m.message == message)
                found.push_back(m);
        }
        return found;
    }

    kvtest::Recorder<Message> m_messages;
    // The handler writes to m_messages through `this`. Declared after the recorder, the window is
    // made when the recorder already exists and destroyed while it still does, so a late message
    // can't reach a dead recorder.
    kvtest::HandlerWindow m_window;  // last: goes first
};

using aetest::HarrierSetRecords;
using aetest::RangeRecords;
using aetest::Samples;

class CommunicationWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTransmitAddress(kPc);
        sim = std::make_unique<simmodule::CSimModule>(std::vector<simmodule::ModuleConfig>{
            {kHarrierAddress, simmodule::kHarrierTypeCode}, {kOspreyAddress, simmodule::kOspreyTypeCode}});
        // Port 0 lets the system pick a free port; the client side below asks for it with Port(),
        // so no fixed port has to be free.
        ASSERT_TRUE(sim->ListenTcp(0));
        // Plain pointers into devices that `sim` owns: they are valid until sim is reset at the
        // end of TearDown. The casts give null if the device at the address is of another class,
        // which the checks below catch.
        harrier = dynamic_cast<simmodule::CSimHarrier*>(sim->Device(kHarrierAddress));
        osprey = dynamic_cast<simmodule::CSimOsprey*>(sim->Device(kOspreyAddress));
        ASSERT_NE(harrier, nullptr);
        ASSERT_NE(osprey, nullptr);
        owner = std::make_unique<COwner>(loop);
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        // Both ends are awaited, the library's connection state here and the simulator's link
        // next, so that a test's first request doesn't run ahead of the connection.
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kBoundMs));
    }

    void TearDown() override
    {
        // The window goes first, on the thread that made it, while its owner's handle and the
        // connection still exist. Then the owner window, the connection and, once the loop has
        // settled, the simulator. The null check is needed because a test may never attach, or
        // SetUp may have stopped early.
        loop.Run([this] {
            if (window) {
                window->Release();
                window.reset();
            }
        });
        owner.reset();
        loop.Run([] { CloseConnection(); });
        loop.Settle();
        sim.reset();
    }

    // Makes the window on the loop thread and attaches it.
    int Attach(BYTE address, int deviceType, BOOL ownThread = FALSE)
    {
        int result = 0;
        loop.Run([&] {
            // An existing window is kept, so a second Attach in a test goes to the same object;
            // the test of a busy window depends on that.
            if (!window)
                window = std::make_unique<CCommunicationWnd>();
            result = window->Attach(owner->Handle(), address, deviceType, ownThread);
        });
        return result;
    }

    int Call(const std::function<int(CCommunicationWnd&)>& request)
    {
        int result = 0;
        // The result is written by reference from the loop thread and read after Run, so Run has
        // to finish the request before this returns. The window must have been made by Attach
        // first.
        loop.Run([&] { result = request(*window); });
        return result;
    }

    // Telegrams the modules got from position `from` on, with `command`, to `address`.
    std::vector<Bytes> ReceivedSince(size_t from, BYTE address) const
    {
        // `from` indexes the simulator's whole list, over both modules, so a mark is the size of
        // Received() and not of an earlier result of this method. Byte 0 is the command and byte 2
        // the module address; the size check guards byte 2. Telegrams with command 4 are left out
        // so that they don't disturb the counts and positions the tests check.
        const std::vector<Bytes> all = sim->Received();
        std::vector<Bytes> found;
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].size() >= 3 && all[i][2] == address && all[i][0] != 4)
                found.push_back(all[i]);
        }
        return found;
    }

    void PrepareHarrierSets()
    {
        // Set 2 is the one the tests read, write and delete. Sets 125 and 127 hold the minimum and
        // maximum values that the window asks for before its first envelope read.
        harrier->StoreSet(2, HarrierSetRecords(2));
        harrier->StoreSet(125, RangeRecords(0, 0));
        harrier->StoreSet(127, RangeRecords(200, 100));
    }

    kvtest::LoopThread loop;
    std::unique_ptr<simmodule::CSimModule> sim;
    simmodule::CSimHarrier* harrier = nullptr;
    simmodule::CSimOsprey* osprey = nullptr;
    std::unique_ptr<COwner> owner;
    std::unique_ptr<CCommunicationWnd> window;
};

}  // namespace

TEST_F(CommunicationWindow, ConstructedDetached)
{
    // This local hides the fixture's `osprey` pointer; it is a window, not the simulated module.
    CCommunicationWnd osprey;
    EXPECT_EQ(osprey.IsAttached(), 0);
    EXPECT_EQ(osprey.GetModuleAddress(), 0);
    EXPECT_EQ(osprey.GetDefaultDeviceType(), CommonAEEnums::AE);
    EXPECT_EQ(osprey.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(osprey.IsActive());
    EXPECT_EQ(osprey.GetDeviceType(), CommonAEEnums::AE);
    CCommunicationWnd harrierEditor(CommonAEEnums::Harrier);
    EXPECT_EQ(harrierEditor.GetDefaultDeviceType(), CommonAEEnums::Harrier);
    EXPECT_EQ(harrierEditor.GetDeviceType(), CommonAEEnums::Harrier);
    // Release without a window only clears the flag, twice as well.
    harrierEditor.Release();
    harrierEditor.Release();
    EXPECT_EQ(harrierEditor.IsAttached(), 0);
}

TEST_F(CommunicationWindow, HarrierEnvelopeReadLearnsTheRangeOnce)
{
    PrepareHarrierSets();
    ASSERT_EQ(Attach(kHarrierAddress, CommonAEEnums::Harrier), 1);
    EXPECT_EQ(window->IsAttached(), 1);

    // Written first, with the active-set step: active set, envelope blocks, the set.
    const CCommonEnvelope written = aetest::HarrierEnvelope(2, 100, 1000, {10, 500});
    size_t mark = sim->Received().size();
    ASSERT_EQ(Call([&](auto& w) { return w.AsyncSendEnvelope(written); }), 1);
    const std::vector<Message> sent = owner->Await(WM_COMMONAE_ENVELOPE_SENT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 1u);
    // The second parameter is 1 for AsyncSendEnvelope, while the waiting SendEnvelope in the
    // worker test gives 0; the last test uses this to tell whose write ended.
    EXPECT_EQ(sent[0].lParam, 1);
    ASSERT_EQ(owner->Await(WM_COMMONAE_ACTIVE_SET).size(), 1u);
    std::vector<Bytes> telegrams = ReceivedSince(mark, kHarrierAddress);
    ASSERT_GE(telegrams.size(), 3u);
    EXPECT_EQ(telegrams.front(), (Bytes{0x10, kPc, kHarrierAddress, 2}));
    EXPECT_EQ(telegrams[1][0], 0x19);
    EXPECT_EQ(telegrams.back()[0], 0x10);
    EXPECT_EQ(telegrams.back()[3], 1);
    EXPECT_EQ(telegrams.back()[4], 2);

    // The first read asks for minimum and maximum values, then the set, then the blocks.
    mark = sim->Received().size();
    ASSERT_EQ(Call([](auto& w) { return w.EnvelopeRequest(2); }), 1);
    std::vector<Message> read = owner->Await(WM_COMMONAE_ENVELOPE_RECEIVED);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].wParam, 1u);
    ASSERT_TRUE(read[0].envelope.has_value());
    EXPECT_EQ(read[0].envelope->GetType(), CommonAEEnums::Harrier);
    EXPECT_EQ(read[0].envelope->GetSetNumber(), 2);
    EXPECT_EQ(Samples(*read[0].envelope), Samples(written));
    EXPECT_EQ(read[0].envelope->GetNumberOfSynchronisationPoints(), 2u);
    telegrams = ReceivedSince(mark, kHarrierAddress);
    // Three fixed requests and at least one block: the check makes indices 0 to 2 valid and keeps
    // the loop from index 3 from passing without a block.
    ASSERT_GE(telegrams.size(), 4u);
    EXPECT_EQ(telegrams[0], (Bytes{0x10, kPc, kHarrierAddress, 125}));
    EXPECT_EQ(telegrams[1], (Bytes{0x10, kPc, kHarrierAddress, 127}));
    EXPECT_EQ(telegrams[2], (Bytes{0x10, kPc, kHarrierAddress, 1, 2}));
    for (size_t i = 3; i < telegrams.size(); ++i)
        EXPECT_EQ(telegrams[i][0], 0x19) << i;

    // A second read: only the set and the blocks.
    mark = sim->Received().size();
    ASSERT_EQ(Call([](auto& w) { return w.EnvelopeRequest(2); }), 1);
    // The first read's message is still in the record, so this waits for two and looks at index 1.
    read = owner->Await(WM_COMMONAE_ENVELOPE_RECEIVED, 2);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].wParam, 1u);
    telegrams = ReceivedSince(mark, kHarrierAddress);
    ASSERT_GE(telegrams.size(), 2u);
    EXPECT_EQ(telegrams[0], (Bytes{0x10, kPc, kHarrierAddress, 1, 2}));
    for (size_t i = 1; i < telegrams.size(); ++i)
        EXPECT_EQ(telegrams[i][0], 0x19) << i;
    // The wrapper is idle again once its callback ran.
    EXPECT_EQ(Call([](auto& w) { return w.GetAESetState(); }), AESet_Idle);
}

TEST_F(CommunicationWindow, HarrierMessages)
{
    PrepareHarrierSets();
    ASSERT_EQ(Attach(kHarrierAddress, CommonAEEnums::Harrier), 1);

    ASSERT_EQ(Call([](auto& w) { return w.SetRangeRequest(); }), 1);
    const std::vector<Message> range = owner->Await(WM_COMMONAE_SET_RANGE);
    ASSERT_EQ(range.size(), 1u);
    EXPECT_NE(range[0].wParam, 0u);
    EXPECT_NE(range[0].lParam, 0);

    ASSERT_EQ(Call([](auto& w) { return w.ActiveSetRequest(); }), 1);
    const std::vector<Message> active = owner->Await(WM_COMMONAE_ACTIVE_SET);
    ASSERT_EQ(active.size(), 1u);
    // Compared with the simulator's own state, so the test doesn't depend on which set the module
    // starts with.
    EXPECT_EQ(active[0].wParam, harrier->ActiveSet());

    const CCommonEnvelope written = aetest::HarrierEnvelope(2, 50, 500, {});
    ASSERT_EQ(Call([&](auto& w) { return w.SendEnvelope(written); }), 1);
    EXPECT_EQ(owner->Await(WM_COMMONAE_ENVELOPE_SENT).size(), 1u);

    ASSERT_EQ(Call([](auto& w) { return w.DeleteEnvelopeRequest(2); }), 1);
    const std::vector<Message> deleted = owner->Await(WM_COMMONAE_ENVELOPE_DELETED);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].wParam, 2u);

    // A silent module: the read ends with 1112 (0) and an empty Harrier envelope of the set.
    sim->SetSilent(true);
    ASSERT_EQ(Call([](auto& w) { return w.EnvelopeRequest(2); }), 1);
    const std::vector<Message> failed = owner->Await(WM_COMMONAE_ENVELOPE_RECEIVED);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].wParam, 0u);
    ASSERT_TRUE(failed[0].envelope.has_value());
    EXPECT_EQ(failed[0].envelope->GetType(), CommonAEEnums::InvalidHarrier);
    EXPECT_EQ(failed[0].envelope->GetSetNumber(), 2);
}

TEST_F(CommunicationWindow, OspreyMessagesAndTheActiveSetWrite)
{
    ASSERT_EQ(Attach(kOspreyAddress, CommonAEEnums::AE), 1);

    ASSERT_EQ(Call([](auto& w) { return w.SetRangeRequest(); }), 1);
    const std::vector<Message> range = owner->Await(WM_COMMONAE_SET_RANGE);
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0].wParam, 1u);
    EXPECT_EQ(range[0].lParam, 4);

    ASSERT_EQ(Call([](auto& w) { return w.EnvelopeRequest(1); }), 1);
    const std::vector<Message> read = owner->Await(WM_COMMONAE_ENVELOPE_RECEIVED);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].wParam, 1u);
    ASSERT_TRUE(read[0].envelope.has_value());
    EXPECT_EQ(read[0].envelope->GetType(), CommonAEEnums::AE);
    EXPECT_EQ(read[0].envelope->GetNumberSamples(), 100);

    // Set 1 is the active set: the active-set configuration (set 0) goes first, then set 1.
    size_t mark = sim->Received().size();
    const CCommonEnvelope toWrite = *read[0].envelope;
    ASSERT_EQ(Call([&](auto& w) { return w.AsyncSendEnvelope(toWrite); }), 1);
    const std::vector<Message> sent = owner->Await(WM_COMMONAE_ENVELOPE_SENT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].lParam, 1);
    EXPECT_EQ(owner->Await(WM_COMMONAE_ACTIVE_SET)[0].wParam, 1u);
    std::vector<BYTE> writtenSets;
    for (const Bytes& telegram : ReceivedSince(mark, kOspreyAddress)) {
        // The length of at least 45 bytes separates writes of a set from the short requests that
        // share command 0x10, and makes byte 3, the set number, readable. Writing active set 1
        // gives a list that begins with 0 and ends with 1.
        if (telegram[0] == 0x10 && telegram.size() >= 45)
            writtenSets.push_back(telegram[3]);
    }
    ASSERT_FALSE(writtenSets.empty());
    EXPECT_EQ(writtenSets.front(), 0);
    EXPECT_EQ(writtenSets.back(), 1);

    // Another set: one write only.
    mark = sim->Received().size();
    CCommonEnvelope other = toWrite;
    // Set 3 is not the active set 1, so no telegram for set 0 may go ahead of it; a 0 in byte 3
    // would fail the loop below.
    other.SetSetNumber(3, 1);
    ASSERT_EQ(Call([&](auto& w) { return w.AsyncSendEnvelope(other); }), 1);
    // Two, because the first write's message is still recorded; waiting for it also makes sure the
    // write has ended before its telegrams are examined.
    ASSERT_EQ(owner->Await(WM_COMMONAE_ENVELOPE_SENT, 2).size(), 2u);
    for (const Bytes& telegram : ReceivedSince(mark, kOspreyAddress)) {
        if (telegram[0] == 0x10 && telegram.size() >= 45) {
            EXPECT_EQ(telegram[3], 3);
        }
    }

    ASSERT_EQ(Call([](auto& w) { return w.DeleteEnvelopeRequest(2); }), 1);
    const std::vector<Message> deleted = owner->Await(WM_COMMONAE_ENVELOPE_DELETED);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].wParam, 2u);

    // The module switches sets itself: only 1114 with the set.
    const size_t writesBefore = owner->Count(WM_COMMONAE_ENVELOPE_SENT);
    ASSERT_TRUE(osprey->SwitchItself(2));
    // Each of the two writes above brought one 1114 through its active-set step, so the module's
    // own switch is the third, at index 2.
    const std::vector<Message> indicated = owner->Await(WM_COMMONAE_ACTIVE_SET, 3);
    ASSERT_EQ(indicated.size(), 3u);
    EXPECT_EQ(indicated[2].wParam, 2u);
    EXPECT_EQ(owner->Count(WM_COMMONAE_ENVELOPE_SENT), writesBefore);
}

TEST_F(CommunicationWindow, WorkerThreadKeepsTheEnvelopeUntilTheOwnerHandledIt)
{
    ASSERT_EQ(Attach(kOspreyAddress, CommonAEEnums::AE, TRUE), 1);
    EXPECT_TRUE(window->IsActive());
    // Requests from the test's thread run on the worker.
    ASSERT_EQ(window->EnvelopeRequest(2), 1);
    const std::vector<Message> read = owner->Await(WM_COMMONAE_ENVELOPE_RECEIVED);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].wParam, 1u);
    ASSERT_TRUE(read[0].envelope.has_value());
    EXPECT_EQ(read[0].envelope->GetNumberSamples(), 800);
    // The request runs on the worker but the owner window belongs to the loop thread, so the
    // message crosses threads; the copy made in the handler shows that the envelope was still
    // there.
    EXPECT_EQ(read[0].thread, loop.ThreadId());

    // A write ends with 1113 (1, 0) and the waiting form's result.
    const CCommonEnvelope toWrite = *read[0].envelope;
    EXPECT_EQ(window->SendEnvelope(toWrite), 1);
    const std::vector<Message> sent = owner->Await(WM_COMMONAE_ENVELOPE_SENT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].lParam, 0);

    // The object stays in `window`, so TearDown releases it a second time, which a detached window
    // has to bear.
    loop.Run([this] { window->Release(); });
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(window->IsAttached(), 0);
    EXPECT_EQ(window->GetSafeHwnd(), nullptr);
}

TEST_F(CommunicationWindow, AttachWhileBusyIsRefused)
{
    ASSERT_EQ(Attach(kOspreyAddress, CommonAEEnums::AE), 1);
    // Silence keeps the read open, so the window is still busy when the second Attach comes. A
    // refusal must leave the first address and device type in place, as checked below.
    sim->SetSilent(true);
    ASSERT_EQ(Call([](auto& w) { return w.EnvelopeRequest(1); }), 1);
    EXPECT_EQ(Attach(kHarrierAddress, CommonAEEnums::Harrier), 0);
    EXPECT_EQ(window->GetModuleAddress(), kOspreyAddress);
    EXPECT_EQ(window->GetDeviceType(), CommonAEEnums::AE);
}

TEST_F(CommunicationWindow, HarrierEdgeSequences)
{
    // Range records without an envelope record: the read ends with one 1112 (0).
    harrier->StoreSet(2, HarrierSetRecords(2));
    ASSERT_EQ(Attach(kHarrierAddress, CommonAEEnums::Harrier), 1);
    ASSERT_EQ(Call([](auto& w) { return w.EnvelopeRequest(2); }), 1);
    std::vector<Message> read = owner->Await(WM_COMMONAE_ENVELOPE_RECEIVED);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].wParam, 0u);
    ASSERT_TRUE(read[0].envelope.has_value());
    EXPECT_EQ(read[0].envelope->GetType(), CommonAEEnums::InvalidHarrier);

    // An envelope without samples: only the set is written.
    const size_t mark = sim->Received().size();
    const CCommonEnvelope noSamples = aetest::HarrierEnvelope(2, 0, 0, {});
    ASSERT_EQ(Call([&](auto& w) { return w.SendEnvelope(noSamples); }), 1);
    // No Await is needed: SendEnvelope returns after the write has ended, so its telegrams are in
    // the list.
    const std::vector<Bytes> telegrams = ReceivedSince(mark, kHarrierAddress);
    ASSERT_EQ(telegrams.size(), 1u);
    EXPECT_EQ(telegrams[0][0], 0x10);
    EXPECT_EQ(telegrams[0][3], 1);
    EXPECT_EQ(telegrams[0][4], 2);

    // Not a Harrier envelope: refused, nothing sent.
    const CCommonEnvelope osprey = aetest::OspreyEnvelope(2, 10);
    EXPECT_EQ(Call([&](auto& w) { return w.SendEnvelopeRequest(osprey); }), 0);
    // Still counted from the mark before the previous write, so 1 is that write's telegram and
    // means the refused request added none.
    EXPECT_EQ(ReceivedSince(mark, kHarrierAddress).size(), 1u);
}

TEST_F(CommunicationWindow, WaitingWriteThatCannotStartEndsByTheTimeOut)
{
    PrepareHarrierSets();
    ASSERT_EQ(Attach(kHarrierAddress, CommonAEEnums::Harrier), 1);
    const size_t mark = sim->Received().size();
    const CCommonEnvelope osprey = aetest::OspreyEnvelope(2, 10);  // not the Harrier's to write
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call([&](auto& w) { return w.SendEnvelope(osprey); }), 0);
    // Only the lower bound is checked: a write that can't start still waits the full time instead
    // of returning 0 at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CCommunicationWnd::kSendWaitMs));
    EXPECT_TRUE(ReceivedSince(mark, kHarrierAddress).empty());

    // Behind a write under way: that write's success, which ends the wait, is not this one's.
    const CCommonEnvelope written = aetest::HarrierEnvelope(2, 100, 1000, {10, 500});
    int started = 0;
    // Starts at -1 so that a result of 0 can only come from the call itself.
    int waited = -1;
    // Both calls share one Run, so the loop can't finish the first write between them; with two
    // separate Calls it might be done before the second begins, and the second could then start
    // normally.
    loop.Run([&] {
        started = window->AsyncSendEnvelope(written);
        waited = window->SendEnvelope(written);
    });
    // Without a first write under way, the 0 below would say nothing about the two being mixed up.
    ASSERT_EQ(started, 1);
    EXPECT_EQ(waited, 0);
    const std::vector<Message> sent = owner->Await(WM_COMMONAE_ENVELOPE_SENT);
    // One message for two calls, with lParam 1: it belongs to the asynchronous write, and the
    // waiting one reported no end of its own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].lParam, 1);
}

}  // namespace CommunicationWndTests
