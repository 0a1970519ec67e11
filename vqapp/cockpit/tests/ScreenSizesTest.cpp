// The main window on the screens the program meets: 640 x 480, 1024 x 768 and 1280 x 1024, started
// as on the panel (/pc4700: the whole screen) and as on a desktop (no option: 85 % of the work
// area, centred). Each screen runs in a process of its own, this test program started again for
// one case on Qt's offscreen platform with a screen of that size, with the real control on a bus
// of eight simulated balancers (loopback TCP) whose first one has a view on screen 1. Checked there:
// the window's rectangle; the control above the function-key bar; all eight tiles shown in the
// control, left of the page box and above the pages of the screens (y 30), none over another; the
// eight keys inside the window; and long captions broken only between words, never losing a letter.
#include "CockpitProcess.h"

#include "SimModule.h"

#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/odbc/DatabaseScript.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace screen_sizes_test {

namespace {

using kvtest::ui::PumpUntil;

constexpr int kModules = 8;
constexpr BYTE kFirstModule = 5;
// Where the first module's view is on screen 1 (client coordinates of the control); the module
// screens place their pages from y 30 on too.
const RECT kView{10, 30, 210, 180};
constexpr int kPagesTop = 30;
constexpr int kPageBoxLeft = 34;  // from the control's right edge
constexpr const char* kCaseVariable = "KV_SCREEN_CASE";

struct ScreenCase {
    int width;
    int height;
    bool panel;   // started with /pc4700
    RECT window;  // expected, screen pixels
};

// The desktop's window: 85 % of the work area (here the whole screen), centred, as the window
// geometry computes it (the factor 1 - 0.85 in double precision).
const ScreenCase kCases[] = {
    {640, 480, true, {0, 0, 640, 480}},     {640, 480, false, {48, 36, 592, 444}},
    {1024, 768, true, {0, 0, 1024, 768}},   {1024, 768, false, {76, 57, 946, 709}},
    {1280, 1024, true, {0, 0, 1280, 1024}}, {1280, 1024, false, {96, 76, 1184, 946}},
};

std::string CaseName(const ScreenCase& screen)
{
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + (screen.panel ? "-panel" : "-desktop");
}

const ScreenCase* CaseNamed(const std::string& name)
{
    for (const ScreenCase& screen : kCases) {
        if (CaseName(screen) == name)
            return &screen;
    }
    return nullptr;
}

std::string Text(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

CRect ClientRectIn(CWnd& window, CWnd& parent)
{
    CRect rect;
    window.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// Text and picture pixels on the bar's light face: dark in every channel.
bool IsInk(COLORREF pixel)
{
    return GetRValue(pixel) < 100 && GetGValue(pixel) < 100 && GetBValue(pixel) < 100;
}

// The rows of ink of a key's caption, parted by empty rows: top, bottom, leftmost, rightmost.
std::vector<RECT> InkLines(const platform::ImageData& picture)
{
    std::vector<RECT> lines;
    bool open = false;
    for (int y = 2; y < picture.height - 2; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 2; x < picture.width - 2; ++x) {
            if (IsInk(picture.Pixel(x, y))) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        if (left < 0) {
            open = false;
            continue;
        }
        if (!open)
            lines.push_back({left, y, right, y});
        open = true;
        RECT& line = lines.back();
        line.bottom = y;
        line.left = std::min<LONG>(line.left, left);
        line.right = std::max<LONG>(line.right, right);
    }
    return lines;
}

// Run by the test below in a process of its own; alone (no case named in the environment) it has
// nothing to do.
class ScreenSizeChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* name = std::getenv(kCaseVariable);
        if (name == nullptr)
            GTEST_SKIP() << "started by MainWindowOnEveryScreen only";
        m_case = CaseNamed(name);
        ASSERT_NE(m_case, nullptr) << name;

        kvtest::cockpit::RegisterControlIn(m_dir / "registry.reg");
        CCockpitDlg::RegisterTemplates();
        std::vector<simmodule::ModuleConfig> modules;
        for (int i = 0; i < kModules; ++i)
            modules.emplace_back(static_cast<BYTE>(kFirstModule + i), 1);
        m_sim = std::make_unique<simmodule::CSimModule>(modules);
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(),
                                      "[Version]\nINIFILE=1.0\n[Communication]\nSelected=1\nPC_Address=100\n"
                                      "[TCPIP]\nIP_Address=127.0.0.1\nTCP_Port=" +
                                          std::to_string(m_sim->Port()) + "\n"));
        m_page = (GetControlDirectory() + "/testpage_full.so").GetString();
        std::filesystem::copy_file(kvtest::BuildPath(KV_TESTPAGE_LIBRARY), m_page,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string error;
        ASSERT_TRUE(platform::RunSqlScript(
            (GetConfigDirectory() + "/SysConfig.db").GetString(),
            "INSERT INTO Pages (PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, SizeY, Config1, Config2, "
            "Config3, Config4, Color1, Color2, Color3, Color4, Color5, Color6, Label1, Label2, Label3, Label4) "
            "VALUES(1, " +
                std::to_string(kFirstModule) + ", '" + GetModuleTypeName(ModuleType_ZUV).GetString() +
                "', 'testpage_full.dll', " + std::to_string(kView.left) + ", " + std::to_string(kView.top) + ", " +
                std::to_string(kView.right - kView.left) + ", " + std::to_string(kView.bottom - kView.top) +
                ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'page', '', '', '');\n",
            &error))
            << error;

