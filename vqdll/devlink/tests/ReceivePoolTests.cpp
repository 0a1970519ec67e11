// Registrations and slot references: who gets which telegram, FreeBuffer, the workload, an
// exhausted pool, and removing registrations without losing or stealing references.
#include "ReceiveTestFixture.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"

namespace ReceivePoolTests {

using namespace devlinktest;
using namespace Devlink;

namespace {

Bytes FromFive(BYTE command)
{
    return Frame({command, 0x05, 0x64, 0x01});
}

}  // namespace

TEST_F(ReceiveTest, AddressAndMaskSelectTheReceivers)
{
    auto forFive = Receiver(kAllTelegrams, 5);
    auto forSix = Receiver(kAllTelegrams, 6);
    auto forAll = Receiver(kAllTelegrams, kAllAddresses);
    auto stateAndData = Receiver(kNotifyModuleState | kNotifyModuleData, 5);
    const BYTE commands[] = {28, 29, 31, 4, 5, 8, 17, 30, 27, 99};
    for (const BYTE command : commands)
        EXPECT_TRUE(Feed(FromFive(command)));
    ASSERT_TRUE(forFive->WaitForCount(std::size(commands)));
    ASSERT_TRUE(forAll->WaitForCount(std::size(commands)));
    ASSERT_TRUE(stateAndData->WaitForCount(6));

    const struct {
        BYTE command;
        UINT message;
    } kinds[] = {{28, WM_MODULEDATA},      {29, WM_MODULEDATA}, {31, WM_MODULEDATA}, {4, WM_MODULESTATE},
                 {5, WM_MODULESTATE},      {8, WM_MODULESTATE}, {17, WM_MODULESET},  {30, WM_MODULEVECTOR},
                 {27, WM_MODULEDEBUGTEXT}, {99, WM_MODULEOTHER}};
    const std::vector<Received> all = forAll->Messages();
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(all[i].Telegram()[0], kinds[i].command);
        EXPECT_EQ(all[i].message, kinds[i].message) << int(kinds[i].command);
    }
    std::vector<UINT> selected;
    for (const Received& r : stateAndData->Messages())
        selected.push_back(r.message);
    EXPECT_EQ(selected, (std::vector<UINT>{WM_MODULEDATA, WM_MODULEDATA, WM_MODULEDATA, WM_MODULESTATE, WM_MODULESTATE,
                                           WM_MODULESTATE}));
    loop.Run([] {});  // everything posted so far has been handled
    EXPECT_EQ(forSix->Count(), 0u);
}

TEST_F(ReceiveTest, RegisteringAgainReplacesTheMaskAndMaskZeroWithMinusOneRemovesAll)
{
    auto receiver = Receiver(kNotifyModuleData, 5);
    pool->Notify(receiver->Handle(), kNotifyModuleState, 5);  // same window and address
    pool->Notify(receiver->Handle(), kNotifyModuleSet, 7);    // a second address
    EXPECT_TRUE(Feed(Join({FromFive(28), FromFive(4), Frame({17, 7, 0x64})})));
    ASSERT_TRUE(receiver->WaitForCount(2));
    loop.Run([] {});
    std::vector<UINT> got;
    for (const Received& r : receiver->Messages())
        got.push_back(r.message);
    EXPECT_EQ(got, (std::vector<UINT>{WM_MODULESTATE, WM_MODULESET}));

    pool->Notify(receiver->Handle(), 0, kAllAddresses);
    EXPECT_TRUE(Feed(Join({FromFive(4), Frame({17, 7, 0x64})})));
    loop.Run([] {});
    EXPECT_EQ(receiver->Count(), 2u);
}

TEST_F(ReceiveTest, ASlotOfThreeReceiversIsFreeAfterTheThirdFreeBuffer)
{
    std::vector<std::unique_ptr<ReceiverWindow>> receivers;
    for (int i = 0; i < 3; ++i)
        receivers.push_back(Receiver(kAllTelegrams, 5, false));
    EXPECT_TRUE(Feed(FromFive(8)));
    for (auto& r : receivers)
        ASSERT_TRUE(r->WaitForCount(1));
    const int slot = receivers[0]->Held()[0];
    EXPECT_EQ(pool->ReferenceCount(slot), 3);  // the channel has given its own back
    for (int left = 2; left >= 0; --left) {
        receivers[static_cast<size_t>(left)]->FreeHeld();
        EXPECT_EQ(pool->ReferenceCount(slot), left);
    }
}

