// The operator's road on a real desktop: the installed program of `./build.sh run` on a virtual X
// server, driven by pointer and keys as a person drives it, on the demo's simulated modules playing
// their grinding cycle and with the machine group's HMI switched on:
//  - a double-click on each module's tile opens the add-view wizard, which offers that module's
//    views; going through it with its defaults (a channel ticked where the wizard asks for one)
//    stores one view of each module, and each new view is drawn and its values move;
//  - "Create series start-up" writes a file that holds every module;
//  - "Import series start-up" with every part ticked ends the program, which comes back by itself
//    with its modules and views;
//  - a minute of running leaves no Error line in the log;
//  - a file written by an earlier run of the installation (its program and modules started anew
//    since, as a new `./build.sh run` starts them) imports with every module online: the
//    installation keeps its modules' port, which the file names.
//  - "Module" (F1) selects the mechanical balancer M:05, whose key F6 shows its settings screen
//    with the settings page (mechbal) loaded.
//  - with the simulated modules and the simulated NC as programs of their own, as `./build.sh run`
//    starts them, the Wren P:11 takes a two-plane pre-balancing from its first step to its result
//    by the keys each step offers, and keeps the calibrated configuration.
// The pictures of the screen go to <build>/artifacts/demo-desktop.png and demo-desktop-mechbal.png.
#include "DemoFixture.h"
#include "DesktopSession.h"
#include "RunHelper.h"
#include "SimDevices.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TestTree.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/WindowPublication.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace DesktopTest {

namespace {

using namespace std::chrono_literals;
using namespace demotest;

// What a desktop wait looks at is read by starting a tool (xdotool, ImageMagick's import), which
// costs far more than a millisecond: such a condition is looked at every 100 ms, not as fast as
// the tools can be started.
bool WaitOnDesktop(const std::function<bool()>& condition, std::chrono::milliseconds bound = kvtest::kBoundMs)
{
    return kvtest::WaitUntil(condition, bound, 100ms);
}

// A series start-up import ends the program and starts it again: both bounded by this.
constexpr std::chrono::milliseconds kRestartBound = 3 * kvtest::kBoundMs;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// The module tiles along the top of the main window: their size and where the first one starts.
constexpr int kTileWidth = 66;
constexpr int kTileMiddleY = 11;
// Where a wizard's Next (or Finish) button sits, from the wizard's top left corner.
constexpr int kNextX = 326;
constexpr int kNextY = 305;
// The import window: the tick of the whole file and its "Import" button, from its top left corner.
constexpr int kImportAllX = 42;
constexpr int kImportAllY = 73;
constexpr int kImportButtonX = 96;
constexpr int kImportButtonY = 278;
// The HMI's bus address, the tile of the Q5 module.
constexpr int kHmiAddress = 242;
// Where a module tile shows its state, from the tile's left edge and the main window's top: in the
// plain upper part of the tile, right of its label. The fill of an online module there.
constexpr int kTileStateX = 61;
constexpr int kTileStateY = 4;
constexpr QRgb kOnlineFill = 0xFFAAF466;
// A wizard is through within this many pages.
constexpr int kMostWizardPages = 6;
// How long the program runs before its log is read.
constexpr auto kQuietRun = 60s;

// One step through a wizard besides going on with Next: a click at a point of the wizard, or a key.
struct WizardStep {
    enum class Kind { kNext, kClick, kKey } kind;
    int x = 0;
    int y = 0;
    const char* key = nullptr;
};
WizardStep Next()
{
    return {WizardStep::Kind::kNext};
}
WizardStep ClickAt(int x, int y)
{
    return {WizardStep::Kind::kClick, x, y};
}
WizardStep Press(const char* key)
{
    return {WizardStep::Kind::kKey, 0, 0, key};
}

// The tiles of the demo in the order the module list shows them, with what their wizard needs
// beyond its defaults: the emission modules a channel ticked on the display page, the Harrier
// a signal chosen for its first curve.
struct DemoTile {
    int address;
    std::vector<WizardStep> steps;
    bool liveValues;  // whether the view shows device values that move in the cycle
};
const std::vector<DemoTile> kTiles = {
    {5, {}, true},
    {6, {}, true},
    {7, {Next(), ClickAt(53, 70)}, true},
    {8, {Next(), ClickAt(53, 70)}, true},
    {9, {}, true},
    {10, {Next(), ClickAt(171, 71), Press("Down"), Press("Return")}, true},
    {11, {}, true},
    {kHmiAddress, {}, false},
};

// The error lines of a program log, each message once with the number of its lines.
std::map<std::string, int> ErrorLines(const std::string& log)
{
    std::map<std::string, int> messages;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t level = line.find("&lt;Error ");
        if (level == std::string::npos)
            continue;
        std::string message = line.substr(level + 4);
        message = message.substr(0, message.find("</span>"));
        ++messages[message];
    }
    return messages;
}

bool OneColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
        }
    }
    return true;
}

// The screen point of a published window's client area's top left corner (the published rectangle
// holds the frame the window's style gives it).
QPoint ClientOrigin(const platform::PublishedWindow& window)
{
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, window.style, FALSE, window.exStyle);
    return {window.rect.left - frame.left, window.rect.top - frame.top};
}

