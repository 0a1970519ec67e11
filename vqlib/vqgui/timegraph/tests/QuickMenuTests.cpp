// The quick menu against the simulated module over loopback TCP: the telegrams its steps and its
// store command send, nothing before the first current-set answer, the decoding of set answers,
// the selection over the entry mask and the texts of its entries.
#include "vqlib/vqgui/timegraph/QuickMenu.h"

#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
constexpr BYTE kPc = 100;
constexpr BYTE kModule = 6;

// An 18-byte set answer with `bytes` at its start and zeros after.
Bytes Answer(std::initializer_list<BYTE> bytes)
{
    Bytes answer(CQuickMenu::kAnswerSize, 0);
    std::copy(bytes.begin(), bytes.end(), answer.begin());
    return answer;
}

}  // namespace

class QuickMenuTelegrams : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTransmitAddress(kPc);
        sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{kModule, simmodule::kOspreyTypeCode}});
        ASSERT_TRUE(sim->ListenTcp(0));
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kvtest::kBoundMs));
    }
    void TearDown() override
    {
        CloseConnection();
        sim.reset();
    }

    // The data bytes of the command-16 telegrams the module got, once `count` arrived.
    std::vector<Bytes> SetWrites(size_t count)
    {
        auto writes = [this] {
            std::vector<Bytes> found;
            for (const Bytes& t : sim->Received()) {
                if (t.size() >= 3 && t[0] == 16 && t[2] == kModule)
                    found.emplace_back(t.begin() + 3, t.end());
            }
            return found;
        };
        sim->WaitUntil([&] { return writes().size() >= count; }, kvtest::kBoundMs);
        return writes();
    }

    std::unique_ptr<simmodule::CSimModule> sim;
    CQuickMenu menu;
};

TEST_F(QuickMenuTelegrams, NothingIsSentBeforeTheFirstCurrentSet)
{
    menu.Increment(kModule);
    menu.Decrement(kModule);
    menu.StoreSet(kModule);
    // A marker telegram after them: once it arrived, anything sent before it would be there too.
    const BYTE marker[1] = {0x42};
    SendData(16, kModule, marker, 1);
    const std::vector<Bytes> writes = SetWrites(1);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], Bytes{0x42});
    EXPECT_EQ(menu.GetRecord()[0], 0);
    for (int i = 1; i < CQuickMenu::kRecordSize; ++i)
        EXPECT_EQ(menu.GetRecord()[i], 0) << "record byte " << i;
}

TEST_F(QuickMenuTelegrams, SetNumberStepsWrapAndSendOnlyTheSetNumber)
{
    const Bytes minimum = Answer({1});
    const Bytes maximum = Answer({4});
    const Bytes current = Answer({4});
    menu.SetMinValues(minimum.data());
    menu.SetMaxValues(maximum.data());
    menu.SetCurrentValues(current.data());
    menu.Increment(kModule);
    menu.Decrement(kModule);
    const std::vector<Bytes> writes = SetWrites(2);
    ASSERT_EQ(writes.size(), 2u);
    Bytes up(19, 0xFF);
    up[0] = 0;
    up[1] = 1;
    Bytes down = up;
    down[1] = 3;
    EXPECT_EQ(writes[0], up);
    EXPECT_EQ(writes[1], down);
    EXPECT_EQ(menu.GetEntry(0).value, 4);  // unchanged until the module answers
}

TEST_F(QuickMenuTelegrams, StoreSetNamesTheSetInByteZero)
{
    const Bytes current = Answer({5, 0x21, 20});
    menu.SetCurrentValues(current.data());
    menu.StoreSet(kModule);
    const std::vector<Bytes> writes = SetWrites(1);
    ASSERT_EQ(writes.size(), 1u);
    Bytes expected(19, 0);
    expected[0] = 5;
    expected[1] = 0;
    expected[2] = 0x21;
    expected[3] = 20;
    EXPECT_EQ(writes[0], expected);
}