TEST_F(ReceiveTest, FreeBufferNeverTakesWhatNoReceiverHolds)
{
    auto receiver = Receiver(kAllTelegrams, 5, false);
    // A frame half received: the channel holds slot 0.
    const Bytes frame = FromFive(8);
    EXPECT_TRUE(Feed(Bytes(frame.begin(), frame.begin() + 3)));
    EXPECT_EQ(pool->ReferenceCount(0), 1);
    for (const UINT index : {0u, 4096u, 0xFFFFu, 0xFFFFFFFFu})
        pool->FreeBuffer(index);
    EXPECT_EQ(pool->ReferenceCount(0), 1);
    EXPECT_EQ(pool->Stats().unmatchedFrees, 1u);  // out-of-range indexes are not even looked at
    EXPECT_TRUE(Feed(Bytes(frame.begin() + 3, frame.end())));
    ASSERT_TRUE(receiver->WaitForCount(1));
    EXPECT_EQ(pool->ReferenceCount(0), 1);  // now the receiver's
    receiver->FreeHeld();
    receiver->FreeHeld();  // nothing more to free
    EXPECT_EQ(pool->ReferenceCount(0), 0);
}

TEST_F(ReceiveTest, WorkloadAndAnExhaustedPool)
{
    EXPECT_DOUBLE_EQ(pool->GetWorkload(), 0.0);
    auto keeper = Receiver(kAllTelegrams, 5, false);
    Bytes stream;
    for (int i = 0; i < kSlotCount; ++i) {
        const Bytes frame = Frame({0x1C, 0x05, 0x64, static_cast<BYTE>(i & 0x7F), static_cast<BYTE>(i >> 7)});
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    EXPECT_TRUE(Feed(stream));
    ASSERT_TRUE(keeper->WaitForCount(kSlotCount));
    EXPECT_DOUBLE_EQ(pool->GetWorkload(), 100.0);

    // Every slot is held: further frames are dropped and counted; held slots stay as they were.
    const std::vector<Received> before = keeper->Messages();
    EXPECT_TRUE(Feed(Join({FromFive(8), FromFive(4)})));
    EXPECT_EQ(pool->Stats().framesWithoutSlot, 2u);
    loop.Run([] {});
    EXPECT_EQ(keeper->Count(), static_cast<size_t>(kSlotCount));
    keeper->FreeHeld();
    for (const Received& r : before) {
        // The slot still holds the telegram it was delivered with (it was never reused).
        const BYTE* slot = pool->Slot(r.slot);
        ASSERT_EQ(Bytes(slot + kSlotIndexOffset, slot + kSlotIndexOffset + r.lParam), r.fromWParam) << r.slot;
    }
    EXPECT_DOUBLE_EQ(pool->GetWorkload(), 0.0);
    // And receiving goes on.
    EXPECT_TRUE(Feed(FromFive(8)));
    ASSERT_TRUE(keeper->WaitForCount(kSlotCount + 1));
    keeper->FreeHeld();
}

// How a registration goes away while slots were sent to it, and what must be held after.
TEST_F(ReceiveTest, RemovingARegistrationGivesBackExactlyItsReferences)
{
    enum class Ending {
        kWindowDestroyedFirst,  // its queued messages were dropped with it
        kWindowLivesAndFrees,   // it still reads and frees what it was sent
        kWindowLivesThenDies,   // removed first, destroyed with messages unread
    };
    const struct Case {
        const char* name;
        int address;  // of the registration that goes
        Ending ending;
    } cases[] = {
        {"address, window destroyed first", 5, Ending::kWindowDestroyedFirst},
        {"-1, window destroyed first", kAllAddresses, Ending::kWindowDestroyedFirst},
        {"address, window reads after removal", 5, Ending::kWindowLivesAndFrees},
        {"-1, window reads after removal", kAllAddresses, Ending::kWindowLivesAndFrees},
        {"address, window dies after removal", 5, Ending::kWindowLivesThenDies},
        {"-1, window dies after removal", kAllAddresses, Ending::kWindowLivesThenDies},
    };
    constexpr int kFrames = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The leaving window lives on this thread, which handles its messages only when asked:
        // they wait in its queue meanwhile. A second receiver keeps its own slots throughout.
        ReceiverWindow leaving(*pool, nullptr, true);
        pool->Notify(leaving.Handle(), kAllTelegrams, c.address);
        auto staying = Receiver(kAllTelegrams, 5, false);
        for (int i = 0; i < kFrames; ++i)
            EXPECT_TRUE(Feed(FromFive(8)));
        ASSERT_TRUE(staying->WaitForCount(kFrames));
        const std::vector<int> slots = staying->Held();
        for (int slot : slots)
            ASSERT_EQ(pool->ReferenceCount(slot), 2);

        switch (c.ending) {
        case Ending::kWindowDestroyedFirst:
            leaving.Destroy();
            pool->Notify(leaving.Handle(), 0, c.address);
            break;
        case Ending::kWindowLivesAndFrees:
            pool->Notify(leaving.Handle(), 0, c.address);
            for (int slot : slots)  // nothing is taken while the window may still read
                EXPECT_EQ(pool->ReferenceCount(slot), 2);
            PumpMessages();
            EXPECT_EQ(leaving.Count(), static_cast<size_t>(kFrames));
            break;
        case Ending::kWindowLivesThenDies:
            pool->Notify(leaving.Handle(), 0, c.address);
            leaving.Destroy();
            EXPECT_EQ(pool->UsedSlots(), kFrames);  // looks at dead windows first
            break;
        }
        // Exactly the staying receiver's references are left.
        for (int slot : slots)
            EXPECT_EQ(pool->ReferenceCount(slot), 1) << slot;
        EXPECT_EQ(pool->UsedSlots(), kFrames);
        staying->FreeHeld();
        EXPECT_EQ(pool->UsedSlots(), 0);
        PumpMessages();
    }
}

