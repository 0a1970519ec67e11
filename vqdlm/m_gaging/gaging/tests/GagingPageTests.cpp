// The gauging settings page against the simulated Merlin module: the request cycle in its fixed
// order (and its repeat on a silent module), the live values, the status line of module errors,
// the tabs and the picture, and every receive slot given back.
#include "GagingPageFixture.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"
#include "vqdlm/m_gaging/gaging/frame/GagingHeader.h"
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqlib/vqbas/PageMessages.h"

#include <chrono>
#include <filesystem>

namespace gagingpage::pagetests {

using namespace Gaging;

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("gaging_page_tests");

using simmodule::Bytes;

using pagetest::WithoutRepeats;

TEST_F(PageFixture, LoadsEverythingInTheFixedOrderAndEndsWithTheLiveChannel)
{
    Open(kExpert);
    std::vector<Bytes> cycle;
    for (const Bytes& r : WithoutRepeats(Requests())) {
        if (r[0] != 29)
            cycle.push_back(r);
    }
    const std::vector<Bytes> expected = {
        {17, 8},    {17, 9},    {16, 0x45}, {16, 0x25}, {16, 5},    {16, 0x41}, {16, 0x21}, {16, 1, 0}, {16, 0x42},
        {16, 0x22}, {16, 2, 0}, {16, 0x43}, {16, 0x23}, {16, 3, 0}, {16, 0x24}, {16, 0x44}, {16, 4, 1},
    };
    EXPECT_EQ(cycle, expected);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().back(), (Bytes{29, 0}));

    // No request repeats once the cycle is over: the repeat timer (1 s) would have sent one by now.
    const size_t count = Requests().size();
    kvtest::ui::PumpFor(std::chrono::milliseconds(2500));
    EXPECT_EQ(Requests().size(), count);

    // What arrived is shown: the identification's model, the channel's probe factor.
    EXPECT_EQ(page->Records().GetModelLetter(), 'd');
    EXPECT_EQ(Cell(1, 1), "1.0000");
    EXPECT_EQ(page->Records().Basic().m_DisplayedUnit.GetValue(), 'M');
}

TEST_F(PageFixture, ASilentModuleIsAskedForItsIdentificationOnceASecondAndNothingElse)
{
    merlin->SilenceFor(17, 8);
    const auto start = std::chrono::steady_clock::now();
    Open(kExpert, false);
    auto asked = [&] {
        size_t n = 0;
        for (const Bytes& r : Requests())
            n += r == Bytes{17, 8} ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(pagetest::PumpUntil([&] { return asked() >= 3; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900)) << "two repeats a second apart";
    for (const Bytes& r : Requests())
        EXPECT_TRUE(r == Bytes({17, 8}) || r[0] == 29) << int(r[0]) << " " << int(r[1]);
    EXPECT_EQ(page->GetLoadStep(), 0);
}

TEST_F(PageFixture, AVersionsAnswerOf52BytesAdvancesTheCycleAndOnlyOneOf53IsDecoded)
{
    merlin->SilenceFor(17, 9);
    Open(kExpert, false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() == 1; }));
    auto versions = [&](size_t bytes) {
        Bytes telegram{17, kModule, kPc, 9};
        for (size_t i = 0; i < bytes; ++i)
            telegram.push_back(static_cast<BYTE>('A' + i % 8));
        return telegram;
    };
    // Delivered lengths count six bytes before the sub-code: 45 bytes after it make 52.
    ASSERT_TRUE(sim.SendTelegram(versions(45)));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() != 1; }));
    EXPECT_TRUE(page->Records().Versions().m_Texts[0].IsEmpty());
    ASSERT_TRUE(sim.SendTelegram(versions(46)));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Records().Versions().m_Texts[0] == "ABCDEFGH"; }));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() == CGagingWindow::kLoaded; }));
}

TEST_F(PageFixture, EveryThirdLiveValueReachesTheValueLineAndEachOneTheBar)
{
    merlin->SilenceFor(29);
    Open(kExpert, false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() == CGagingWindow::kLiveValueStep; }));
    struct Step {
        int32_t value;
        double shown;
    };
    const Step steps[] = {{1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 4}};
    for (const Step& step : steps) {
        Bytes telegram{29, kModule, kPc, 0};
        for (int32_t v : {step.value * 10, 0, step.value})
            for (int i = 0; i < 4; ++i)
                telegram.push_back(static_cast<BYTE>(static_cast<uint32_t>(v) >> (8 * i)));
        ASSERT_TRUE(sim.SendTelegram(telegram));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->BarGraph().GetValue() == step.value; })) << step.value;
        EXPECT_EQ(page->ValueLine().GetValue(), step.shown) << step.value;
    }
    EXPECT_EQ(page->GetLoadStep(), CGagingWindow::kLoaded);
}

TEST_F(PageFixture, ModuleErrorsAndTheOfflineStateShowInTheStatusLine)
{
    Open(kExpert);
    struct Case {
        BYTE code;
        CString text;  // with the texts of a database-less installation: the keys
    };
    auto status = [&] {
        CString text;
        text = page->Header().Status().GetText();
        return text;
    };
    host->Send(WM_MODULEOFFLINE);
    EXPECT_FALSE(page->IsOnline());
    EXPECT_FALSE(status().IsEmpty());
    // A module-state telegram with an error code; the next record telegram clears the offline text.
    ASSERT_TRUE(sim.SendTelegram({8, kModule, kPc, 1, 1, 0, 0, 3, 13, 0, 0}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return status().Find("13") >= 0; })) << status().GetString();
    ASSERT_TRUE(sim.SendTelegram({8, kModule, kPc, 1, 1, 0, 0, 3, 0, 0, 0}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return status().IsEmpty(); })) << status().GetString();
    EXPECT_EQ(page->Records().Sequence().m_Operation.GetValue(), 2) << "byte 4 minus 1";
}

TEST_F(PageFixture, TheSixTabsAreOwnerDrawnAndTheNextTabActionWalksThem)
{
    Open(kExpert);
    CGagingTabCtrl& tabs = page->Tabs();
    EXPECT_EQ(tabs.GetItemCount(), 6);
    EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
    CRect item;
    ASSERT_TRUE(tabs.GetItemRect(2, &item));
    const platform::ImageData picture = kvtest::ui::Picture(tabs.m_hWnd);
    // The inside of an unselected tab is the page's background, drawn by the page's class.
    EXPECT_EQ(picture.Pixel(item.left + 4, item.bottom - 4), tabs.GetBkColor());
    for (int expected : {1, 2, 3, 4, 5, 0}) {
        Action(1);
        EXPECT_EQ(page->GetCurrentView(), expected);
        EXPECT_EQ(tabs.GetCurSel(), expected);
    }
    Action(1);
    Action(1);
    Action(1);
    EXPECT_EQ(page->GetCurrentView(), CGagingWindow::kSequenceView);
    EXPECT_EQ(page->Records().Sequence().m_Number.GetValue(), 1);
    const std::string folder = kvtest::BuildPath(KV_GAGING_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/gaging_sequence.png"));
}

}  // namespace
}  // namespace gagingpage::pagetests
