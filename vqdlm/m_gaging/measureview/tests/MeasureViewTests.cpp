// The measurement screen against the simulated Merlin module: the start-up chain in its order,
// values of function 28 on the layout lines (numeric lines every fourth telegram, the others on
// each), the lines a screen-layout block builds, the header and status lines from the module
// state, offline and back, and every receive slot given back.
#include "MeasureViewFixture.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorViews.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"
#include "vqlib/vqbas/PageMessages.h"

#include <chrono>
#include <filesystem>

namespace measureview {
namespace {

bool IsDark(COLORREF c)
{
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

TEST_F(ViewFixture, StartsUpInTheFixedOrderAndThenAsksNothingMore)
{
    Open();
    const std::vector<Bytes> expected = {
        {8},  // module state
        {16, 0x24, 255},
        {16, 0x44, 255},  // sequence minimum and maximum, before any layout: 255
        {16, 5},          // basic settings
        {17, 0},          // screen layout
        {28, 3, 0},       // the values of the two layout lines
        {16, 4, 1},       // the layout's sequence
        {28, 3, 0},       // the values again, now taken
        {16, 1, 0},       // the selected measuring channel
    };
    EXPECT_EQ(WithoutRepeats(Requests()), expected);
    EXPECT_EQ(page->LineMask(), 3);
    EXPECT_EQ(page->GetSequenceNumber(), 1);
    EXPECT_EQ(page->GetUnitIndex(), 2);
    EXPECT_EQ(page->GetChannelMask(), 3);
    ASSERT_NE(page->ActualSequence(), nullptr);

    // Timer 1 has stopped: a tick every 500 ms would have asked again by now.
    const size_t count = Requests().size();
    kvtest::ui::PumpFor(std::chrono::milliseconds(1200));
    EXPECT_EQ(Requests().size(), count);
}

TEST_F(ViewFixture, NumericLinesTakeEveryFourthValueTelegramAndBarsEachOne)
{
    Open();
    auto* numeric = dynamic_cast<Merlin::CNumericLine*>(page->LayoutLine(0));
    auto* bar = dynamic_cast<Merlin::CBarGraphLine*>(page->LayoutLine(1));
    ASSERT_NE(numeric, nullptr);
    ASSERT_NE(bar, nullptr);
    std::vector<int> taken;
    for (int i = 1; i <= 9; ++i) {
        ASSERT_TRUE(SendLineValues(0x0003, {10 * i, -i}));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return bar->Graph().GetValue() == -i; })) << i;
        if (numeric->GetValue() == 10 * i)
            taken.push_back(i);
    }
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1] - taken[0], 4);
    // Values past the telegram's end are not read; bits above 7 have no line.
    ASSERT_TRUE(SendLineValues(0x0103, {-50}));
    ASSERT_TRUE(SendLineValues(0x0002, {-51}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return bar->Graph().GetValue() == -51; }));
}