TEST_F(ReceiveTest, AWindowDestroyedWithoutRemovingItsRegistrationLeaksNothing)
{
    auto receiver = Receiver(kAllTelegrams, 5, false);
    EXPECT_TRUE(Feed(Join({FromFive(8), FromFive(28)})));
    ASSERT_TRUE(receiver->WaitForCount(2));
    EXPECT_EQ(pool->UsedSlots(), 2);
    receiver->Destroy();
    EXPECT_EQ(pool->UsedSlots(), 0);
    // Posting to the dead handle fails and costs no reference.
    EXPECT_TRUE(Feed(FromFive(8)));
    EXPECT_EQ(pool->Stats().failedPosts, 1u);
    EXPECT_EQ(pool->UsedSlots(), 0);
}

TEST_F(ReceiveTest, ChannelMessagesGoByMaskBitWhateverTheAddress)
{
    auto connection = Receiver(kNotifyConnection, 5);
    auto failure = Receiver(kNotifyFailure | kNotifyModuleState, kAllAddresses);
    EXPECT_EQ(pool->PostToMask(kNotifyConnection, WM_DEVICE_CONNECTION, 2, 0), 1);
    EXPECT_EQ(pool->PostToMask(kNotifyFailure, WM_DEVICE_FAILURE, 0xFFFF, 0), 1);
    ASSERT_TRUE(connection->WaitForCount(1));
    ASSERT_TRUE(failure->WaitForCount(1));
    loop.Run([] {});
    ASSERT_EQ(connection->Count(), 1u);
    ASSERT_EQ(failure->Count(), 1u);
    EXPECT_EQ(connection->Messages()[0].message, static_cast<UINT>(WM_DEVICE_CONNECTION));
    EXPECT_EQ(connection->Messages()[0].wParam, 2u);
    EXPECT_EQ(failure->Messages()[0].message, static_cast<UINT>(WM_DEVICE_FAILURE));
    EXPECT_EQ(failure->Messages()[0].wParam, 0xFFFFu);
}

}  // namespace ReceivePoolTests
