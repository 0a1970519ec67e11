// The demonstration installation as build.sh run makes it: prepare-root.sh on a fresh folder
// installs the build's runtime there and stores one view of each simulated module on screen 1,
// and the installed program, started there on the simulated modules over loopback, loads the
// installed page plug-ins and draws the three views at their rectangles in log/cockpit.png.
// An older installation with an empty table Pages gets the views too; an installation that had
// them, or whose operator placed views, keeps what it has. The HMI switch of build.sh run brings
// cockpit.xdb up to the defaults, so the add-view wizard offers every module type its views.
#include "DemoFixture.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/PageTable.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace DemoInstallationTest {

namespace {

using namespace std::chrono_literals;
using namespace demotest;

TEST_F(DemoInstallation, AFreshRootHasOneViewOfEachModuleOnScreenOneWithoutOverlap)
{
    ASSERT_EQ(RunScript(), 0);
    const std::vector<PagesRow> rows = Rows();
    EXPECT_EQ(rows, kDemoRows);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const PagesRow& a = rows[i];
            const PagesRow& b = rows[j];
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.library << " and " << b.library;
        }
    }
    // The installed system database has the table a series start-up reads for every Harrier set.
    EXPECT_TRUE(Execute("SELECT ModuleID, ModuleType, [Set], Data FROM QuickMenu"));
    // The file stays where the program's import offers it; the program and the pages are
    // installed files, not links into the build folder.
    EXPECT_EQ(kvtest::ReadFile(Copy()), kvtest::ReadFile(kvtest::SourcePath(KV_DEMO_VIEWS_FILE)));
    for (const char* file : {"cockpit", "Tarvos.so", "mechview1.so", "hydroview1.so", "emitbasic1.so"}) {
        const std::filesystem::path path = m_root + "/ctrl/" + file;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << file;
    }
}

TEST_F(DemoInstallation, TheViewsComeOnceIntoAnEmptyTableAndNeverOverAnOperatorsViews)
{
    struct Case {
        const char* name;
        const char* sql;  // run on the prepared root before the second preparation
        bool removeCopy;  // the root predates the demo's views
        size_t rowsAfter;
    };
    const Case cases[] = {
        {"an older root with an empty table", "DELETE FROM Pages", true, kDemoRows.size()},
        {"a served root whose operator deleted every view", "DELETE FROM Pages", false, 0},
        {"an older root with an operator's view", "DELETE FROM Pages WHERE ModuleID <> 6; UPDATE Pages SET PosX = 20",
         true, 1},
        {"a served root started again", "", false, kDemoRows.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_root);
        ASSERT_EQ(RunScript(), 0);
        ASSERT_TRUE(Execute(c.sql));
        if (c.removeCopy)
            std::filesystem::remove(Copy());
        ASSERT_EQ(RunScript(), 0);
        const std::vector<PagesRow> rows = Rows();
        ASSERT_EQ(rows.size(), c.rowsAfter);
        if (c.rowsAfter == kDemoRows.size()) {
            EXPECT_EQ(rows, kDemoRows);
        } else if (c.rowsAfter == 1) {
            EXPECT_EQ(rows[0].x, 20) << "the operator's view stays as it was";
        }
        EXPECT_TRUE(std::filesystem::exists(Copy()));
    }
}

// The tests' fresh roots are copies of the installation the script made for the first of them: a
// copy holds, at the same place, what the script makes there (the logs aside, which hold their
// times), its program files linked and the rest its own, so that what a test writes in its root
// reaches no later root.
TEST_F(DemoInstallation, AFreshRootsCopyHoldsWhatTheScriptMakesAndSharesNothingWritten)
{
    namespace fs = std::filesystem;
    const auto isProgram = [](const std::string& relative) {
        return relative.rfind("ctrl/", 0) == 0 || relative.rfind("lib/", 0) == 0;
    };
    // Each entry's permissions and size, and the bytes of the files a test or program writes. A
    // log's size is left out with its bytes: its lines hold times and durations, whose digits vary.
    const auto files = [&] {
        std::map<std::string, std::tuple<fs::perms, uintmax_t, std::string>> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
            const std::string relative = entry.path().lexically_relative(m_root).string();
            const bool file = entry.is_regular_file();
            const bool log = relative.rfind("log/", 0) == 0;
            const bool compared = file && !isProgram(relative) && !log;
            found[relative] = {entry.symlink_status().permissions(), file && !log ? entry.file_size() : 0,
                               compared ? kvtest::ReadFile(entry.path().string()) : ""};
        }
        return found;
    };
    ASSERT_EQ(RunScript(), 0);
    const auto scripted = files();
    ASSERT_FALSE(scripted.empty());
    fs::remove_all(m_root);
    ASSERT_EQ(Prepare(), 0);
    const auto copied = files();
    for (const auto& [name, entry] : scripted) {
        const auto found = copied.find(name);
        EXPECT_TRUE(found != copied.end() && found->second == entry) << name << " differs";
    }
    EXPECT_EQ(copied.size(), scripted.size());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = entry.path().lexically_relative(m_root).string();
        EXPECT_EQ(entry.hard_link_count() > 1, isProgram(relative)) << relative;
    }

    // What a test changes in its root's database, registry and configuration.
    ASSERT_TRUE(Execute("DELETE FROM Pages"));
    ASSERT_TRUE(kvtest::WriteFile(m_root + "/registry.reg", ""));
    ASSERT_TRUE(kvtest::WriteFile(m_root + "/cnf/cockpit.ini", ""));
    fs::remove_all(m_root);
    ASSERT_EQ(Prepare(), 0);
    EXPECT_TRUE(files() == scripted) << "a root written before reached the copy";
    EXPECT_EQ(Rows(), kDemoRows);
}