// The module ids of a series start-up file.
std::set<int> SeriesModules(const std::string& text)
{
    std::set<int> ids;
    const std::string open = "<module>";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t id = text.find("<id>", at);
        if (id != std::string::npos)
            ids.insert(std::atoi(text.c_str() + id + 4));
    }
    return ids;
}

class Desktop : public DemoProgram {
protected:
    std::vector<simmodule::ModuleConfig> Modules() const override
    {
        // The modules as the simulator program of the demo plays them.
        std::vector<simmodule::ModuleConfig> modules;
        for (const simmodule::ModuleConfig& module : DemoProgram::Modules())
            modules.push_back(simmodule::ProgramModule(module.address, module.typeCode, true));
        return modules;
    }

    void SetUp() override
    {
        DemoProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The machine group's HMI as build.sh gives it: the stand-in registered, the interface on.
        const std::string build = kvtest::ThisTestTree().build.string();
        ASSERT_EQ(RunInRoot({m_root + "/ctrl/regsvr", build + "/bin/hmistandin.so"}), 0);
        ASSERT_EQ(RunInRoot({build + "/bin/demoviews", "--hmi"}), 0);
        // Rows already in table Pages are the demo's; the wizard adds to them.
        m_demoRows = Rows().size();
    }

    void TearDown() override
    {
        // The program the first one started again is no child of the test: it is ended here.
        if (m_restarted > 0 && ::kill(m_restarted, 0) == 0 && !EndProgram(m_restarted))
            ::kill(m_restarted, SIGKILL);
        DemoProgram::TearDown();
    }

    int RunInRoot(std::vector<std::string> arguments)
    {
        std::vector<std::string> environment =
            Environment({"KORVEL_ROOT_DIR=" + m_root, "KV_REGISTRY_FILE=" + m_root + "/registry.reg"});
        std::vector<char*> envp = Pointers(environment);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        kvtest::ChildProcess process([&]() -> int {
            ::execve(argv[0], argv.data(), envp.data());
            return 127;
        });
        return process.Wait(kvtest::kWorkBoundMs);
    }

