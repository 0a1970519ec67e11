#include "DemoFixture.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TestTree.h"
#include "SimKeptPort.h"

#include <QImage>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace demotest {

namespace {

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

    bool Execute(const char* sql)
    {
        return m_db != nullptr && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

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
            rows.push_back({number(0),
                            number(1),
                            text(2),
                            text(3),
                            number(4),
                            number(5),
                            number(6),
                            number(7),
                            number(8),
                            {number(9), number(10), number(11)}});
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// The environment of a person's shell (DemoInstallation::Environment).
std::vector<std::string> ShellEnvironment(const std::vector<std::string>& overrides)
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

// The pointers execve takes, ending in null.
std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs prepare-root.sh on `root` as build.sh does, in the environment of a person's shell; its
// exit code.
int RunPrepareScript(const std::string& root)
{
    const std::string script = kvtest::SourcePath(KV_DEMO_PREPARE_SCRIPT);
    const std::string build = kvtest::ThisTestTree().build.string();
    std::vector<std::string> environment = ShellEnvironment({});
    std::vector<char*> envp = PointersTo(environment);
    kvtest::ChildProcess process([&]() -> int {
        ::execle("/bin/bash", "bash", script.c_str(), build.c_str(), root.c_str(), static_cast<char*>(nullptr),
                 envp.data());
        return 127;
    });
    // The script installs the whole runtime: its time is the machine's pace.
    return process.Wait(kvtest::kWorkBoundMs);
}

// Whether a file of an installation is one its programs only read: the installed programs,
// plug-ins and their data in ctrl/, the shared libraries in lib/.
bool IsProgramFile(const std::filesystem::path& relative)
{
    const std::filesystem::path top = *relative.begin();
    return top == "ctrl" || top == "lib";
}

// A copy of the file `from` at `to` with its permissions, every `oldRoot` in it replaced by
// `newRoot` (the two are of one length, so a database holding the path keeps its layout).
bool CopyMoved(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& oldRoot,
               const std::string& newRoot)
{
    std::error_code ec;
    std::string content = kvtest::ReadFile(from.string());
    if (content.find(oldRoot) == std::string::npos)
        return std::filesystem::copy_file(from, to, ec) && !ec;
    for (size_t at = content.find(oldRoot); at != std::string::npos; at = content.find(oldRoot, at + newRoot.size()))
        content.replace(at, oldRoot.size(), newRoot);
    if (!kvtest::WriteFile(to.string(), content))
        return false;
    std::filesystem::permissions(to, std::filesystem::status(from).permissions(), ec);
    return !ec;
}

// The installation prepare-root.sh made for the first fresh root of this test program, in a
// private folder removed when the program ends; the fresh roots after it are copies of it.
class DemoTemplate {
public:
    // The installation, made now when there is none yet (once more after a failed attempt); null
    // with the script's exit code in `status` when the script failed.
    static const DemoTemplate* Ready(int& status)
    {
        static std::unique_ptr<DemoTemplate> ready;
        if (!ready) {
            auto made = std::make_unique<DemoTemplate>();
            status = RunPrepareScript(made->m_root);
            if (status != 0)
                return nullptr;
            ready = std::move(made);
        }
        return ready.get();
    }

    // Makes `root` (missing or empty) a copy of the installation: the program files linked,
    // everything else copied with this installation's path changed to `root`. Nothing of `root`
    // a test or a program writes is shared with the installation.
    bool CopyTo(const std::string& root) const
    {
        namespace fs = std::filesystem;
        if (root.size() != m_root.size())
            return false;
        std::error_code ec;
        fs::create_directories(root, ec);
        if (ec)
            return false;
        for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& from = it->path();
            const fs::path relative = from.lexically_relative(m_root);
            const fs::path to = fs::path(root) / relative;
            const fs::file_status status = it->symlink_status(ec);
            if (ec)
                return false;
            if (fs::is_directory(status)) {
                fs::create_directory(to, from, ec);
            } else if (fs::is_symlink(status)) {
                fs::copy_symlink(from, to, ec);
            } else if (IsProgramFile(relative)) {
                fs::create_hard_link(from, to, ec);
                if (ec) {
                    // Another file system: a copy of its own.
                    ec.clear();
                    fs::copy_file(from, to, ec);
                }
            } else if (!CopyMoved(from, to, m_root, root)) {
                return false;
            }
            if (ec)
                return false;
        }
        return !ec;
    }

private:
    kvtest::TempDir m_dir;
    // Named as the tests' roots are (a TempDir's "root"): the paths are of one length.
    const std::string m_root = m_dir / "root";
};

// Gives every file of `root` that is linked elsewhere (a program file of the DemoTemplate) a
// copy of its own, so that what is written to the root from now on (the script installs over
// its files) stays in the root.
bool OwnEveryFile(const std::string& root)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || ec || it->hard_link_count(ec) <= 1 || ec)
            continue;
        const fs::path own = it->path().string() + ".own";
        if (!fs::copy_file(it->path(), own, ec) || ec)
            return false;
        fs::rename(own, it->path(), ec);
        if (ec)
            return false;
    }
    return !ec;
}

}  // namespace