// demoviews --hmi as build.sh runs it before the program's first start, on the stores a root may
// hold then: none, one that another program started (a start entry beside the panel-PC marker),
// and a complete one that cannot be written. The store ends up with the switch and every default
// it lacked, keeps what it held, and the add-view wizard offers each module type its views.
TEST_F(DemoInstallation, TheHmiSwitchCompletesTheStoreSoTheWizardOffersEveryTypesViews)
{
    ASSERT_EQ(Prepare(), 0);
    ASSERT_TRUE(SetRootDirectory(m_root.c_str()));
    const std::string store = m_root + "/cnf/cockpit.xdb";
    const auto enableHmi = [&] {
        const std::string program = kvtest::BuildPath("bin/demoviews");
        std::vector<std::string> environment = Environment({"KORVEL_ROOT_DIR=" + m_root});
        std::vector<char*> envp = Pointers(environment);
        kvtest::ChildProcess process([&]() -> int {
            ::execle(program.c_str(), program.c_str(), "--hmi", static_cast<char*>(nullptr), envp.data());
            return 127;
        });
        return process.Wait(kvtest::kWorkBoundMs);
    };
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file; "": as the case before left it
        bool readOnly;
        const char* startEntry;
    };
    const Case cases[] = {
        {"no store", std::nullopt, false, "03"},
        {"a complete store that cannot be written", "", true, "03"},
        {"a start entry beside the panel-PC marker",
         "<Korvel><System_4700><PWD value=\"13\"></PWD></System_4700></Korvel>", false, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before) {
            std::filesystem::remove(store);
        } else if (!c.before->empty()) {
            std::filesystem::permissions(store, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
            ASSERT_TRUE(kvtest::WriteFile(store, *c.before));
            ASSERT_TRUE(kvtest::WriteFile(m_root + "/cnf/cockpit.pc4", ""));
        }
        if (c.readOnly) {
            using std::filesystem::perms;
            std::filesystem::permissions(store, perms::owner_read | perms::group_read | perms::others_read);
        }
        const std::string bytes = kvtest::ReadFile(store);
        ASSERT_EQ(enableHmi(), 0);
        if (c.readOnly) {
            EXPECT_EQ(kvtest::ReadFile(store), bytes) << "nothing to change: not written";
        }

        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
        EXPECT_EQ(config.GetInt("System_4700", "EnableVOXA", 0), 1);
        EXPECT_EQ(config.GetString("System_4700\\PWD", "value", ""), c.startEntry);
        EXPECT_EQ(config.GetString("System_4700\\Proxy", "ProxyPriority", ""), "32768");
        for (const CModuleTypePages& type : AllModuleTypePages()) {
            CStringList offered;
            CAddViewWizard::ReadPageNames(type.typeKey, "", 3, offered);
            CStringList expected;
            SplitToList(ReplaceString(type.defaultList, ",", ";"), ";", expected);
            ASSERT_GT(offered.GetCount(), 0) << type.typeKey;
            EXPECT_EQ(offered.GetCount(), expected.GetCount()) << type.typeKey;
            EXPECT_EQ(offered.GetHead(), expected.GetHead()) << type.typeKey;
        }
    }
}

TEST_F(DemoProgram, TheProgramDrawsTheThreeViewsAtTheirRectangles)
{
    m_process = Start();
    std::string last = "no picture";
    // The program draws its picture once a second.
    const bool drawn = kvtest::WaitUntil(
        [&] {
            QImage image;
            return image.load(QString::fromStdString(PictureFile())) && DemoViewsShown(image, true, last);
        },
        kvtest::kBoundMs, 100ms);
    EXPECT_TRUE(drawn) << last << "\n" << Output();
}

}  // namespace

}  // namespace DemoInstallationTest
