// The views of a screen arranged at 1920 x 1080 through runs of the installed program on smaller
// screens and back, as an operator who moves the installation to another display meets them: the
// program runs offscreen on a screen of the size given to Qt's offscreen platform, on the demo's
// simulated modules, and leaves screen 1 for screen 2 and comes back (window commands, which
// store the views of the screen left) before it is ended. Table Pages holds the same rows after
// every run, and at 1920 x 1080 every view is shown at its place again.
#include "DemoFixture.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/Wait.h"
#include "platform/ui/WindowPublication.h"

#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ScreenSizeTest {

namespace {

using namespace demotest;

// Window commands (WM_TIMER command words): maximized; shown normally, border and sizing frame
// kept, on page 2 or page 1.
constexpr UINT_PTR kScreenSizeMaximized = 0x00000031;
constexpr UINT_PTR kScreenSizeShowPage2 = 0x00020030;
constexpr UINT_PTR kScreenSizeShowPage1 = 0x00010030;

// Screen 1 as an operator arranged it at 1920 x 1080: every view lies beyond 1024 x 768, and the
// Palomir view, moved into a smaller screen, lands where the hydro view does.
const std::vector<PagesRow> kWideRows = {
    {1, 5, "ZUV", "mechview1.dll", 10, 780, 290, 290, 0, {0, 0, 0}},
    {1, 6, "DUZ", "hydroview1.dll", 1300, 30, 290, 290, 0, {0, 0, 0}},
    {1, 7, "AE", "emitbasic1.dll", 1000, 800, 290, 210, 0x716, {0x00FF00, 0x0000FF, 0x00FFFF}},
    {1, 9, "PALOMIR", "palomirview.dll", 1620, 30, 290, 290, 0, {0, 0, 0}},
};

class ScreenSizes : public DemoProgram {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoProgram::SetUp());
        ASSERT_TRUE(Execute("DELETE FROM Pages;"));
        for (const PagesRow& row : kWideRows) {
            const std::string insert =
                "INSERT INTO Pages VALUES(" + std::to_string(row.page) + ", " + std::to_string(row.module) + ", '" +
                row.type + "', '" + row.library + "', " + std::to_string(row.x) + ", " + std::to_string(row.y) + ", " +
                std::to_string(row.width) + ", " + std::to_string(row.height) + ", " + std::to_string(row.config1) +
                ", 0, 0, 0, " + std::to_string(row.colors[0]) + ", " + std::to_string(row.colors[1]) + ", " +
                std::to_string(row.colors[2]) + ", 0, 0, 0, '', '', '', '');";
            ASSERT_TRUE(Execute(insert.c_str())) << insert;
        }
        ASSERT_EQ(Rows(), kWideRows);
    }

    // The platform argument for an offscreen screen of width x height pixels.
    std::string Screen(int width, int height) const
    {
        const std::string file = m_root + "/screen-" + std::to_string(width) + "x" + std::to_string(height) + ".json";
        std::ofstream(file) << R"({"screens": [{"name": "display", "x": 0, "y": 0, "width": )" << width
                            << R"(, "height": )" << height << R"(, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
        return "QT_QPA_PLATFORM=offscreen:configfile=" + file;
    }

    // Runs the program on the screen, its window maximized, until `loaded` holds, then has it
    // show screen 2 and screen 1 again and ends it as its Exit key does.
    void RunOnScreen(int width, int height, const std::function<bool()>& loaded)
    {
        const std::string output = "out-" + std::to_string(width) + ".txt";
        m_process = Start({Screen(width, height)}, output);
        std::optional<platform::PublishedWindow> main;
        ASSERT_TRUE(kvtest::WaitUntil(
            [&] {
                for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
                    if (static_cast<pid_t>(window.processId) == m_process->Pid() && window.visible)
                        main = window;
                }
                return main.has_value();
            },
            kvtest::kWorkBoundMs))
            << Output(output);
        ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kScreenSizeMaximized, 0));
        ASSERT_TRUE(kvtest::WaitUntil(loaded, kvtest::kWorkBoundMs)) << Output(output);
        // Handled in this order before the close: screen 1's views are stored when it is left.
        ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kScreenSizeShowPage2, 0));
        ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kScreenSizeShowPage1, 0));
        ASSERT_EQ(::kill(m_process->Pid(), SIGTERM), 0);
        EXPECT_EQ(m_process->Wait(kvtest::kBoundMs), 0) << Output(output);
        m_process.reset();
    }

    // Whether the log of this run names every view of the rows as moved into the screen.
    bool EveryViewMovedIntoTheScreen(const std::string& logBefore) const
    {
        // The program starts a log of its own (the one before kept aside) or goes on in the old one.
        std::string log = kvtest::ReadFile(LogFile());
        if (log.compare(0, logBefore.size(), logBefore) == 0)
            log.erase(0, logBefore.size());
        for (const PagesRow& row : kWideRows) {
            const std::string line = "View " + row.library + " of screen 1 (module " + std::to_string(row.module) +
                                     "): place " + std::to_string(row.x) + "," + std::to_string(row.y);
            if (log.find(line) == std::string::npos)
                return false;
        }
        return true;
    }

    // Whether the picture of the main window shows every view of the rows at its place: just
    // inside its top corners it differs from the free screen between the views.
    bool EveryViewShown(std::string& why) const
    {
        QImage image;
        if (!image.load(QString::fromStdString(PictureFile()))) {
            why = "no picture";
            return false;
        }
        // The maximized window's client area: the screen less the window's border.
        if (image.width() < 1910 || image.height() < 1000) {
            why = "a picture of " + std::to_string(image.width()) + " x " + std::to_string(image.height());
            return false;
        }
        const QRgb background = image.pixel(700, 400);
        for (const PagesRow& row : kWideRows) {
            for (const int x : {row.x + 4, row.x + row.width - 4}) {
                if (image.pixel(x, row.y + 4) == background) {
                    why = row.library + " not shown at " + std::to_string(x) + "," + std::to_string(row.y + 4);
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(ScreenSizes, ViewsArrangedOnALargeScreenKeepTheirRowsOnSmallerOnesAndShowAgainBack)
{
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{640, 480}}) {
        const std::string logBefore = kvtest::ReadFile(LogFile());
        ASSERT_NO_FATAL_FAILURE(RunOnScreen(width, height, [&] { return EveryViewMovedIntoTheScreen(logBefore); }));
        ASSERT_EQ(Rows(), kWideRows) << "after the run on " << width << " x " << height;
    }
    std::string why = "no picture";
    ASSERT_NO_FATAL_FAILURE(RunOnScreen(1920, 1080, [&] { return EveryViewShown(why); })) << why;
    EXPECT_EQ(Rows(), kWideRows) << "after the run on 1920 x 1080";
}

// The control's client area in the main window's picture at a 640 x 480 desktop start (the
// window 85 % of the screen, the soft keys below the control), and the strips of its scroll
// bars along its right and bottom edges.
constexpr int kSmallControlWidth = 536;
constexpr int kSmallControlHeight = 333;
constexpr int kSmallBarSize = 17;

// Whether a pixel is a shade of grey, as the scroll bars are drawn; the views and the free
// screen around them are not.
bool IsGrey(QRgb pixel)
{
    constexpr int kTolerance = 6;
    return std::abs(qRed(pixel) - qGreen(pixel)) <= kTolerance && std::abs(qGreen(pixel) - qBlue(pixel)) <= kTolerance;
}

// Whether the picture shows the control's two scroll bars: grey along the middle line of each
// strip from end to end.
bool ScrollBarsShown(const QImage& image, std::string& why)
{
    if (image.width() < kSmallControlWidth || image.height() < kSmallControlHeight) {
        why = "a picture of " + std::to_string(image.width()) + " x " + std::to_string(image.height());
        return false;
    }
    const int vertical = kSmallControlWidth - kSmallBarSize / 2 - 1;
    const int horizontal = kSmallControlHeight - kSmallBarSize / 2 - 1;
    for (int y = 0; y < kSmallControlHeight - kSmallBarSize; ++y) {
        if (!IsGrey(image.pixel(vertical, y))) {
            why = "no vertical bar at " + std::to_string(vertical) + "," + std::to_string(y);
            return false;
        }
    }
    for (int x = 0; x < kSmallControlWidth - kSmallBarSize; ++x) {
        if (!IsGrey(image.pixel(x, horizontal))) {
            why = "no horizontal bar at " + std::to_string(x) + "," + std::to_string(horizontal);
            return false;
        }
    }
    return true;
}

// The installation as the demo leaves it: the views of Falcon.ibn on screen 1.
class DemoViewsOnASmallScreen : public DemoProgram {};

TEST_F(DemoViewsOnASmallScreen, TheControlScrollsToViewsBeyondItAndKeepsTheirRows)
{
    const std::vector<PagesRow> rows = Rows();
    ASSERT_EQ(rows, kDemoRows);
    const std::string file = m_root + "/screen-640x480.json";
    std::ofstream(file) << R"({"screens": [{"name": "display", "x": 0, "y": 0, "width": 640, "height": 480, )"
                        << R"("logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    m_process = Start({"QT_QPA_PLATFORM=offscreen:configfile=" + file}, "out-640.txt");
    std::optional<platform::PublishedWindow> main;
    ASSERT_TRUE(kvtest::WaitUntil(
        [&] {
            for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
                if (static_cast<pid_t>(window.processId) == m_process->Pid() && window.visible)
                    main = window;
            }
            return main.has_value();
        },
        kvtest::kWorkBoundMs))
        << Output("out-640.txt");
    std::string why = "no picture";
    EXPECT_TRUE(kvtest::WaitUntil(
        [&] {
            QImage image;
            return image.load(QString::fromStdString(PictureFile())) && ScrollBarsShown(image, why);
        },
        kvtest::kWorkBoundMs))
        << why;
    // Screen 1 left scrolled to its origin and shown again: its rows are stored.
    ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kScreenSizeShowPage2, 0));
    ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kScreenSizeShowPage1, 0));
    ASSERT_EQ(::kill(m_process->Pid(), SIGTERM), 0);
    EXPECT_EQ(m_process->Wait(kvtest::kBoundMs), 0) << Output("out-640.txt");
    m_process.reset();
    EXPECT_EQ(Rows(), kDemoRows);
}

}  // namespace

}  // namespace ScreenSizeTest