TEST_F(ViewFixture, AScreenLayoutBuildsItsLinesWithTheirTexts)
{
    ChangeState([](simmodule::MerlinState& s) {
        s.layout = Layout(2, {
                                 Entry('D', 2, "Outer diam", 3),  // takes the row of the next entry
                                 Entry('N', 3, "hidden", 2),
                                 Entry('M', 13, "Flags\x01"),
                                 Entry('I', 3, "Inputs"),
                                 Entry('C', 5, "Parts"),
                                 Entry('L', 1, "Tol"),
                                 Entry('Z', 1, "Zero pos", 2, 4, 400),
                                 Entry('J', 0, "Touch"),
                             });
    });
    Open();
    EXPECT_EQ(page->GetSequenceNumber(), 2);
    EXPECT_EQ(page->LineMask(), 0xBD);
    ASSERT_NE(page->LayoutLine(0), nullptr);
    EXPECT_TRUE(page->LayoutLine(0)->IsKind('D'));
    EXPECT_EQ(page->LayoutLine(0)->GetDecimals(), 3);
    EXPECT_EQ(page->LayoutLine(1), nullptr);
    auto* flags = dynamic_cast<Merlin::CBitViewLine*>(page->LayoutLine(2));
    auto* inputs = dynamic_cast<Merlin::CBitViewLine*>(page->LayoutLine(3));
    auto* parts = dynamic_cast<Merlin::CNumericLine*>(page->LayoutLine(4));
    auto* tolerance = dynamic_cast<Merlin::CToleranceLine*>(page->LayoutLine(5));
    auto* touch = dynamic_cast<Merlin::CTouchTriggerLine*>(page->LayoutLine(7));
    ASSERT_TRUE(flags && inputs && parts && tolerance && touch);
    EXPECT_EQ(page->LayoutLine(6), nullptr);
    EXPECT_STREQ(flags->CaptionLabel().GetText().GetString(), "Flags ");  // the first 6, 0x01 a blank
    EXPECT_STREQ(flags->BitLabel().GetText().GetString(), "15..8");
    EXPECT_STREQ(inputs->CaptionLabel().GetText().GetString(), "Inputs 3");
    EXPECT_STREQ(inputs->BitLabel().GetText().GetString(), "7");
    EXPECT_STREQ(parts->CaptionLabel().GetText().GetString(), "Parts 5");
    EXPECT_EQ(parts->GetUnit(), Merlin::UnitNone);
    ASSERT_NE(page->LayoutZeroLine(), nullptr);
    EXPECT_EQ(page->GetZeroChannel(), 1);
    EXPECT_STREQ(page->LayoutZeroLine()->NumericLine().CaptionLabel().GetText().GetString(), "Zero pos    ");
    // Outside the zero mode the zero line stays hidden; the normal lines show.
    EXPECT_FALSE(Visible(*page->LayoutZeroLine()));
    EXPECT_TRUE(Visible(flags->CaptionLabel()));

    // One telegram feeds every line that is not numeric.
    ASSERT_TRUE(SendLineValues(0xBD, {1, 0x81, 0x1F0, 42, 2, 1}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return touch->Trigger().GetState() == 1; }));
    EXPECT_EQ(flags->View().GetBits(), 0x81);
    EXPECT_EQ(inputs->View().GetBits(), 0xF0);
    EXPECT_EQ(tolerance->View().GetClass(), 2);
}

TEST_F(ViewFixture, AGraphicEntryShowsTheGraphicViewInsteadOfTheLines)
{
    ChangeState([](simmodule::MerlinState& s) {
        s.layout = Layout(1, {Entry('N', 0, "Diameter", 3), Entry('G', 1, "Graph", 0, 'M', 400)});
    });
    Open();
    ASSERT_NE(page->GraphicView(), nullptr);
    EXPECT_TRUE(Visible(*page->GraphicView()));
    auto* numeric = dynamic_cast<Merlin::CNumericLine*>(page->LayoutLine(0));
    ASSERT_NE(numeric, nullptr);
    EXPECT_FALSE(Visible(numeric->ValueLabel()));
    EXPECT_FALSE(Visible(page->StateLED()));
    // The zero mode shows the lines and hides the graphic view.
    EXPECT_EQ(Message(WM_GAGINGSHOWZERO, 1), 1);
    EXPECT_FALSE(Visible(*page->GraphicView()));
    EXPECT_TRUE(Visible(numeric->ValueLabel()));
    EXPECT_EQ(Message(WM_GAGINGSHOWZERO, 0), 1);
    EXPECT_TRUE(Visible(*page->GraphicView()));
}

