// The demonstration installation as build.sh run makes it: prepare-root.sh on a fresh folder
// installs the build's runtime there and stores one view of each simulated module on screen 1,
// and the installed program, started there on the simulated modules over loopback, loads the
// installed page plug-ins and draws the three views at their rectangles in log/cockpit.png.
// An older installation with an empty table Pages gets the views too; an installation that had
// them, or whose operator placed views, keeps what it has.
#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "SimModule.h"

#include <QImage>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// One row of table Pages, as far as the demo sets it.
struct PagesRow {
    int page;
    int module;
    std::string type;
    std::string library;
    int x, y, width, height;
    int config1;
    int colors[3];

    bool operator==(const PagesRow&) const = default;
};

void PrintTo(const PagesRow& row, std::ostream* out)
{
    *out << row.page << " " << row.module << " " << row.type << " " << row.library << " " << row.x << "," << row.y
         << " " << row.width << "x" << row.height << " " << row.config1 << " " << row.colors[0] << "/"
         << row.colors[1] << "/" << row.colors[2];
}

// One view of each simulated module as the add-view wizard leaves it: the balancers' pages in
// display mode 0, the emission page with its three channels ticked at their first rates and
// their colours green, red and yellow; placed at their preferred sizes one after the other.
const std::vector<PagesRow> kDemoRows = {
    {1, 5, "ZUV", "mechview1.dll", 10, 30, 290, 290, 0, {0, 0, 0}},
    {1, 6, "DUZ", "hydroview1.dll", 310, 30, 290, 290, 0, {0, 0, 0}},
    {1, 7, "AE", "emitbasic1.dll", 10, 330, 290, 210, 0x716, {0x00FF00, 0x0000FF, 0x00FFFF}},
};

// The sqlite3 handle of a database file, closed with the object.
class DemoDatabase {
public:
    explicit DemoDatabase(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~DemoDatabase() { sqlite3_close(m_db); }
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    bool Execute(const char* sql) { return m_db != nullptr && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    std::vector<PagesRow> Rows()
    {
        std::vector<PagesRow> rows;
        sqlite3_stmt* statement = nullptr;
        if (m_db == nullptr ||
            sqlite3_prepare_v2(m_db,
                               "SELECT PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, SizeY, Config1, "
                               "Color1, Color2, Color3 FROM Pages ORDER BY ModuleID",
                               -1, &statement, nullptr) != SQLITE_OK)
            return rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto text = [statement](int column) {
                const unsigned char* value = sqlite3_column_text(statement, column);
                return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
            };
            const auto number = [statement](int column) { return sqlite3_column_int(statement, column); };
            rows.push_back({number(0), number(1), text(2), text(3), number(4), number(5), number(6), number(7),
                            number(8), {number(9), number(10), number(11)}});
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

class DemoInstallation : public ::testing::Test {
protected:
    // Runs prepare-root.sh as build.sh does; its exit code.
    int Prepare()
    {
        const std::string script = KV_DEMO_PREPARE_SCRIPT;
        const std::string build = KV_DEMO_BUILD_DIR;
        const std::string root = m_root;
        std::vector<std::string> environment = Environment({});
        std::vector<char*> envp = Pointers(environment);
        kvtest::ChildProcess process([&]() -> int {
            ::execle("/bin/bash", "bash", script.c_str(), build.c_str(), root.c_str(), static_cast<char*>(nullptr),
                     envp.data());
            return 127;
        });
        return process.Wait(kvtest::kBoundMs);
    }

    // The environment of a person's shell: this process's without the ODBC set-up of the test
    // programs (the installation brings its own), with `overrides`.
    static std::vector<std::string> Environment(const std::vector<std::string>& overrides)
    {
        std::vector<std::string> strings;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            bool dropped = name == "ODBCSYSINI=" || name == "ODBCINI=";
            for (const std::string& override : overrides)
                dropped = dropped || override.rfind(name, 0) == 0;
            if (!dropped)
                strings.push_back(text);
        }
        strings.insert(strings.end(), overrides.begin(), overrides.end());
        return strings;
    }
    static std::vector<char*> Pointers(std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for (std::string& text : strings)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::vector<PagesRow> Rows() { return DemoDatabase(m_root + "/cnf/SysConfig.db").Rows(); }
    bool Execute(const char* sql) { return DemoDatabase(m_root + "/cnf/SysConfig.db").Execute(sql); }
    std::string Copy() const { return m_root + "/Falcon.ibn"; }

    kvtest::TempDir m_dir;
    const std::string m_root = m_dir / "root";
};

TEST_F(DemoInstallation, AFreshRootHasOneViewOfEachModuleOnScreenOneWithoutOverlap)
{
    ASSERT_EQ(Prepare(), 0);
    const std::vector<PagesRow> rows = Rows();
    EXPECT_EQ(rows, kDemoRows);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const PagesRow& a = rows[i];
            const PagesRow& b = rows[j];
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.library << " and " << b.library;
        }
    }
    // The file stays where the program's import offers it; the program and the pages are
    // installed files, not links into the build folder.
    EXPECT_EQ(kvtest::ReadFile(Copy()), kvtest::ReadFile(KV_DEMO_VIEWS_FILE));
    for (const char* file : {"cockpit", "Tarvos.so", "mechview1.so", "hydroview1.so", "emitbasic1.so"}) {
        const std::filesystem::path path = m_root + "/ctrl/" + file;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << file;
    }
}

TEST_F(DemoInstallation, TheViewsComeOnceIntoAnEmptyTableAndNeverOverAnOperatorsViews)
{
    struct Case {
        const char* name;
        const char* sql;      // run on the prepared root before the second preparation
        bool removeCopy;      // the root predates the demo's views
        size_t rowsAfter;
    };
    const Case cases[] = {
        {"an older root with an empty table", "DELETE FROM Pages", true, kDemoRows.size()},
        {"a served root whose operator deleted every view", "DELETE FROM Pages", false, 0},
        {"an older root with an operator's view",
         "DELETE FROM Pages WHERE ModuleID <> 6; UPDATE Pages SET PosX = 20", true, 1},
        {"a served root started again", "", false, kDemoRows.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_root);
        ASSERT_EQ(Prepare(), 0);
        ASSERT_TRUE(Execute(c.sql));
        if (c.removeCopy)
            std::filesystem::remove(Copy());
        ASSERT_EQ(Prepare(), 0);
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

// The program on the demo root, offscreen, drawing its main window every second.
class DemoProgram : public DemoInstallation {
protected:
    void SetUp() override
    {
        m_sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{5, 1}, {6, 3}, {7, 8}});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_EQ(Prepare(), 0);
        // The communication settings build.sh gives the program for the simulated modules.
        const std::string ini = m_root + "/cnf/cockpit.ini";
        std::string text = kvtest::ReadFile(ini);
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"[Communication]\nSelected=0",
                                                                          "[Communication]\nSelected=1"},
                                      {"IP_Address=192.168.10.1", "IP_Address=127.0.0.1"},
                                      {"TCP_Port=8000\nIP_Address2", "TCP_Port=" + std::to_string(m_sim->Port()) +
                                                                          "\nIP_Address2"}}) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        ASSERT_TRUE(kvtest::WriteFile(ini, text));
    }

    void Start()
    {
        // Everything the child needs is made before the fork: it only changes folder, redirects and execs.
        m_program = m_root + "/ctrl/cockpit";
        m_environment = Environment(
            {"KORVEL_ROOT_DIR=" + m_root, "KV_REGISTRY_FILE=" + m_root + "/registry.reg", "KV_COCKPIT_PICTURE_SECONDS=1",
             "QT_QPA_PLATFORM=offscreen",
             "KV_SHARED_MEMORY_SCOPE=" + std::filesystem::path(m_dir.Path()).filename().string()});
        std::vector<char*> argv = {m_program.data(), nullptr};
        std::vector<char*> envp = Pointers(m_environment);
        const std::string output = m_root + "/out.txt";
        const std::string root = m_root;
        m_process = std::make_unique<kvtest::ChildProcess>([argv, envp, output, root]() -> int {
            if (::chdir(root.c_str()) != 0)
                return 126;
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0)
                return 126;
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(argv[0], argv.data(), envp.data());
            return 127;
        });
    }

    void TearDown() override
    {
        m_process.reset();
        m_sim.reset();
    }

    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::string m_program;
    std::vector<std::string> m_environment;
    std::unique_ptr<kvtest::ChildProcess> m_process;
};