void PrintTo(const PagesRow& row, std::ostream* out)
{
    *out << row.page << " " << row.module << " " << row.type << " " << row.library << " " << row.x << "," << row.y
         << " " << row.width << "x" << row.height << " " << row.config1 << " " << row.colors[0] << "/" << row.colors[1]
         << "/" << row.colors[2];
}

const std::vector<PagesRow> kDemoRows = {
    {1, 5, "ZUV", "mechview1.dll", 10, 30, 290, 290, 0, {0, 0, 0}},
    {1, 6, "DUZ", "hydroview1.dll", 310, 30, 290, 290, 0, {0, 0, 0}},
    {1, 7, "AE", "emitbasic1.dll", 10, 330, 290, 210, 0x716, {0x00FF00, 0x0000FF, 0x00FFFF}},
};

bool DemoViewsShown(const QImage& image, bool shown, std::string& why)
{
    // The free part of the screen right of the emission view and below the hydro view.
    const QPoint freeSpot(kDemoRows[1].x + kDemoRows[1].width / 2, kDemoRows[2].y + kDemoRows[2].height / 2);
    if (image.width() <= freeSpot.x() || image.height() <= freeSpot.y()) {
        why = "no picture";
        return false;
    }
    const QRgb background = image.pixel(freeSpot);
    for (const PagesRow& row : kDemoRows) {
        const int right = row.x + row.width;
        const int bottom = row.y + row.height;
        const struct {
            int x, y;
            bool inView;
        } probes[] = {{row.x + 4, row.y + 4, true},
                      {right - 4, bottom - 4, true},
                      {row.x - 4, row.y + row.height / 2, false},
                      {right + 4, bottom + 4, false}};
        for (const auto& probe : probes) {
            const bool differs = image.pixel(probe.x, probe.y) != background;
            if (differs != (probe.inView && shown)) {
                why = "at " + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                      (differs ? " more than the background" : " no view");
                return false;
            }
        }
    }
    return true;
}

int DemoInstallation::Prepare()
{
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(m_root, ec) || std::filesystem::is_empty(m_root, ec);
    if (!fresh)
        return OwnEveryFile(m_root) ? RunScript() : -1;
    int status = 0;
    const DemoTemplate* made = DemoTemplate::Ready(status);
    if (made == nullptr)
        return status;
    return made->CopyTo(m_root) ? 0 : -1;
}

DemoInstallation::~DemoInstallation()
{
    std::error_code ec;
    for (const char* folder : {"ctrl", "lib"})
        std::filesystem::remove_all(std::filesystem::path(m_root) / folder, ec);
}

int DemoInstallation::RunScript()
{
    return RunPrepareScript(m_root);
}

std::vector<std::string> DemoInstallation::Environment(const std::vector<std::string>& overrides)
{
    return ShellEnvironment(overrides);
}