    std::vector<platform::PublishedWindow> Windows(pid_t pid) const
    {
        std::vector<platform::PublishedWindow> windows;
        for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
            if (static_cast<pid_t>(window.processId) == pid && window.visible)
                windows.push_back(window);
        }
        return windows;
    }
    // The program's main window: its widest visible window.
    std::optional<platform::PublishedWindow> MainWindow(pid_t pid) const
    {
        std::optional<platform::PublishedWindow> main;
        for (const platform::PublishedWindow& window : Windows(pid)) {
            if (!main || window.rect.right - window.rect.left > main->rect.right - main->rect.left)
                main = window;
        }
        return main;
    }
    // A visible window of the program other than the main window (a wizard, a dialog).
    std::optional<platform::PublishedWindow> OtherWindow(pid_t pid, uint64_t mainHandle) const
    {
        for (const platform::PublishedWindow& window : Windows(pid)) {
            if (window.handle != mainHandle)
                return window;
        }
        return std::nullopt;
    }
    // A window opens at the program's pace: under AddressSanitizer, on a loaded machine, with
    // every view moving, the add-view wizard of the last tile took longer than the usual bound.
    std::optional<platform::PublishedWindow> WaitForOtherWindow(pid_t pid, uint64_t mainHandle) const
    {
        std::optional<platform::PublishedWindow> found;
        kvtest::WaitUntil([&] { return (found = OtherWindow(pid, mainHandle)).has_value(); }, kvtest::kWorkBoundMs);
        return found;
    }
    bool WaitForNoOtherWindow(pid_t pid, uint64_t mainHandle, std::chrono::milliseconds bound = kvtest::kBoundMs) const
    {
        return kvtest::WaitUntil([&] { return !OtherWindow(pid, mainHandle).has_value(); }, bound);
    }

    // Sends `key` once the window whose client area starts at `origin` takes keys. Sent before
    // that, it would reach another window of the program, which the open modal window blocks,
    // and be lost.
    bool KeyTo(const QPoint& origin, const std::string& key)
    {
        return WaitOnDesktop([&] {
                   const std::optional<QRect> window = m_desktop.KeyWindow();
                   return window && window->topLeft() == origin;
               }) &&
               m_desktop.Key(key);
    }
    static std::string Place(const QRect& area)
    {
        return std::to_string(area.x()) + "," + std::to_string(area.y()) + " " + std::to_string(area.width()) + "x" +
               std::to_string(area.height());
    }
    // Where the keys go now, for a failure's message.
    std::string KeyPlace() const
    {
        const std::optional<QRect> window = m_desktop.KeyWindow();
        return window ? Place(*window) : std::string("no window");
    }
    // Gives `key` to the shown window named `title` once it takes keys; `where` becomes its place
    // then. A window can still be placed anew after it was first seen (on a loaded machine the
    // first look may come before that), so its place is read again until it takes the keys.
    bool KeyToWindowNamed(const std::string& title, const std::string& key, QRect& where)
    {
        return WaitOnDesktop([&] {
                   const std::optional<QRect> window = m_desktop.KeyWindow();
                   if (!window)
                       return false;
                   for (const QRect& shown : m_desktop.WindowsNamed(title)) {
                       if (shown.topLeft() == window->topLeft()) {
                           where = shown;
                           return true;
                       }
                   }
                   return false;
               }) &&
               m_desktop.Key(key);
    }

    // Gives the desktop's file dialog that `key` opens on the main window the file `path`, as a
    // person does: the dialog shown and taking keys, its whole name replaced by `path`, then
    // Return. False with `why` set at the step that failed.
    bool NameFileInDialog(const platform::PublishedWindow& main, const std::string& key, const std::string& dialogTitle,
                          const std::string& path, std::string& why)
    {
        if (!KeyTo(ClientOrigin(main), key)) {
            why = "the main window took no keys";
            return false;
        }
        std::optional<QRect> shown;
        if (!WaitOnDesktop([&] {
                const std::vector<QRect> named = m_desktop.WindowsNamed(dialogTitle);
                if (!named.empty())
                    shown = named.front();
                return shown.has_value();
            }) ||
            !WaitUntilDrawn(*shown)) {
            why = "no file dialog \"" + dialogTitle + "\" shown";
            return false;
        }
        QRect dialog = *shown;
        if (!KeyToWindowNamed(dialogTitle, "ctrl+a", dialog)) {
            why = "the file dialog took no keys (it lies at " + Place(dialog) + ", keys reach " + KeyPlace() + ")";
            return false;
        }
        const QImage before = m_desktop.Picture().copy(dialog);
        if (!m_desktop.Type(path) || !WaitOnDesktop([&] { return m_desktop.Picture().copy(dialog) != before; })) {
            why = "the typed name did not show in the file dialog";
            return false;
        }
        if (!KeyToWindowNamed(dialogTitle, "Return", dialog)) {
            why = "the file dialog lost the keys before Return";
            return false;
        }
        return true;
    }

    // Whether a screen area changes within the bound.
    bool AreaChanges(const QRect& area, std::chrono::milliseconds bound = kvtest::kBoundMs) const
    {
        return ChangesAfter(
            area, [] { return true; }, bound);
    }
    // Whether a screen area changes after `act`, which gives input, within the bound.
    bool ChangesAfter(const QRect& area, const std::function<bool()>& act,
                      std::chrono::milliseconds bound = kvtest::kBoundMs) const
    {
        const QImage before = m_desktop.Picture().copy(area);
        return act() && WaitOnDesktop([&] { return m_desktop.Picture().copy(area) != before; }, bound);
    }
    // Waits until a window's area is drawn (not of one colour any more). Input given after that
    // reaches the window's controls in order, behind whatever the window still has to draw.
    bool WaitUntilDrawn(const QRect& area) const
    {
        return WaitOnDesktop([&] {
            const QImage now = m_desktop.Picture().copy(area);
            return !now.isNull() && !OneColour(now);
        });
    }

    // Opens the add-view wizard of the tile in `index` and goes through it; false with `why` set
    // when the wizard did not open or did not end.
    bool AddViewThroughWizard(pid_t pid, const platform::PublishedWindow& main, size_t index, std::string& why)
    {
        const QPoint origin = ClientOrigin(main);
        const int tileX = origin.x() + static_cast<int>(index) * kTileWidth + kTileWidth / 2;
        const int tileY = origin.y() + kTileMiddleY;
        if (!m_desktop.Click(tileX, tileY, 2)) {
            why = "xdotool failed";
            return false;
        }
        const std::optional<platform::PublishedWindow> wizard = WaitForOtherWindow(pid, main.handle);
        if (!wizard) {
            why = "no wizard opened";
            return false;
        }
        const int left = ClientOrigin(*wizard).x();
        const int top = ClientOrigin(*wizard).y();
        const QRect area(left, top, wizard->rect.right - left, wizard->rect.bottom - top);
        if (!WaitUntilDrawn(area)) {
            why = "the wizard was not drawn";
            return false;
        }
        // Whether the wizard is still on the screen. The X server tells at once when the program
        // has taken it down; the program's list of its windows follows later, and a click at Next
        // in between would land on the main window.
        const auto wizardShown = [&] {
            const std::vector<QRect> shown = m_desktop.WindowsNamed(wizard->title);
            return std::any_of(shown.begin(), shown.end(),
                               [&](const QRect& at) { return at.topLeft() == area.topLeft(); });
        };
        // Next draws the next page, or the wizard is gone.
        const auto next = [&] {
            const QImage before = m_desktop.Picture().copy(area);
            return m_desktop.Click(left + kNextX, top + kNextY) &&
                   WaitOnDesktop([&] { return !wizardShown() || m_desktop.Picture().copy(area) != before; });
        };
        // Every other step shows on the wizard (a tick, a list opened, an entry marked, a list closed).
        for (const WizardStep& step : kTiles[index].steps) {
            bool done = false;
            switch (step.kind) {
            case WizardStep::Kind::kNext:
                done = next();
                break;
            case WizardStep::Kind::kClick:
                done = ChangesAfter(area, [&] { return m_desktop.Click(left + step.x, top + step.y); });
                break;
            case WizardStep::Kind::kKey:
                done = ChangesAfter(area, [&] { return KeyTo(ClientOrigin(*wizard), step.key); });
                break;
            }
            if (!done) {
                why = "a step before Next showed nothing";
                SavePicture("demo-desktop-wizard-" + std::to_string(kTiles[index].address) + ".png");
                return false;
            }
        }
        for (int page = 0; page < kMostWizardPages && wizardShown(); ++page) {
            if (!WaitUntilDrawn(area) || !next()) {
                why = "Next did nothing on page " + std::to_string(page + 1);
                SavePicture("demo-desktop-wizard-" + std::to_string(kTiles[index].address) + ".png");
                return false;
            }
        }
        if (!WaitForNoOtherWindow(pid, main.handle)) {
            why = "the wizard did not end";
            SavePicture("demo-desktop-wizard-" + std::to_string(kTiles[index].address) + ".png");
            return false;
        }
        return true;
    }

    // The screen area of a stored view on the main window.
    static QRect ViewArea(const platform::PublishedWindow& main, const PagesRow& row)
    {
        return {ClientOrigin(main).x() + row.x, ClientOrigin(main).y() + row.y, row.width, row.height};
    }

    // Starts the program on the virtual X server; what it prints goes to the root's `output`.
    std::unique_ptr<kvtest::ChildProcess> LaunchOnDesktop(const std::string& output = "out.txt")
    {
        // Under AddressSanitizer the X client libraries' own blocks left at exit are not the
        // program's leaks (the offscreen tests check the program for those): the program's exit
        // status is read.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string("ASAN_OPTIONS=") +
                                        (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "detect_leaks=0";
        return Start({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + m_desktop.Display(), asanOptions}, output);
    }

    // Whether every module's tile (the HMI's aside) shows its module online.
    bool ModulesOnline(const platform::PublishedWindow& main) const
    {
        const QImage screen = m_desktop.Picture();
        for (size_t index = 0; index < kTiles.size(); ++index) {
            if (kTiles[index].address == kHmiAddress)
                continue;
            const QPoint state(ClientOrigin(main).x() + static_cast<int>(index) * kTileWidth + kTileStateX,
                               ClientOrigin(main).y() + kTileStateY);
            if (!screen.valid(state) || screen.pixel(state) != kOnlineFill)
                return false;
        }
        return true;
    }

    // "Create series start-up" (program settings menu, F7 then F4) into `path`: the file holds
    // every module. Fatal failures otherwise: call it through ASSERT_NO_FATAL_FAILURE.
    void CreateSeriesStartUp(pid_t pid, const platform::PublishedWindow& main, const std::string& path)
    {
        const QRect keyBar(main.rect.left, main.rect.bottom - 40, main.rect.right - main.rect.left, 40);
        ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(ClientOrigin(main), "F7"); })) << "F7 changed no soft key";
        // The file dialog is the desktop's own, not a window the program publishes.
        std::string why;
        ASSERT_TRUE(NameFileInDialog(main, "F4", "Speichern unter", path, why)) << "create series start-up: " << why;
        std::set<int> written;
        EXPECT_TRUE(kvtest::WaitUntil(
            [&] {
                written = SeriesModules(kvtest::ReadFile(path));
                return !written.empty() && !OtherWindow(pid, main.handle);
            },
            kvtest::kWorkBoundMs))
            << Output();
        for (const DemoTile& tile : kTiles) {
            if (tile.address != kHmiAddress) {
                EXPECT_TRUE(written.count(tile.address)) << "module " << tile.address << " missing in " << path;
            }
        }
    }

    // "Import series start-up" of `path` with every part ticked, the program settings' soft keys
    // (F7) on the key bar: the program (m_process) ends and comes back as another process
    // (m_restarted), whose main window goes to `restarted`. Fatal failures otherwise: call it
    // through ASSERT_NO_FATAL_FAILURE.
    void ImportSeriesStartUp(const platform::PublishedWindow& main, const std::string& path,
                             std::optional<platform::PublishedWindow>& restarted)
    {
        const pid_t pid = m_process->Pid();
        std::string why;
        ASSERT_TRUE(NameFileInDialog(main, "F5", "Öffnen", path, why)) << "import series start-up: " << why;
        std::optional<platform::PublishedWindow> import;
        // The program reads the file and its databases before the window comes: the machine's pace.
        ASSERT_TRUE(kvtest::WaitUntil(
            [&] {
                import = OtherWindow(pid, main.handle);
                return import && import->rect.right - import->rect.left < 400;  // the file dialog is wider
            },
            kvtest::kWorkBoundMs))
            << "no import window";
        const QPoint importOrigin = ClientOrigin(*import);
        const QRect importArea(importOrigin.x(), importOrigin.y(), import->rect.right - importOrigin.x(),
                               import->rect.bottom - importOrigin.y());
        ASSERT_TRUE(WaitUntilDrawn(importArea));
        ASSERT_TRUE(ChangesAfter(importArea, [&] {
            return m_desktop.Click(importOrigin.x() + kImportAllX, importOrigin.y() + kImportAllY);
        })) << "the parts were not ticked";
        ASSERT_TRUE(m_desktop.Click(importOrigin.x() + kImportButtonX, importOrigin.y() + kImportButtonY));
        // The import, the program's end and its start again take long under a sanitizer and load.
        EXPECT_EQ(m_process->Wait(kRestartBound), 0) << Output();

        ASSERT_TRUE(kvtest::WaitUntil(
            [&] {
                for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
                    if (static_cast<pid_t>(window.processId) != pid && window.visible)
                        m_restarted = static_cast<pid_t>(window.processId);
                }
                return m_restarted != 0 && (restarted = MainWindow(m_restarted)).has_value();
            },
            kRestartBound))
            << "the program did not come back\n"
            << Output();
    }

    void SavePicture(const std::string& name) const
    {
        const std::string folder = kvtest::BuildPath("artifacts");
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        m_desktop.Picture().save(QString::fromStdString(folder + "/" + name));
    }

    // Starts the installed program on the desktop and waits until its main window shows every tile.
    void StartOnDesktop(std::optional<platform::PublishedWindow>& main)
    {
        ASSERT_TRUE(m_desktop.Ready()) << "Xvfb did not start";
        m_process = LaunchOnDesktop();
        const pid_t pid = m_process->Pid();
        ASSERT_TRUE(kvtest::WaitUntil([&] { return (main = MainWindow(pid)).has_value(); })) << Output();
        ASSERT_TRUE(WaitOnDesktop([&] {
            const QImage screen = m_desktop.Picture();
            const QPoint lastTile(ClientOrigin(*main).x() + static_cast<int>(kTiles.size() - 1) * kTileWidth +
                                      kTileWidth / 2,
                                  ClientOrigin(*main).y() + kTileMiddleY);
            return !screen.isNull() && screen.pixel(lastTile) != screen.pixel(lastTile + QPoint(kTileWidth, 0));
        })) << Output();
    }

    // Ends a program that is not a child of the test (one the program started itself).
    static bool EndProgram(pid_t pid)
    {
        if (::kill(pid, SIGTERM) != 0)
            return true;
        return kvtest::WaitUntil([&] { return ::kill(pid, 0) != 0; });
    }

    DesktopSession m_desktop{kScreenWidth, kScreenHeight};
    size_t m_demoRows = 0;
    pid_t m_restarted = 0;
};

