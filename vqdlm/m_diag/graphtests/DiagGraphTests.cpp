// The diagnosis graph pages (checkquad, checkdual) loaded by the control's page host at
// 290 x 200 and fed by the simulated module's diagnosis source over a real TCP channel. Their
// pictures are checked pixel by pixel: the selection rings, the grey band with the legend, the
// white axes, samples v pixels above the time axis in their channel colours, gaps for lost
// samples by the counter, the offline state, no printing, and every receive slot given back.
// The graph on its own takes a look of other colours.
//
// Coordinates: the graph is the page's child at (10, 10), 270 x 180; memory column m of the
// graph's picture shows at page column m + 21, and a value v at page row 160 - v.
#include "SimBusMembers.h"
#include "SimDiagnosis.h"
#include "SimModule.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/m_diag/diaggraph/FourChannelTimeGraph.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("diaggraph_tests");

using simmodule::Bytes;

constexpr BYTE kModule = 8;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(134, 134, 134);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);

struct PageKind {
    const char* dll;
    size_t channels;
    std::vector<COLORREF> colors;
};

const PageKind kQuad{"checkquad.dll", 4, {kGreen, kYellow, kRed, kCyan}};
const PageKind kDual{"checkdual.dll", 2, {kGreen, kRed}};

int Column(int memoryColumn)
{
    return memoryColumn + 21;
}

int Row(int value)
{
    return 160 - value;
}

class DiagnosisGraphPage : public pagetest::CSimPageFixture<simmodule::CSimDevice>,
                           public ::testing::WithParamInterface<PageKind> {
protected:
    DiagnosisGraphPage() : CSimPageFixture(kModule, simmodule::kKeepAliveOnlyTypeCode, GetParam().dll) {}

    void PrepareDevice() override
    {
        source = std::make_unique<simmodule::CSimDiagnosisSource>(sim, kModule, GetParam().channels);
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
        pagetest::Pump();
    }

    // `count` samples with the value 20 (k + 1) in channel k.
    Bytes Samples(size_t count) const
    {
        Bytes values;
        for (size_t s = 0; s < count; ++s)
            for (size_t k = 0; k < GetParam().channels; ++k)
                values.push_back(static_cast<BYTE>(20 * (k + 1)));
        return values;
    }
    // Pumps until channel 1's curve shows at memory column `column`.
    bool WaitForColumn(int column)
    {
        return pagetest::PumpUntil([&] { return host->Picture().Pixel(Column(column), Row(20)) == kGreen; });
    }
    bool GraphVisible() const { return host->Page()->GetDlgItem(101)->IsWindowVisible() != 0; }

    std::unique_ptr<simmodule::CSimDiagnosisSource> source;
};

TEST_P(DiagnosisGraphPage, TheGraphShowsItsLegendAxesAndSamplesAboveTheTimeAxis)
{
    ASSERT_TRUE(source->SendSamples(Samples(10)));
    ASSERT_TRUE(WaitForColumn(4));
    const platform::ImageData picture = host->Picture();
    ASSERT_EQ(picture.width, 290);
    ASSERT_EQ(picture.height, 200);
    const kvtest::TempDir folder;
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder / "diaggraph.png"));
    // The band and the legend squares, in channel order.
    EXPECT_EQ(picture.Pixel(12, 172), kGrey);
    EXPECT_EQ(picture.Pixel(275, 188), kGrey);
    for (size_t k = 0; k < GetParam().channels; ++k)
        EXPECT_EQ(picture.Pixel(35 + 50 * static_cast<int>(k), 180), GetParam().colors[k]) << "legend " << k + 1;
    EXPECT_EQ(picture.Pixel(35 + 50 * static_cast<int>(GetParam().channels), 180), kGrey) << "no further square";
    // The axes.
    EXPECT_EQ(picture.Pixel(20, 60), kWhite);
    EXPECT_EQ(picture.Pixel(150, 160), kWhite);
    // Each channel's value v lies v pixels above the axis.
    for (size_t k = 0; k < GetParam().channels; ++k) {
        const int v = 20 * static_cast<int>(k + 1);
        EXPECT_EQ(picture.Pixel(Column(3), Row(v)), GetParam().colors[k]) << "channel " << k + 1;
        EXPECT_EQ(picture.Pixel(Column(3), Row(v) - 1), kBlack);
    }
    EXPECT_EQ(host->Send(WM_PRINTVIEW, 0, 1), 0) << "no printing";
}

TEST_P(DiagnosisGraphPage, TheSelectedViewHasAnOrangeRing)
{
    for (const auto& [selected, color] : {std::pair{1, kOrange}, std::pair{0, kBackground}, std::pair{1, kOrange}}) {
        EXPECT_EQ(host->Send(WM_SELECTVIEW, static_cast<WPARAM>(selected)), 1);
        const platform::ImageData picture = host->Picture();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(picture.Pixel(i, 100), color) << "ring " << i;
            EXPECT_EQ(picture.Pixel(289 - i, 100), color) << "ring " << i;
        }
    }
}