std::vector<char*> DemoInstallation::Pointers(std::vector<std::string>& strings)
{
    return PointersTo(strings);
}

std::vector<PagesRow> DemoInstallation::Rows() const
{
    return DemoDatabase(m_root + "/cnf/SysConfig.db").Rows();
}

bool DemoInstallation::Execute(const char* sql) const
{
    return DemoDatabase(m_root + "/cnf/SysConfig.db").Execute(sql);
}

std::vector<simmodule::ModuleConfig> DemoProgram::Modules() const
{
    return {{5, 1}, {6, 3}, {7, 8}, {8, 11}, {9, 12}, {10, 9}, {11, 2}};
}

void DemoProgram::SetUp()
{
    ASSERT_EQ(Prepare(), 0);
    // The communication settings build.sh gives the program for the simulated modules.
    const std::string ini = m_root + "/cnf/cockpit.ini";
    std::string text = kvtest::ReadFile(ini);
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"[Communication]\nSelected=0", "[Communication]\nSelected=1"},
          {"IP_Address=192.168.10.1", "IP_Address=127.0.0.1"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    ASSERT_TRUE(kvtest::WriteFile(ini, text));
    // The port, as build.sh gives it.
    ASSERT_NO_FATAL_FAILURE(StartBus());
}

void DemoProgram::StartBus()
{
    m_sim.reset();
    m_sim = std::make_unique<simmodule::CSimModule>(Modules());
    ASSERT_TRUE(simmodule::ListenOnKeptPort(*m_sim, BusPortFile()));
    ASSERT_NO_FATAL_FAILURE(UseBusPort(m_sim->Port()));
}

void DemoProgram::UseBusPort(unsigned port)
{
    // The value of the key TCP_Port (not TCP_Port2), whatever it was.
    const std::string ini = m_root + "/cnf/cockpit.ini";
    std::string text = kvtest::ReadFile(ini);
    const std::string key = "\nTCP_Port=";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t value = at + key.size();
    const size_t end = std::min(text.find_first_of("\r\n", value), text.size());
    text.replace(value, end - value, std::to_string(port));
    ASSERT_TRUE(kvtest::WriteFile(ini, text));
}

void DemoProgram::TearDown()
{
    m_process.reset();
    m_sim.reset();
}

std::unique_ptr<kvtest::ChildProcess> DemoProgram::Start(const std::vector<std::string>& environment,
                                                         const std::string& output)
{
    // Everything the child needs is made before the fork: it only changes folder, redirects and execs.
    std::string program = m_root + "/ctrl/cockpit";
    std::vector<std::string> settings = {"KORVEL_ROOT_DIR=" + m_root, "KV_REGISTRY_FILE=" + m_root + "/registry.reg",
                                         "KV_COCKPIT_PICTURE_SECONDS=1", "QT_QPA_PLATFORM=offscreen",
                                         "KV_SHARED_MEMORY_SCOPE=" +
                                             std::filesystem::path(m_dir.Path()).filename().string()};
    // What the caller gives replaces the defaults above (a display instead of offscreen, say).
    for (const std::string& entry : environment) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(settings, [&](const std::string& setting) { return setting.rfind(name, 0) == 0; });
        settings.push_back(entry);
    }
    auto strings = std::make_shared<std::vector<std::string>>(Environment(settings));
    std::vector<char*> argv = {program.data(), nullptr};
    std::vector<char*> envp = Pointers(*strings);
    const std::string file = m_root + "/" + output;
    const std::string root = m_root;
    return std::make_unique<kvtest::ChildProcess>([argv, envp, file, root, strings]() -> int {
        if (::chdir(root.c_str()) != 0)
            return 126;
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            return 126;
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(argv[0], argv.data(), envp.data());
        return 127;
    });
}

std::string DemoProgram::Output(const std::string& output) const
{
    return kvtest::ReadFile(m_root + "/" + output) + "\n--- log_Falcon.htm ---\n" + kvtest::ReadFile(LogFile());
}

}  // namespace demotest