        m_options.parse(m_case->panel ? "/pc4700" : "");
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsStarted() && ::GetModuleHandleA(m_page.c_str()) != nullptr; }));
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        m_sim.reset();
        if (!m_page.empty())
            std::filesystem::remove(m_page);
        platform::SetRegistryFile("");
    }

    // The tiles: the control's child windows other than the view's.
    std::vector<HWND> Tiles()
    {
        std::vector<HWND> tiles;
        for (HWND child = ::GetWindow(m_dialog->Control().GetSafeHwnd(), GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            CRect rect;
            ::GetWindowRect(child, &rect);
            m_dialog->Control().ScreenToClient(&rect);
            if (rect.left != kView.left || rect.top != kView.top)
                tiles.push_back(child);
        }
        return tiles;
    }

    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    const ScreenCase* m_case = nullptr;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::string m_page;
};

TEST_F(ScreenSizeChild, EveryTileAndKeyIsReachable)
{
    CCockpitDlg& dialog = *m_dialog;
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(Text(window), Text(m_case->window));
    CRect client;
    dialog.GetClientRect(&client);
    kvtest::ui::Pump();
    const std::string folder = kvtest::BuildPath("artifacts");
    std::filesystem::create_directories(folder);
    platform::RenderWindowToPng(dialog.GetSafeHwnd(), folder + "/screen-" + CaseName(*m_case) + ".png");

    // The control above the bar, both as wide as the window.
    const CRect control = ClientRectIn(dialog.Control(), dialog);
    const CRect bar = ClientRectIn(dialog.MenuBar(), dialog);
    EXPECT_EQ(control.left, 0);
    EXPECT_EQ(control.Width(), client.Width());
    EXPECT_LE(control.bottom, bar.top);
    EXPECT_EQ(bar.Width(), client.Width());
    EXPECT_LE(bar.bottom, client.bottom);

    // Every tile shown, in the control, left of the page box, above the pages, over no other tile.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<HWND> tiles = Tiles();
        return tiles.size() == kModules &&
               std::all_of(tiles.begin(), tiles.end(), [](HWND tile) { return ::IsWindowVisible(tile) != FALSE; });
    })) << Tiles().size()
        << " tiles";
    std::vector<CRect> placed;
    for (HWND tile : Tiles()) {
        CRect rect;
        ::GetWindowRect(tile, &rect);
        dialog.Control().ScreenToClient(&rect);
        SCOPED_TRACE(std::to_string(rect.left) + "," + std::to_string(rect.top));
        EXPECT_TRUE(::IsWindowVisible(tile));
        EXPECT_GE(rect.left, 0);
        EXPECT_LE(rect.right, control.Width() - kPageBoxLeft);
        EXPECT_LE(rect.bottom, kPagesTop);
        for (const CRect& other : placed) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&rect, &other));
        }
        placed.push_back(rect);
    }

    // The eight keys side by side inside the window; long captions on a key break between words.
    const CString captions[CMenuBar::kPositions] = {
        "Auto-Wuchten", "Neutralstellung", "Sonderfunktionen", "Neutralstellung eingestellt", "E", "F", "G", "H"};
    const int enabled[CMenuBar::kPositions] = {1, 1, 1, 1, 1, 1, 1, 1};
    dialog.MenuBar().EnableButtons(enabled);
    dialog.MenuBar().SetCaptions(captions);  // drawn below at once: the control may publish its keys later
    for (int position = 0; position < CMenuBar::kPositions; ++position) {
        SCOPED_TRACE(position);
        CMenuButton* key = dialog.MenuBar().ButtonById(1002 + position);
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->IsWindowVisible());
        const CRect rect = ClientRectIn(*key, dialog);
        EXPECT_GE(rect.left, 0);
        EXPECT_LE(rect.right, client.right + 1);  // the keys start at x 1
        EXPECT_GE(rect.Width(), client.Width() / CMenuBar::kPositions);
        if (position >= 4)
            continue;
        key->m_keyLabel.Empty();  // only the caption's ink
        const platform::ImageData picture = kvtest::ui::Picture(key->GetSafeHwnd());
        const std::vector<RECT> lines = InkLines(picture);
        ASSERT_FALSE(lines.empty());
        for (const RECT& line : lines) {
            // Whole: a line cut off, or broken where the key ends, runs to the key's edges.
            EXPECT_GE(line.left, 3);
            EXPECT_LE(line.right, picture.width - 4);
        }
        EXPECT_GE(lines.front().top, 2);
        EXPECT_LE(lines.back().bottom, picture.height - 3);
        // A line of one or two letters is a word broken in its middle ("Auto-Wuchte" over "n").
        for (const RECT& line : lines)
            EXPECT_GT(line.right - line.left, picture.width / 4) << "a short line";
    }
}

