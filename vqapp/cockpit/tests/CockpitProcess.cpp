/*
 * Prepares and watches the cockpit program as a child process, and offers helpers that work on
 * this process's registry setting, configuration store and dialog. A test derived from the fixture
 * makes an installation root, optionally registers the control, and hands the root to the start,
 * which passes root and registry to the child through environment variables. From then on the two
 * processes share no memory: the test learns of the child's progress from files below the root and
 * from the published windows. The registry path is set before each test, and the root must exist
 * before a start, since the child's output file is created in it.
 */
#include "CockpitProcess.h"

#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kvtest::cockpit {

namespace {

// The argument and environment texts of one start, made before the fork.
struct Launch {
    std::string output;
    // Owns the texts that argv and envp point into, so it must not grow or change once those
    // pointers are taken.
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

}  // namespace

void CockpitProcessTest::SetUp()
{
    // Only names the file. A test that skips RegisterControl starts the program with a registry in
    // which this fixture has registered nothing.
    m_registry = m_dir / "registry.reg";
}

// A failed assertion leaves only this function; the caller goes on unless it checks for fatal
// failures itself. The library stays loaded on return.
void RegisterControlIn(const std::string& registry)
{
    platform::SetRegistryFile(registry);
    HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
    ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
    using RegisterFn = HRESULT (*)();
    auto registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
}

ConfigStoreKeeper::ConfigStoreKeeper(const std::string& folder)
    : m_store((GetConfigDirectory() + "/cockpit.xdb").GetString()), m_copy(folder + "/cockpit.xdb"),
      m_had(std::filesystem::exists(m_store))
{
    // A failing copy throws here, so the destructor does not run and the store is left as it was.
    if (m_had)
        std::filesystem::copy_file(m_store, m_copy, std::filesystem::copy_options::overwrite_existing);
}

ConfigStoreKeeper::~ConfigStoreKeeper()
{
    // The error_code overloads keep a failed restore from throwing out of the destructor, which
    // would end the test process.
    std::error_code ignored;
    if (m_had)
        std::filesystem::copy_file(m_copy, m_store, std::filesystem::copy_options::overwrite_existing, ignored);
    else
        std::filesystem::remove(m_store, ignored);
}

bool RemoveStoreEntry(const char* section, const char* entry)
{
    const CString path = GetXmlDatabasePath();
    CZRXMLData data;
    if (!data.LoadFromFile(path.GetString()))
        return false;
    CZRXMLData::CNode* node = data.FindNodePath(section, "\\");
    if (node == nullptr)
        return false;
    // The result is that of the save alone; whether the entry was there is not reported.
    data.RemoveEntry(node, entry);
    return data.SaveToFile(path.GetString());
}

void PressFunctionKey(CCockpitDlg& dialog, int position)
{
    const HWND bar = dialog.MenuBar().GetSafeHwnd();
    // Position 3, for example, gives VK_F1 + 3, which is VK_F4. The messages go straight to
    // PreTranslateMessage rather than through the queue, so keyboard focus plays no part in their
    // delivery.
    MSG down{bar, WM_KEYDOWN, static_cast<WPARAM>(VK_F1 + position), 0, 0, {}};
    MSG up{bar, WM_KEYUP, static_cast<WPARAM>(VK_F1 + position), 0, 0, {}};
    dialog.PreTranslateMessage(&down);
    kvtest::ui::Pump();
    dialog.PreTranslateMessage(&up);
    kvtest::ui::Pump();
}

void CockpitProcessTest::RegisterControl()
{
    RegisterControlIn(m_registry);
    // Programs started later get the file from KV_REGISTRY_FILE in Start, not from this process's
    // setting.
    platform::SetRegistryFile("");
}

std::string CockpitProcessTest::Root(const std::string& name, const std::string& iniLines)
{
    const std::string root = m_dir / name;
    std::filesystem::create_directories(root + "/ctrl");
    std::filesystem::create_directories(root + "/cnf");
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. Start runs the
    // built program, not this script.
    EXPECT_TRUE(kvtest::WriteFile(root + "/ctrl/cockpit", "#!/bin/sh\n"));
    EXPECT_TRUE(kvtest::WriteFile(root + "/cnf/cockpit.ini", "[Version]\nINIFILE=1.0\n" + iniLines));
    return root;
}

std::unique_ptr<kvtest::ChildProcess> CockpitProcessTest::Start(const std::string& root,
                                                                const std::vector<std::string>& arguments,
                                                                const std::vector<std::string>& environment,
                                                                const std::string& output)
{
    // Everything the child needs is prepared here: after fork it only opens, duplicates and execs.
    auto launch = std::make_shared<Launch>();
    launch->output = root + "/" + output;
    launch->strings.push_back(kvtest::BuildPath(KV_COCKPIT_PROGRAM));
    for (const std::string& argument : arguments)
        launch->strings.push_back(argument);
    const size_t argumentCount = launch->strings.size();
    std::vector<std::string> overrides = {
        "KORVEL_ROOT_DIR=" + root, "KV_REGISTRY_FILE=" + m_registry, "KV_DEBUG_OUTPUT=stderr",
        "KV_COCKPIT_PICTURE_SECONDS=1", "QT_QPA_PLATFORM=offscreen",
        // the single-instance guard of this test's programs only
        "KV_SHARED_MEMORY_SCOPE=" + std::filesystem::path(m_dir.Path()).filename().string()};
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its '=', so an override of "PATH=" does not also drop "PATHEXT=". An
        // entry without '=' gives an empty name, which matches the first override, and is left
        // out.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& override : overrides)
            replaced = replaced || override.rfind(name, 0) == 0;
        if (!replaced)
            launch->strings.push_back(text);
    }
    for (const std::string& override : overrides)
        launch->strings.push_back(override);
    // Pointers are taken only now that all strings are in place, since a growing vector would move
    // them. With two arguments argumentCount is 3: strings 0 to 2 go to argv, the rest to envp.
    for (size_t i = 0; i < launch->strings.size(); ++i)
        (i < argumentCount ? launch->argv : launch->envp).push_back(launch->strings[i].data());
    launch->argv.push_back(nullptr);
    launch->envp.push_back(nullptr);
    // The captured shared pointer keeps the texts alive for as long as the callable exists.
    return std::make_unique<kvtest::ChildProcess>([launch]() -> int {
        // O_CLOEXEC closes this descriptor at the exec, while its duplicates 1 and 2 stay open for
        // the program. O_TRUNC makes a second start with the same root and output name replace the
        // earlier text.
        const int out = ::open(launch->output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            return 126;
        ::dup2(out, 1);
        ::dup2(out, 2);
        // Started as from a terminal: a test run started in the background of a shell has
        // SIGINT ignored, and the program keeps a stop signal it was started with ignored.
        struct sigaction interrupt {};
        interrupt.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &interrupt, nullptr);
        ::execve(launch->argv[0], launch->argv.data(), launch->envp.data());
        // Reached only when execve fails; 126 above means that the output file could not be
        // opened.
        return 127;
    });
}

