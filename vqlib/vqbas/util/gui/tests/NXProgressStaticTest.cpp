// The progress static on a host that answers the static colour: dots growing by a worker thread
// and wrapping, one step without the thread, Stop ending it, and the buffer painted with the
// parent's brush and the text.
#include "UtilGuiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/util/gui/NXProgressStatic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace NXProgressStaticTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr COLORREF kProgressBack = RGB(200, 230, 255);

class ProgressStatic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font and the brush are fixture members because the control and the host go on using
        // them after this call: the host keeps just the raw brush handle and returns it for each
        // colour query.
        MakeSharpFont(font);
        back.CreateSolidBrush(kProgressBack);
        host.answerStaticColor = true;
        host.staticBrush = static_cast<HBRUSH>(back);
        progress = std::make_unique<CNXProgressStatic>();
        ASSERT_TRUE(progress->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &host, 77));
        progress->SetFont(&font);
        Pump();
    }
    void TearDown() override
    {
        // The stepping is ended while the window still exists; only then is the window destroyed.
        progress->Stop();
        progress->DestroyWindow();
        Pump();
    }
    std::string Shown() const { return progress->GetShownText().GetString(); }

    CTestHost host;
    CFont font;
    CBrush back;
    std::unique_ptr<CNXProgressStatic> progress;
};

TEST_F(ProgressStatic, DotsGrowUpToTheMaximumAndStartAgain)
{
    progress->Start("Searching");
    EXPECT_EQ(Shown(), "Searching") << "the count wraps from the maximum to none at once";
    // Seeded with the first text, so that seen.back() is valid in the first poll.
    std::vector<std::string> seen{Shown()};
    // Every shown text, in order, until the dots have wrapped once more.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        // Only changes are recorded, so polling more often than the text steps adds no duplicates.
        // The exact comparison below needs every step to be seen, thus a poll between any two
        // steps.
        if (Shown() != seen.back())
            seen.push_back(Shown());
        // Ten texts are one full round: none to eight dots are nine, and the tenth is the bare
        // text after the wrap.
        return seen.size() >= 10;
    }));
    const std::vector<std::string> expected{
        "Searching",      "Searching.",      "Searching..",      "Searching...",      "Searching....",
        "Searching.....", "Searching......", "Searching.......", "Searching........", "Searching"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ProgressStatic, WithoutTheThreadOneStepStays)
{
    progress->m_bThreaded = 0;
    progress->Start("Loading");
    EXPECT_EQ(Shown(), "Loading...");
    EXPECT_FALSE(progress->IsRunning());
    // Three step periods are long enough for a running worker to have changed the text, so an
    // unchanged text shows that none is stepping.
    kvtest::ui::PumpFor(std::chrono::milliseconds(3 * kNXProgressStepPeriodMs));
    EXPECT_EQ(Shown(), "Loading...");
}

TEST_F(ProgressStatic, StopEmptiesAndEndsTheStepping)
{
    progress->Start("Busy");
    // Waiting for the second dot proves that the worker is really stepping before Stop is tested.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return Shown() == "Busy.."; }));
    EXPECT_EQ(progress->Stop(), 0);
    EXPECT_EQ(Shown(), "");
    kvtest::ui::PumpFor(std::chrono::milliseconds(3 * kNXProgressStepPeriodMs));
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(progress->IsRunning());

    CNXProgressStatic unborn;
    // This control has no window: Start must not leave a worker running, and Stop must still
    // answer 0.
    unborn.Start("x");
    EXPECT_FALSE(unborn.IsRunning());
    EXPECT_EQ(unborn.Stop(), 0);
}

TEST_F(ProgressStatic, PaintsTheParentsBackgroundAndTheText)
{
    // Without the worker the text stays fixed, so it cannot change while the picture is being
    // taken.
    progress->m_bThreaded = 0;
    progress->Start("Scanning");
    Pump();
    platform::ImageData picture = PngPicture(progress->m_hWnd, "progress-static");
    ASSERT_FALSE(picture.IsEmpty());
    const CRect all(0, 0, picture.width, picture.height);
    // The corner farthest from the left-aligned text, so only the background can be there.
    EXPECT_EQ(picture.Pixel(picture.width - 2, picture.height - 2), kProgressBack);
    const int ink = CountColor(picture, all, RGB(0, 0, 0));
    EXPECT_GT(ink, 30);
    const CRect box = InkBox(picture, RGB(0, 0, 0));
    EXPECT_LT(box.left, 4) << "left-aligned text";

    progress->Stop();
    Pump();
    picture = PngPicture(progress->m_hWnd, "progress-static-stopped");
    EXPECT_EQ(CountColor(picture, all, RGB(0, 0, 0)), 0);
    // With the text gone, every pixel must be the brush colour, which also shows that the old text
    // was painted over.
    EXPECT_EQ(CountColor(picture, all, kProgressBack), picture.width * picture.height);
}

}  // namespace

}  // namespace NXProgressStaticTest