TEST_F(Desktop, AnOperatorAddsAViewOfEveryModuleAndTakesTheSeriesStartUpThroughARestart)
{
    std::optional<platform::PublishedWindow> main;
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(main));
    const pid_t first = m_process->Pid();

    // One view of each module through its wizard.
    for (size_t index = 0; index < kTiles.size(); ++index) {
        std::string why;
        ASSERT_TRUE(AddViewThroughWizard(first, *main, index, why))
            << "module " << kTiles[index].address << ": " << why << "\n"
            << Output();
    }
    std::vector<PagesRow> added = Rows();
    ASSERT_GE(added.size(), m_demoRows);
    std::set<int> addedModules;
    for (const PagesRow& row : added)
        addedModules.insert(row.module);
    for (const DemoTile& tile : kTiles)
        EXPECT_TRUE(addedModules.count(tile.address)) << "no view of module " << tile.address << " stored";
    EXPECT_EQ(added.size(), m_demoRows + kTiles.size());

    // Each new view is drawn and its values move.
    const auto checkViewsMove = [&](const platform::PublishedWindow& window) {
        for (const PagesRow& row : Rows()) {
            const auto tile =
                std::find_if(kTiles.begin(), kTiles.end(), [&](const DemoTile& t) { return t.address == row.module; });
            if (tile == kTiles.end() || !tile->liveValues)
                continue;
            EXPECT_TRUE(AreaChanges(ViewArea(window, row)))
                << "the view " << row.library << " of module " << row.module << " stands still";
        }
    };
    checkViewsMove(*main);
    SavePicture("demo-desktop.png");

    // Create series start-up into a file of the test's, then import it, every part ticked: the
    // program ends and comes back.
    const std::string created = m_root + "/created.ibn";
    ASSERT_NO_FATAL_FAILURE(CreateSeriesStartUp(first, *main, created));
    std::optional<platform::PublishedWindow> restarted;
    ASSERT_NO_FATAL_FAILURE(ImportSeriesStartUp(*main, created, restarted));
    checkViewsMove(*restarted);

    // A minute of running, then the log has no error line.
    std::this_thread::sleep_for(kQuietRun);
    SavePicture("demo-desktop-restarted.png");
    const std::string log = kvtest::ReadFile(LogFile());
    EXPECT_TRUE(ErrorLines(log).empty()) << "errors in the log: " << ::testing::PrintToString(ErrorLines(log));
    EXPECT_TRUE(EndProgram(m_restarted));
}