bool CockpitProcessTest::WaitForMainWindow(const std::string& root)
{
    // A picture left by an earlier start in the same root satisfies this at once, so use a fresh
    // root for each start to be waited for.
    return kvtest::WaitUntil([&] { return std::filesystem::exists(root + "/log/cockpit.png"); },
                             std::chrono::duration_cast<std::chrono::milliseconds>(kProcessBound),
                             std::chrono::milliseconds(20));
}

std::optional<platform::PublishedWindow>
CockpitProcessTest::WaitForWindow(const kvtest::ChildProcess& process,
                                  const std::function<bool(const platform::PublishedWindow&)>& condition)
{
    // Stays empty when the time runs out, so callers must check it before use.
    std::optional<platform::PublishedWindow> found;
    kvtest::ui::PumpUntil(
        [&] {
            for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
                if (static_cast<pid_t>(window.processId) == process.Pid() && window.className == kCockpitWindowClass &&
                    (!condition || condition(window))) {
                    found = window;
                    return true;
                }
            }
            // Spaces out the polls so that waiting does not keep a processor busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        },
        kProcessBound);
    return found;
}

std::string CockpitProcessTest::Output(const std::string& root)
{
    // Reads the fixed name out.txt; what a start with another output name printed has to be read
    // from that file.
    std::stringstream text;
    std::ifstream out(root + "/out.txt");
    text << out.rdbuf();
    // The program's own log, for the steps its window watch took.
    std::ifstream log(root + "/log/log_Falcon.htm");
    if (log)
        text << "\n--- log_Falcon.htm ---\n" << log.rdbuf();
    return text.str();
}

}  // namespace kvtest::cockpit