TEST_F(ViewFixture, TheModuleStateSetsLampHeaderAndStatus)
{
    Open();
    struct Case {
        Bytes state;
        COLORREF lamp;
        unsigned char symbol;
        const char* headerStart;
        const char* headerRight;
        int mark;
    };
    const Case cases[] = {
        {{2, 1, 0, 0x20, 0, 0, 0, 0}, RGB(0, 255, 0), 0xD8, "S0  Sequence 1", "_ OP:", 2},
        {{1, 3, 0, 0x60, 5, 13, 0, 0}, RGB(255, 255, 0), 0xD9, "S2  Sequence 1", "_ OP:4 ", 0},
        {{0, 6, 0, 0, 1, 0, 0, 0}, RGB(255, 0, 0), 0, "S?  Sequence 1", "_ OP:0 ", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SendState(c.state));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->StateLED().GetLampColor() == c.lamp; }));
        EXPECT_EQ(page->StateLED().GetSymbol(), c.symbol);
        const CString header = page->HeaderLine().Label().GetText();
        EXPECT_EQ(header.Find(c.headerStart), 0) << header.GetString();
        EXPECT_STREQ(page->HeaderLine().Label().GetSecondText().GetString(), c.headerRight);
        EXPECT_EQ(page->GetHeaderMark(), c.mark);
        const CString status = page->StatusLine().Label().GetText();
        EXPECT_EQ(status.Find("13") >= 0, c.state[5] == 13) << status.GetString();
    }
}

TEST_F(ViewFixture, OfflineHidesTheLinesAndTheNextTelegramStartsOver)
{
    Open();
    auto* numeric = dynamic_cast<Merlin::CNumericLine*>(page->LayoutLine(0));
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(Message(WM_MODULEOFFLINE), 1);
    EXPECT_FALSE(page->IsOnline());
    EXPECT_FALSE(Visible(numeric->ValueLabel()));
    EXPECT_FALSE(Visible(page->StateLED()));
    EXPECT_FALSE(Visible(page->HeaderLine().Label()));
    // The offline text: dark pixels in the middle of the page, none in a corner.
    const platform::ImageData offline = host->Picture();
    int dark = 0;
    for (int y = 100; y < 120; ++y) {
        for (int x = 40; x < 270; ++x)
            dark += IsDark(offline.Pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(offline.Pixel(20, 200), RGB(236, 233, 216));

    sim.ClearReceived();
    ASSERT_TRUE(SendState({1, 1, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->IsOnline(); }));
    // The chain runs again from the start (and builds the layout's lines anew).
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({16, 0x24, 1}) == 1; }));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetStartupStep() == CGagingView::Ready; }));
    numeric = dynamic_cast<Merlin::CNumericLine*>(page->LayoutLine(0));
    ASSERT_NE(numeric, nullptr);
    EXPECT_TRUE(Visible(numeric->ValueLabel()));
    EXPECT_TRUE(Visible(page->StateLED()));
    const std::string folder = kvtest::BuildPath(KV_MEASUREVIEW_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/measureview_online.png"));
}

TEST_F(ViewFixture, TheFrameShowsTheSelectionInTheActiveColour)
{
    Open();
    CRect client;
    page->GetClientRect(&client);
    struct Case {
        WPARAM selected;
        COLORREF frame;
    };
    const Case cases[] = {{1, RGB(255, 128, 0)}, {0, RGB(236, 233, 216)}};
    for (const Case& c : cases) {
        EXPECT_EQ(Message(WM_SELECTVIEW, c.selected), 1);
        const platform::ImageData picture = host->Picture();
        for (const int inset : {0, 1, 2})
            EXPECT_EQ(picture.Pixel(client.Width() / 2, inset), c.frame) << inset;
        EXPECT_EQ(picture.Pixel(client.Width() / 2, 3), RGB(255, 255, 255));  // the raised edge
        EXPECT_EQ(picture.Pixel(client.Width() - 4, client.Height() / 2), RGB(113, 111, 100));
    }
}

TEST_F(ViewFixture, AFailedSequenceQueryHoldsTheStartUpUntilOfflineAndBack)
{
    merlin->RefuseNext();  // the answer to the sequence minimum comes back refused
    Open(false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({16, 0x24, 255}) == 1; }));
    kvtest::ui::PumpFor(std::chrono::milliseconds(1200));
    EXPECT_EQ(page->GetStartupStep(), CGagingView::WaitSequenceMinimum);
    EXPECT_EQ(CountRequests({16, 0x24, 255}), 1u) << "steps 1 and 2 are not repeated";
    Message(WM_MODULEOFFLINE);
    ASSERT_TRUE(SendState({1, 1, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetStartupStep() == CGagingView::Ready; }));
}

}  // namespace
}  // namespace measureview