// The earlier run: the program and its modules as one `./build.sh run` starts them, writing a
// series start-up file, then ended. The later run starts both anew in the same installation (the
// modules on the port it keeps, as build.sh starts them) and imports that file: the settings it
// takes over, the modules' port among them, keep every module online through the import, and the
// program comes back with all of them.
TEST_F(Desktop, AFileOfAnEarlierRunImportsWithEveryModuleStayingOnline)
{
    ASSERT_TRUE(m_desktop.Ready()) << "Xvfb did not start";
    const std::string earlier = m_root + "/earlier.ibn";
    {
        m_process = LaunchOnDesktop("out-earlier.txt");
        const pid_t pid = m_process->Pid();
        std::optional<platform::PublishedWindow> main;
        ASSERT_TRUE(kvtest::WaitUntil([&] { return (main = MainWindow(pid)).has_value(); }))
            << Output("out-earlier.txt");
        ASSERT_TRUE(WaitOnDesktop([&] { return ModulesOnline(*main); })) << Output("out-earlier.txt");
        ASSERT_NO_FATAL_FAILURE(CreateSeriesStartUp(pid, *main, earlier));
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(m_process->Wait(kvtest::kWorkBoundMs), 0) << Output("out-earlier.txt");
    }

    ASSERT_NO_FATAL_FAILURE(StartBus());
    m_process = LaunchOnDesktop();
    const pid_t later = m_process->Pid();
    std::optional<platform::PublishedWindow> main;
    ASSERT_TRUE(kvtest::WaitUntil([&] { return (main = MainWindow(later)).has_value(); })) << Output();
    ASSERT_TRUE(WaitOnDesktop([&] { return ModulesOnline(*main); })) << Output();
    const QRect keyBar(main->rect.left, main->rect.bottom - 40, main->rect.right - main->rect.left, 40);
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(ClientOrigin(*main), "F7"); })) << "F7 changed no soft key";
    std::optional<platform::PublishedWindow> restarted;
    ASSERT_NO_FATAL_FAILURE(ImportSeriesStartUp(*main, earlier, restarted));
    EXPECT_TRUE(WaitOnDesktop([&] { return ModulesOnline(*restarted); }))
        << "not every module online after the import\n"
        << Output();
    SavePicture("demo-desktop-earlier-file.png");

    // The import's run (its log kept beside the new one) gave no module up, nor has the new start.
    const std::string importLog = kvtest::ReadFile(m_root + "/log/log_Falcon.1.htm");
    EXPECT_NE(importLog.find("Bridgehead Version:"), std::string::npos) << "the import's log was not kept";
    EXPECT_TRUE(ErrorLines(importLog).empty())
        << "errors in the import's log: " << ::testing::PrintToString(ErrorLines(importLog));
    const std::string log = kvtest::ReadFile(LogFile());
    EXPECT_TRUE(ErrorLines(log).empty()) << "errors in the log: " << ::testing::PrintToString(ErrorLines(log));
    EXPECT_TRUE(EndProgram(m_restarted));
}