// A point of the picture and whether a view covers it.
struct Probe {
    int x, y;
    bool inView;
};

// For each view, just inside two opposite corners and just outside them.
std::vector<Probe> ViewProbes()
{
    std::vector<Probe> probes;
    for (const PagesRow& row : kDemoRows) {
        const int right = row.x + row.width;
        const int bottom = row.y + row.height;
        probes.push_back({row.x + 4, row.y + 4, true});
        probes.push_back({right - 4, bottom - 4, true});
        probes.push_back({row.x - 4, row.y + row.height / 2, false});
        probes.push_back({right + 4, bottom + 4, false});
    }
    return probes;
}

TEST_F(DemoProgram, TheProgramDrawsTheThreeViewsAtTheirRectangles)
{
    Start();
    const std::string picture = m_root + "/log/cockpit.png";
    // The free part of the screen right of the emission view and below the hydro view.
    const QPoint freeSpot(kDemoRows[1].x + kDemoRows[1].width / 2, kDemoRows[2].y + kDemoRows[2].height / 2);
    const std::vector<Probe> probes = ViewProbes();
    std::string last = "no picture";
    const auto deadline = std::chrono::steady_clock::now() + kvtest::kBound;
    bool drawn = false;
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        QImage image;
        if (image.load(QString::fromStdString(picture)) && image.width() > freeSpot.x() &&
            image.height() > freeSpot.y()) {
            const QRgb background = image.pixel(freeSpot);
            drawn = true;
            for (const Probe& probe : probes) {
                const bool differs = image.pixel(probe.x, probe.y) != background;
                if (differs != probe.inView) {
                    drawn = false;
                    last = "at " + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                           (probe.inView ? " no view" : " more than the background");
                    break;
                }
            }
        }
        if (!drawn)
            std::this_thread::sleep_for(100ms);  // the program draws its picture once a second
    }
    EXPECT_TRUE(drawn) << last << "\n" << kvtest::ReadFile(m_root + "/out.txt");
}

}  // namespace
