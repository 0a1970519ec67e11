// The operator's first hour, end to end: what `./build.sh run` does (prepare-root.sh makes the
// installation, the installed program starts there offscreen on the three simulated modules over
// loopback, playing their grinding cycle), then, against the running process only:
//  - a view of each simulated module is on screen (the main window's picture) within 10 s;
//  - no text ID is shown in place of its text in the main window, its soft-key bar or the
//    information window (opened through the system menu's entry, as another program of the user
//    sends it); the program records what it draws (KV_SHOWN_TEXTS_FILE);
//  - a page chosen by a window command empties the screen, page 1 brings the views back;
//  - every view changes between two pictures 2 s apart (the modules' values move);
//  - a second start hands over and leaves the running program's log as it was;
//  - SIGTERM ends the program with a terminated log, which holds no error and no warning line.
// The settings window and the keys (page keys, a module's soft keys) take keyboard input, which
// no other program can send; they are checked in the program's own tests (cockpit_tests,
// FirstHourWindowsTest).
#include "DemoFixture.h"
#include "SimCycleTables.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/ui/WindowPublication.h"
#include "vqlib/vqbas/defaultdb/testing/ShownTextIds.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace FirstHourTest {

namespace {

using namespace std::chrono_literals;
using namespace demotest;

// The first view must be on screen this soon after the start.
constexpr auto kFirstViewBound = 10s;
// The system menu's entry "Info about Cockpit..." (a WM_SYSCOMMAND identifier).
constexpr UINT kInformationEntry = 16;
// Window commands (WM_TIMER command words): shown normally, border and sizing frame kept, on
// page 2 or page 1.
constexpr UINT_PTR kShowPage2 = 0x00020030;
constexpr UINT_PTR kShowPage1 = 0x00010030;
// Words drawn into the pictures of the balancer pages' keys, as on the pictures they stand for,
// which are also text IDs: the picture is the same in every language.
const std::string kPictureWords[] = {"SPECTRUM"};
// The end of a log file that its program closed.
constexpr char kLogEnd[] = "\t\t</pre>\r\n\t</body>\r\n</html>\r\n";

// The main window's picture as the program last wrote it; read again only when it was replaced.
class PictureWatch {
public:
    explicit PictureWatch(std::string path) : m_path(std::move(path)) {}

    // True when a newer picture was read.
    bool Refresh()
    {
        std::error_code error;
        const auto written = std::filesystem::last_write_time(m_path, error);
        if (error || (m_read && written == m_written))
            return false;
        QImage image;
        if (!image.load(QString::fromStdString(m_path)))
            return false;
        m_image = image;
        m_written = written;
        m_read = true;
        return true;
    }
    const QImage& Image() const { return m_image; }

private:
    std::string m_path;
    QImage m_image;
    std::filesystem::file_time_type m_written{};
    bool m_read = false;
};

// The log lines whose level column says error or warning, each message once (without its time,
// thread and markup) with the number of its lines.
std::map<std::string, int> ErrorsAndWarnings(const std::string& log)
{
    std::map<std::string, int> messages;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t level = line.find("&lt;");
        if (level == std::string::npos ||
            (line.compare(level, 10, "&lt;Error ") != 0 && line.compare(level, 12, "&lt;Warning ") != 0))
            continue;
        std::string message = line.substr(level + 4);
        message = message.substr(0, message.find("</span>"));
        const size_t column = message.find(' ');
        const size_t text = message.find("> ");
        if (column != std::string::npos && text != std::string::npos)
            message = message.substr(0, column) + ":" + message.substr(text + 1);
        ++messages[message];
    }
    return messages;
}

// Whether every view differs somewhere between the two pictures.
bool EveryViewChanged(const QImage& before, const QImage& after, std::string& still)
{
    for (const PagesRow& row : kDemoRows) {
        const QRect view(row.x, row.y, row.width, row.height);
        if (before.copy(view) == after.copy(view)) {
            still = row.library;
            return false;
        }
    }
    return true;
}

class FirstHour : public DemoProgram {
protected:
    // The demo's modules as build.sh starts them: playing their grinding cycle.
    std::vector<simmodule::ModuleConfig> Modules() const override
    {
        std::vector<simmodule::ModuleConfig> modules = DemoProgram::Modules();
        for (simmodule::ModuleConfig& module : modules)
            module.cycle = simmodule::GrindingCycle(module.typeCode);
        return modules;
    }

