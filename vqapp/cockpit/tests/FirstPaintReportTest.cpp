// The first-paint report for start-up measurements (KV_REPORT_FIRST_PAINT): one line "first paint"
// on standard output once the first top-level window has painted, none before a window paints,
// none more after it, and nothing at all without the variable.
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/FirstPaintReport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace FirstPaintReportTests {

using kvtest::ui::Pump;
using kvtest::ui::PumpUntil;

namespace {

// Standard output goes into a pipe for the life of the object; Read takes what came so far.
class CapturedOutput {
public:
    CapturedOutput()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        int fds[2];
        if (m_saved < 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_read = fds[0];
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[1]);
    }
    ~CapturedOutput()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
        if (m_read >= 0)
            ::close(m_read);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    bool IsCapturing() const { return m_read >= 0; }

    const std::string& Read()
    {
        char buffer[256];
        for (ssize_t got; (got = ::read(m_read, buffer, sizeof buffer)) > 0;)
            m_seen.append(buffer, static_cast<size_t>(got));
        return m_seen;
    }

private:
    int m_saved = -1;
    int m_read = -1;
    std::string m_seen;
};

// A plain top-level widget shown and pumped until it has painted.
std::unique_ptr<QWidget> ShownWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(200, 100);
    window->show();
    PumpUntil([&] { return window->isVisible(); });
    Pump();
    return window;
}

TEST(FirstPaintReport, OneLineAfterTheFirstWindowHasPainted)
{
    CapturedOutput output;
    ASSERT_TRUE(output.IsCapturing());
    kvtest::ScopedEnv asked("KV_REPORT_FIRST_PAINT", "1");
    cockpit::ReportFirstPaintWhenAsked();
    Pump();
    EXPECT_EQ(output.Read(), "") << "reported before any window painted";

    const std::unique_ptr<QWidget> first = ShownWindow();
    EXPECT_TRUE(PumpUntil([&] { return !output.Read().empty(); }));
    const std::unique_ptr<QWidget> second = ShownWindow();
    first->update();
    Pump();
    EXPECT_EQ(output.Read(), "first paint\n");
}

TEST(FirstPaintReport, NothingWithoutTheVariable)
{
    CapturedOutput output;
    ASSERT_TRUE(output.IsCapturing());
    kvtest::ScopedEnv notAsked("KV_REPORT_FIRST_PAINT", nullptr);
    cockpit::ReportFirstPaintWhenAsked();
    const std::unique_ptr<QWidget> window = ShownWindow();
    Pump();
    EXPECT_EQ(output.Read(), "");
}

}  // namespace
}  // namespace FirstPaintReportTests