TEST_F(Desktop, TheMechanicalBalancersSettingsKeyShowsItsSettingsPage)
{
    std::optional<platform::PublishedWindow> main;
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(main));
    const QPoint origin = ClientOrigin(*main);
    // "Module" (F1 of the main keys) selects the first module of the list, M:05: the key bar
    // shows its keys.
    const QRect keyBar(main->rect.left, main->rect.bottom - 40, main->rect.right - main->rect.left, 40);
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(origin, "F1"); })) << "F1 changed no soft key";
    // F6 "SETTINGS": the module's settings screen (its keys change) with its values page and its
    // settings page, which the control places below the values page on a screen this high (10, 330
    // in the control).
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(origin, "F6"); })) << "F6 changed no soft key";
    const QRect settingsArea(origin.x() + 10, origin.y() + 330, 470, 340);
    // The settings page is drawn there (its values are checked in-process, demo_pages_tests).
    EXPECT_TRUE(WaitUntilDrawn(settingsArea));
    SavePicture("demo-desktop-mechbal.png");
    const std::string log = kvtest::ReadFile(LogFile());
    EXPECT_EQ(log.find("\"mechbal.dll\" not usable"), std::string::npos) << "the settings page did not load";
    EXPECT_TRUE(ErrorLines(log).empty()) << "errors in the log: " << ::testing::PrintToString(ErrorLines(log));
}

// The simulated modules and the simulated NC as `./build.sh run` starts them: programs of their
// own beside the program, in the installation's environment (its registry, through which the
// modules' NC program finds the NC), the modules on the port the installation keeps.
class DesktopRun : public Desktop {
protected:
    void SetUp() override
    {
        Desktop::SetUp();
        if (HasFatalFailure())
            return;
        m_sim.reset();  // the run's bus program takes the kept port
        const std::string bin = kvtest::ThisTestTree().build.string() + "/bin/";
        const std::vector<std::string> environment =
            Environment({"KORVEL_ROOT_DIR=" + m_root, "KV_REGISTRY_FILE=" + m_root + "/registry.reg"});
        std::filesystem::create_directories(m_root + "/log");
        m_modules = std::make_unique<RunHelper>(
            bin + "simmodule",
            std::vector<std::string>{"--port-file", BusPortFile(), "--cycle", "--module", "5:1", "--module", "6:3",
                                     "--module", "7:8", "--module", "8:11", "--module", "9:12", "--module", "10:9",
                                     "--module", "11:2", "--nc-spindle", "11"},
            environment, m_root + "/log/simmodule.out");
        const std::optional<std::string> port = m_modules->Ready();
        ASSERT_TRUE(port) << "the simulated modules did not start: " << m_modules->Output();
        ASSERT_NO_FATAL_FAILURE(UseBusPort(static_cast<unsigned>(std::stoul(*port))));
        m_nc = std::make_unique<RunHelper>(bin + "simnc", std::vector<std::string>{"--register", "--link-database"},
                                           environment, m_root + "/log/simnc.out");
        ASSERT_TRUE(m_nc->Ready()) << "the simulated NC did not start: " << m_nc->Output();
    }