class ScreenSizesTest : public ::testing::Test {
protected:
    kvtest::TempDir m_dir;
};

TEST_F(ScreenSizesTest, MainWindowOnEveryScreen)
{
    if (std::getenv(kCaseVariable) != nullptr)
        GTEST_SKIP() << "the child of this test";
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const ScreenCase& screen : kCases) {
        const std::string name = CaseName(screen);
        SCOPED_TRACE(name);
        const std::string config = m_dir / (name + ".json");
        char json[256];
        std::snprintf(json, sizeof json,
                      "{\"screens\": [{\"name\": \"panel\", \"x\": 0, \"y\": 0, \"width\": %d, \"height\": %d, "
                      "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                      screen.width, screen.height);
        ASSERT_TRUE(kvtest::WriteFile(config, json));
        const std::string output = m_dir / (name + ".txt");
        kvtest::ChildProcess child(kvtest::ProgramRun{
            {program, "--gtest_filter=ScreenSizeChild.*"},
            {"QT_QPA_PLATFORM=offscreen:configfile=" + config, std::string(kCaseVariable) + "=" + name},
            output});
        ASSERT_TRUE(child.Started());
        const int code = child.Wait(std::chrono::seconds(120));
        EXPECT_EQ(code, 0) << kvtest::ReadFile(output);
        EXPECT_NE(kvtest::ReadFile(output).find("[  PASSED  ] 1 test"), std::string::npos) << kvtest::ReadFile(output);
    }
}

}  // namespace

}  // namespace screen_sizes_test