    // The published top-level windows of the program for which `condition` holds.
    std::vector<platform::PublishedWindow>
    Windows(const std::function<bool(const platform::PublishedWindow&)>& condition) const
    {
        std::vector<platform::PublishedWindow> windows;
        for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
            if (static_cast<pid_t>(window.processId) == m_process->Pid() && condition(window))
                windows.push_back(window);
        }
        return windows;
    }
    std::optional<platform::PublishedWindow>
    WaitForWindow(const std::function<bool(const platform::PublishedWindow&)>& condition) const
    {
        std::optional<platform::PublishedWindow> found;
        kvtest::WaitUntil([&] {
            const std::vector<platform::PublishedWindow> windows = Windows(condition);
            if (!windows.empty())
                found = windows.front();
            return found.has_value();
        });
        return found;
    }
    // Waits for a picture for which `condition` holds.
    bool WaitForPicture(PictureWatch& pictures, const std::function<bool(const QImage&)>& condition,
                        std::chrono::milliseconds bound = kvtest::kBoundMs)
    {
        return kvtest::WaitUntil([&] { return pictures.Refresh() && condition(pictures.Image()); }, bound);
    }
    std::vector<std::string> Shown() const { return ReadShownTexts(m_shownTexts); }
    bool WasShown(const std::string& text) const
    {
        const std::vector<std::string> shown = Shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

    const std::string m_shownTexts = m_root + "/shown.txt";
};

TEST_F(FirstHour, TheDemoShowsLiveTranslatedModuleViewsAndEndsWithAClosedLog)
{
    m_process = Start({"KV_SHOWN_TEXTS_FILE=" + m_shownTexts});
    PictureWatch pictures(PictureFile());
    std::string why = "no picture";
    ASSERT_TRUE(WaitForPicture(
        pictures, [&](const QImage& image) { return DemoViewsShown(image, true, why); },
        std::chrono::duration_cast<std::chrono::milliseconds>(kFirstViewBound)))
        << why << "\n"
        << Output();

    // The values move: every view differs between two pictures 2 s apart.
    const QImage first = pictures.Image();
    const auto firstTaken = std::chrono::steady_clock::now();
    std::string still;
    EXPECT_TRUE(WaitForPicture(pictures,
                               [&](const QImage& image) {
                                   return std::chrono::steady_clock::now() - firstTaken >= 2s &&
                                          EveryViewChanged(first, image, still);
                               }))
        << still << " did not change";

    // The information window, opened as the system menu's entry opens it.
    const auto main = WaitForWindow([](const platform::PublishedWindow& w) { return w.visible; });
    ASSERT_TRUE(main) << Output();
    ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_SYSCOMMAND, kInformationEntry, 0));
    const auto information =
        WaitForWindow([&](const platform::PublishedWindow& w) { return w.visible && w.handle != main->handle; });
    ASSERT_TRUE(information) << Output();
    EXPECT_TRUE(kvtest::WaitUntil([&] { return WasShown(information->title); })) << information->title;
    ASSERT_TRUE(platform::PostToPublishedWindow(*information, WM_CLOSE, 0, 0));
    EXPECT_TRUE(kvtest::WaitUntil([&] {
        return Windows([&](const platform::PublishedWindow& w) { return w.handle == information->handle && w.visible; })
            .empty();
    }));

    // Page 2 has no views; page 1 has them again.
    ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kShowPage2, 0));
    EXPECT_TRUE(WaitForPicture(pictures, [&](const QImage& image) { return DemoViewsShown(image, false, why); }))
        << why;
    ASSERT_TRUE(platform::PostToPublishedWindow(*main, WM_TIMER, kShowPage1, 0));
    EXPECT_TRUE(WaitForPicture(pictures, [&](const QImage& image) { return DemoViewsShown(image, true, why); })) << why;

    // Nothing shown so far was a text ID.
    const CShownTextIds ids;
    ASSERT_TRUE(ids.Complete());
    const std::vector<std::string> shown = Shown();
    EXPECT_GT(shown.size(), 20u) << "the record holds less than the main window shows";
    std::vector<std::string> idsShown = ids.IdsAmong(shown);
    std::erase_if(idsShown, [](const std::string& id) {
        return std::find(std::begin(kPictureWords), std::end(kPictureWords), id) != std::end(kPictureWords);
    });
    EXPECT_TRUE(idsShown.empty()) << "text IDs on screen: " << ::testing::PrintToString(idsShown);

    // A second start hands over; the running program's log stays as it was.
    const std::string logBefore = kvtest::ReadFile(LogFile());
    ASSERT_NE(logBefore.find("Bridgehead Version:"), std::string::npos) << logBefore;
    {
        auto second = Start({}, "second.txt");
        EXPECT_EQ(second->Wait(kvtest::kBoundMs), 0) << Output("second.txt");
    }
    EXPECT_NE(kvtest::ReadFile(m_root + "/second.txt").find("runs already"), std::string::npos) << Output("second.txt");
    const std::string logAfter = kvtest::ReadFile(LogFile());
    EXPECT_EQ(logAfter.substr(0, logBefore.size()), logBefore);

    // SIGTERM closes the program as its Exit key does: the log is terminated.
    ASSERT_EQ(::kill(m_process->Pid(), SIGTERM), 0);
    EXPECT_EQ(m_process->Wait(kvtest::kBoundMs), 0) << Output();
    const std::string log = kvtest::ReadFile(LogFile());
    EXPECT_TRUE(log.ends_with(kLogEnd)) << log;
    EXPECT_TRUE(ErrorsAndWarnings(log).empty())
        << "errors and warnings in the log (message: lines): " << ::testing::PrintToString(ErrorsAndWarnings(log));
}

}  // namespace

}  // namespace FirstHourTest