    void TearDown() override
    {
        // The program goes first, as in a run: it closes its connections before the simulators end.
        Desktop::TearDown();
        m_nc.reset();
        m_modules.reset();
    }

    // What the Wren at 11 tells of its wheel: the speed it measures and its pre-balancing step.
    struct Wheel {
        unsigned speed = 0;
        int step = -2;
    };
    std::optional<Wheel> WrenWheel()
    {
        Wheel wheel;
        const std::string answer = m_modules->Command("wheel 11");
        if (std::sscanf(answer.c_str(), "%u %d", &wheel.speed, &wheel.step) != 2)
            return std::nullopt;
        return wheel;
    }

    // The pre-balancing's course as the program logs it, in order: "step N" for each step it
    // enters ("... Step(N/16)"), "action X" for each action it asks the NC for.
    std::vector<std::string> PreBalancingCourse() const
    {
        std::vector<std::string> course;
        std::istringstream in(kvtest::ReadFile(LogFile()));
        for (std::string line; std::getline(in, line);) {
            const size_t step = line.find(" Step(");
            const size_t action = line.find("Action: ");
            if (step != std::string::npos && line.find("/16)", step) != std::string::npos) {
                course.push_back("step " + std::to_string(std::atoi(line.c_str() + step + 6)));
            } else if (action != std::string::npos) {
                std::string name = line.substr(action + 8);
                name = name.substr(0, name.find_first_of("<\r"));
                course.push_back("action " + name);
            }
        }
        return course;
    }
    // Waits until the course has `entry` after what an earlier call took; the course up to it is
    // taken then.
    bool CourseReaches(const std::string& entry)
    {
        return kvtest::WaitUntil(
            [&] {
                const std::vector<std::string> course = PreBalancingCourse();
                for (size_t at = m_courseTaken; at < course.size(); ++at) {
                    if (course[at] == entry) {
                        m_courseTaken = at + 1;
                        return true;
                    }
                }
                return false;
            },
            kvtest::kWorkBoundMs, 100ms);
    }
    std::string Course() const
    {
        std::string text;
        for (const std::string& entry : PreBalancingCourse())
            text += entry + "; ";
        return text;
    }

    // The calibration of the pre-balancer's configuration in the installation's database: whether
    // it is calibrated and at which speed; none when it is not there.
    std::optional<std::pair<int, int>> Calibration() const
    {
        sqlite3* db = nullptr;
        std::optional<std::pair<int, int>> calibration;
        if (sqlite3_open_v2((m_root + "/cnf/PBConfig.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "SELECT IsCalibrated, CalibratedRPM FROM trimpageBase "
                                   "WHERE MachineName LIKE '%-11-%' AND ProcessName = 'Default'",
                                   -1, &row, nullptr) == SQLITE_OK &&
                sqlite3_step(row) == SQLITE_ROW)
                calibration = std::make_pair(sqlite3_column_int(row, 0), sqlite3_column_int(row, 1));
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return calibration;
    }

    std::unique_ptr<RunHelper> m_modules;
    std::unique_ptr<RunHelper> m_nc;
    size_t m_courseTaken = 0;
};

// Where the module list marks the selected module's tile (an arrow at its left edge), from the
// tile's left edge at its middle height; black there when selected.
constexpr int kSelectedMarkX = 5;
constexpr QRgb kSelectedMark = 0xFF000000;
// The index of the Wren's tile (address 11) in kTiles.
constexpr size_t kWrenTile = 6;
// The speed the simulated Wren's wheel runs at in a pre-balancing.
constexpr unsigned kWrenSpeed = 2400;

TEST_F(DesktopRun, ATwoPlanePreBalancingOfTheWrenRunsFromItsFirstStepToItsResult)
{
    std::optional<platform::PublishedWindow> main;
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(main));
    const pid_t pid = m_process->Pid();
    const QPoint origin = ClientOrigin(*main);
    ASSERT_TRUE(WaitOnDesktop([&] { return ModulesOnline(*main); })) << Output();
    // The module cycle takes modules that show a view: one of the Wren through its wizard.
    ASSERT_EQ(kTiles[kWrenTile].address, 11);
    std::string why;
    ASSERT_TRUE(AddViewThroughWizard(pid, *main, kWrenTile, why)) << why << "\n" << Output();

