// The starter's window in this process (offscreen): the warning when no program is found, and
// the interactive window with nothing running, its size, its status lines and its picture.
#include "tools/starter/StarterWindow.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The program's one application, made before the first test and deleted after the last.
class StarterApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_application = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[24] = "cockpitstarter_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] ::testing::Environment* const g_starterApplication =
    ::testing::AddGlobalTestEnvironment(new StarterApplicationEnvironment);

void StarterApplication()
{
    ASSERT_NE(QApplication::instance(), nullptr);
}

void StarterPump(std::chrono::milliseconds bound, const std::function<bool()>& done)
{
    kvtest::WaitUntil(done, bound, [](std::chrono::milliseconds left) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(std::min<long>(left.count(), 20)));
    });
}

TEST(StarterWindow, AMissingProgramIsWarnedAboutWithThePathItLookedFor)
{
    StarterApplication();
    kvtest::TempDir dir;
    std::string title;
    std::string text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            box->done(QMessageBox::Ok);
        }
    });
    const auto window = CreateStarterWindow({"/s", "/mode:start"}, dir.Path(), "");
    EXPECT_EQ(title, "Cockpit.exe not found");
    // Built from an empty folder; the text names Cockpit.exe even for the viewer.
    EXPECT_EQ(text, "Could not find Cockpit.exe (path: \"/CockpitViewer\")");
}

TEST(StarterWindow, TheInteractiveWindowShowsNothingRunning)
{
    StarterApplication();
    kvtest::TempDir dir;
    const auto window = CreateStarterWindow({"/s", "/debug"}, dir.Path(), "");
    window->show();
    auto* cockpit = window->findChild<QLabel*>("statusBridgehead");
    auto* viewer = window->findChild<QLabel*>("statusViewer");
    ASSERT_NE(cockpit, nullptr);
    ASSERT_NE(viewer, nullptr);
    StarterPump(std::chrono::seconds(5), [&] { return cockpit->text() != "the status"; });
    EXPECT_EQ(cockpit->text().toStdString(), "hwnd: 0, pid: 0");
    EXPECT_EQ(viewer->text().toStdString(), "hwnd: 0, pid: 0");
    EXPECT_EQ(window->size(), QSize(368, 263));
    EXPECT_EQ(window->windowTitle().toStdString(), "CockpitStarter");

    const QImage picture = window->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(368, 263));
    const QColor background = window->palette().color(QPalette::Window);
    EXPECT_EQ(picture.pixelColor(1, picture.height() - 2), background);
    // The status line's text is drawn: darker pixels inside its rectangle.
    const QRect line = QRect(cockpit->mapTo(window.get(), QPoint(0, 0)), cockpit->size());
    int dark = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            dark += picture.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

}  // namespace