TEST_P(DiagnosisGraphPage, ACounterThatDoesNotContinueLeavesAGapOfTheLostSamples)
{
    struct Case {
        unsigned first;
        size_t firstBytes;
        unsigned second;
        int gap;
    };
    const size_t c = GetParam().channels;
    const Case cases[] = {
        {59998, 2 * c, 0, 0},  // modulo 60000: continues
        {59998, 2 * c, 5, 5},
        {100, 2 * c + c / 2, 102, 0},  // a short last group is ignored
        {100, 2 * c + c / 2, 103, 1},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(std::to_string(step.first) + " -> " + std::to_string(step.second));
        host.reset();  // a new page: the first telegram never counts a gap
        host = std::make_unique<pagetest::CPageTestHost>(GetParam().dll, kModule);
        ASSERT_TRUE(host->Created());
        pagetest::Pump();  // the page registers for the module's telegrams
        source->SetCounter(step.first);
        Bytes first = Samples(2);
        first.resize(step.firstBytes, 20);
        ASSERT_TRUE(source->SendSamples(first));
        source->SetCounter(step.second);
        ASSERT_TRUE(source->SendSamples(Samples(4)));
        // Samples 3 to 6 end their lines at memory columns gap + 1 to gap + 3.
        ASSERT_TRUE(WaitForColumn(step.gap + 3));
        const platform::ImageData picture = host->Picture();
        EXPECT_EQ(picture.Pixel(Column(0), Row(20)), kGreen);
        for (int m = 1; m <= step.gap; ++m)
            EXPECT_EQ(picture.Pixel(Column(m), Row(20)), kBlack) << "gap column " << m;
        for (int m = step.gap + 1; m <= step.gap + 3; ++m)
            EXPECT_EQ(picture.Pixel(Column(m), Row(20)), kGreen) << "column " << m;
    }
}

TEST_P(DiagnosisGraphPage, OfflineHidesTheGraphUntilAnyDataTelegram)
{
    EXPECT_TRUE(GraphVisible()) << "the graph covers the page from the start";
    ASSERT_TRUE(source->SendSamples(Samples(3)));
    ASSERT_TRUE(WaitForColumn(1));
    EXPECT_EQ(host->Send(WM_MODULEOFFLINE), 1);
    EXPECT_FALSE(GraphVisible());
    const platform::ImageData offline = host->Picture();
    EXPECT_EQ(offline.Pixel(30, 30), kBackground);
    // A telegram of another data command brings the graph back, drawing nothing.
    ASSERT_TRUE(sim.SendTelegram(Bytes{28, kModule, 0, 1, 2, 3}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return GraphVisible(); }));
    const platform::ImageData back = host->Picture();
    EXPECT_EQ(back.Pixel(Column(0), Row(20)), kGreen) << "the picture was kept";
    EXPECT_EQ(back.Pixel(Column(2), Row(20)), kBlack) << "nothing added";
}

// The graph on its own, in a page-sized window: a look of other colours draws the samples after
// it in them, and the samples before it keep theirs. The graph window's column m + 11 shows
// memory column m, its row 150 - v the value v.
TEST(DiagnosisGraph, ALookOfOtherColoursDrawsTheNextSamplesInThem)
{
    struct Parent : CWnd {
        bool Open()
        {
            const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr);
            return CreateEx(0, cls, "Graph page", WS_POPUP | WS_VISIBLE, 0, 0, 290, 200, nullptr, nullptr) != FALSE;
        }
    };
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    Parent parent;
    ASSERT_TRUE(parent.Open());
    C4ChannelTimeGraph graph;
    CDiagGraphLook look{4, {kGreen, kYellow, kRed, kCyan}, 58, 2, 3};
    graph.SetLook(look);
    ASSERT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 280, 190), &parent, 101, nullptr));
    const std::array<BYTE, 4> values{20, 40, 60, 80};
    for (int s = 0; s < 10; ++s)
        graph.AddSample(values.data());
    look.colors[0] = kMagenta;
    look.colors[2] = kBlue;
    graph.SetLook(look);
    for (int s = 0; s < 10; ++s)
        graph.AddSample(values.data());
    // The lines of samples 1 to 9 end at memory columns 1 to 9 (end pixel left out), those of
    // samples 10 to 19, drawn after the change, at columns 10 to 19.
    const auto at = [&](const platform::ImageData& picture, int column, int value) {
        return picture.Pixel(column + 11, 150 - value);
    };
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return at(kvtest::ui::Picture(graph.m_hWnd), 17, 20) == kMagenta; }));
    const platform::ImageData picture = kvtest::ui::Picture(graph.m_hWnd);
    const std::array<COLORREF, 4> before{kGreen, kYellow, kRed, kCyan};
    const std::array<COLORREF, 4> after{kMagenta, kYellow, kBlue, kCyan};
    for (size_t k = 0; k < 4; ++k) {
        for (int column : {0, 3, 8})
            EXPECT_EQ(at(picture, column, values[k]), before[k]) << "channel " << k + 1 << ", column " << column;
        for (int column : {9, 12, 17})
            EXPECT_EQ(at(picture, column, values[k]), after[k]) << "channel " << k + 1 << ", column " << column;
    }
    graph.DestroyWindow();
    parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Pages, DiagnosisGraphPage, ::testing::Values(kQuad, kDual),
                         [](const ::testing::TestParamInfo<PageKind>& info) {
                             return std::string(info.param.channels == 4 ? "checkquad" : "checkdual");
                         });

}  // namespace