    // "Module" (F1) selects the first module; "->" (F7) the next one, until P:11 is marked.
    const QRect keyBar(main->rect.left, main->rect.bottom - 40, main->rect.right - main->rect.left, 40);
    const QPoint wrenMark(origin.x() + static_cast<int>(kWrenTile) * kTileWidth + kSelectedMarkX,
                          origin.y() + kTileMiddleY);
    const auto wrenSelected = [&] {
        const QImage screen = m_desktop.Picture();
        return screen.valid(wrenMark) && screen.pixel(wrenMark) == kSelectedMark;
    };
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(origin, "F1"); })) << "F1 changed no soft key";
    for (size_t press = 0; press < kTiles.size() && !wrenSelected(); ++press) {
        const QImage before = m_desktop.Picture();
        ASSERT_TRUE(KeyTo(origin, "F7"));
        ASSERT_TRUE(WaitOnDesktop([&] { return m_desktop.Picture() != before; })) << "F7 selected no other module";
    }
    ASSERT_TRUE(wrenSelected()) << "P:11 was not selected";

    // F1 "Vorwuchten 2 Ebenen": the pre-balancing screen; F6 "Einrichten" starts the run.
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(origin, "F1"); })) << "F1 changed no soft key";
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(origin, "F6"); })) << "F6 changed no soft key";

    // Each step as the program enters it, the action it asks the NC for, and what the operator
    // does there: nothing where the machine goes on by itself (the spindle stops or reaches its
    // speed), "Weiter" (F6) where the step asks for it, after the measurement where it measures.
    enum class Then { kWait, kNext, kNextAtSpeed, kNextMeasured, kResult };
    struct Step {
        int number;
        const char* action;
        Then then;
    };
    const Step steps[] = {
        {1, "SpindleStop", Then::kWait},
        {2, "SetWeights", Then::kNext},
        {3, "SetSpindleSpeed", Then::kNextAtSpeed},
        {4, "Measure", Then::kNextMeasured},
        {5, "SpindleStop", Then::kWait},
        {6, "SetWeights", Then::kNext},
        {7, "SpindleStart", Then::kWait},
        {8, "Measure", Then::kNextMeasured},
        {9, "SpindleStop", Then::kWait},
        {10, "SetWeights", Then::kNext},
        {11, "SpindleStart", Then::kWait},
        {12, "Measure", Then::kNextMeasured},
        {13, "SpindleStop", Then::kWait},
        {14, "SetWeights", Then::kNext},
        {15, "SpindleStart", Then::kWait},
        {16, "Measure", Then::kResult},
    };
    const QRect screen(origin.x(), origin.y(), main->rect.right - origin.x(), main->rect.bottom - origin.y());
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(step.number) + "/16");
        ASSERT_TRUE(CourseReaches("step " + std::to_string(step.number))) << Course();
        ASSERT_TRUE(CourseReaches(std::string("action ") + step.action)) << Course();
        switch (step.then) {
        case Then::kWait:
        case Then::kResult:
            break;
        case Then::kNextAtSpeed:
            // The operator goes on once the spindle the NC started turns at its speed.
            EXPECT_TRUE(kvtest::WaitUntil([&] {
                const std::optional<Wheel> wheel = WrenWheel();
                return wheel && wheel->speed == kWrenSpeed;
            })) << "the spindle did not start";
            [[fallthrough]];
        case Then::kNext:
            if (step.number == 2) {
                // The weights are set at a standing spindle: the NC program stopped it.
                EXPECT_TRUE(kvtest::WaitUntil([&] {
                    const std::optional<Wheel> wheel = WrenWheel();
                    return wheel && wheel->speed == 0;
                })) << "the spindle did not stop";
            }
            ASSERT_TRUE(ChangesAfter(screen, [&] { return KeyTo(origin, "F6"); })) << "Weiter showed nothing";
            break;
        case Then::kNextMeasured:
            ASSERT_TRUE(CourseReaches("action MeasurementValuesOK")) << Course();
            ASSERT_TRUE(ChangesAfter(screen, [&] { return KeyTo(origin, "F6"); })) << "Weiter showed nothing";
            break;
        }
    }
    // The result: the correction set (the last step of the wheel's table); "Speichern & zurück"
    // (F7) keeps the calibrated configuration and ends the run.
    ASSERT_TRUE(kvtest::WaitUntil([&] {
        const std::optional<Wheel> wheel = WrenWheel();
        return wheel && wheel->step == 3;
    })) << "the wheel did not measure the correction";
    SavePicture("demo-desktop-prebalancing.png");
    ASSERT_TRUE(ChangesAfter(keyBar, [&] { return KeyTo(origin, "F7"); })) << "F7 changed no soft key";
    std::optional<std::pair<int, int>> calibration;
    EXPECT_TRUE(kvtest::WaitUntil([&] {
        calibration = Calibration();
        return calibration && calibration->first == 1;
    })) << "the configuration was not kept calibrated";
    if (calibration) {
        EXPECT_EQ(calibration->second, static_cast<int>(kWrenSpeed));
    }
    EXPECT_TRUE(kvtest::WaitUntil([&] {
        const std::optional<Wheel> wheel = WrenWheel();
        return wheel && wheel->step == -1;
    })) << "the end of the run did not reach the NC program";
    const std::string log = kvtest::ReadFile(LogFile());
    EXPECT_TRUE(ErrorLines(log).empty()) << "errors in the log: " << ::testing::PrintToString(ErrorLines(log));
}

}  // namespace

}  // namespace DesktopTest