TEST_F(QuickMenuTelegrams, OffsetStepsFollowTheirRangeChoice)
{
    // Entry 2 (AE offset range) at choice 1 limits entry 11 (AE offset, record byte 8) to 66.
    Bytes minimum = Answer({});
    minimum[7] = 3;  // answer byte 7 = entry 11
    const Bytes maximum = Answer({});
    menu.SetMinValues(minimum.data());
    menu.SetMaxValues(maximum.data());
    Bytes current = Answer({1, 0x02});  // flag byte: entry 2 choice 1
    current[7] = 66;
    menu.SetCurrentValues(current.data());
    for (int i = 0; i < 11; ++i)
        menu.SelectNext();
    ASSERT_EQ(menu.GetSelected(), 11);
    menu.Increment(kModule);
    current[1] = 0x06;  // entry 2 choice 3: limit 200
    menu.SetCurrentValues(current.data());
    menu.Increment(kModule);
    const std::vector<Bytes> writes = SetWrites(2);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0][8], 3);  // wrapped to the entry's minimum
    EXPECT_EQ(writes[1][8], 67);
}

TEST_F(QuickMenuTelegrams, FlagStepRebuildsTheFlagByte)
{
    const Bytes maximum = Answer({9, 0x7F});
    menu.SetMaxValues(maximum.data());
    const Bytes current = Answer({2, 0x2B});
    menu.SetCurrentValues(current.data());
    menu.SelectNext();  // entry 1, continuous measurement, choice 1 -> wraps to 0
    menu.Increment(kModule);
    const std::vector<Bytes> writes = SetWrites(1);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][2], 0x2A);
    EXPECT_EQ(menu.GetEntry(1).choice, 0);  // flag entries change at once
}

TEST(QuickMenu, FlagByteOfACurrentSetAnswer)
{
    CQuickMenu menu;
    const Bytes current = Answer({3, 0x2B});
    menu.SetCurrentValues(current.data());
    const int expected[6] = {-1, 1, 1, 1, 1, 0};
    for (int entry = 1; entry <= 5; ++entry)
        EXPECT_EQ(menu.GetEntry(entry).choice, expected[entry]) << "entry " << entry;
    EXPECT_EQ(menu.GetRecord()[1], 3);
    EXPECT_EQ(menu.GetRecord()[2], 0x2B);
}

TEST(QuickMenu, SelectionFollowsTheMask)
{
    CQuickMenu menu;
    menu.SetMask(0);  // refused: no selectable entry
    EXPECT_EQ(menu.GetMask(), 0xFFFFFFFFu);
    menu.SetMask((1u << 0) | (1u << 7) | (1u << 12));
    menu.SelectNext();
    EXPECT_EQ(menu.GetSelected(), 7);
    menu.SelectNext();
    EXPECT_EQ(menu.GetSelected(), 12);
    menu.SelectNext();
    EXPECT_EQ(menu.GetSelected(), 0);
    menu.SelectPrevious();
    EXPECT_EQ(menu.GetSelected(), 12);
    menu.SetMask(1u << 7);
    menu.SelectFirst();
    EXPECT_EQ(menu.GetSelected(), 7);
}

TEST(QuickMenu, EntryTexts)
{
    CQuickMenu menu;
    Bytes current = Answer({4});
    current[5] = 9;   // entry 9 (frequency range, four choices): index 9 is no choice
    current[4] = 20;  // entry 8 (smoothing): index 20
    current[8] = 42;  // entry 12 (AE limit 1)
    menu.SetCurrentValues(current.data());
    CString text;
    menu.GetEntryText(9, text);
    EXPECT_EQ(std::string(text), std::string(menu.GetEntry(9).title) + "=<9>");
    menu.GetEntryText(12, text);
    EXPECT_EQ(std::string(text), std::string(menu.GetEntry(12).title) + "=42 %");
    menu.GetEntryText(0, text);
    EXPECT_EQ(std::string(text), std::string(menu.GetEntry(0).title) + "=4");
    const Bytes again = Answer({4, 0, 0, 2});  // entry 7 (AE input) choice 2
    menu.SetCurrentValues(again.data());
    menu.GetEntryText(7, text);
    EXPECT_EQ(std::string(text), std::string(menu.GetEntry(7).title) + "=S3");
    menu.GetEntryText(22, text);
    EXPECT_TRUE(text.IsEmpty());
}
