// What the demonstration's tests share: the demo's views as table Pages holds them, the demo
// installation in a private folder (DemoInstallation: made by prepare-root.sh once per test
// program, each test's root a copy of that one, or the script's own work where it is under
// test), and the installed
// program started there on simulated modules over loopback, offscreen, as build.sh run starts it
// (DemoProgram). The test's thread owns everything; each started program is a child process
// owned by the test.
#pragma once

#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "SimModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QImage;

namespace demotest {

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
void PrintTo(const PagesRow& row, std::ostream* out);

// One view of each simulated module as the add-view wizard leaves it: the balancers' pages in
// display mode 0, the emission page with its three channels ticked at their first rates and
// their colours green, red and yellow; placed at their preferred sizes one after the other.
extern const std::vector<PagesRow> kDemoRows;

// Whether the picture of the main window shows the demo's views: just inside two opposite
// corners of each view the picture differs from the free screen, just outside them it does not
// (`shown` = false: no view shows anywhere). Otherwise `why` names the first point that failed.
bool DemoViewsShown(const QImage& image, bool shown, std::string& why);

class DemoInstallation : public ::testing::Test {
protected:
    // The demo installation in the root; 0 when it is there, else the script's exit code (or -1).
    // A fresh root (missing or empty) becomes a copy of the installation prepare-root.sh made for
    // the first fresh root of this test program: its installed programs and libraries (ctrl/,
    // lib/, which the programs only read) as hard links, everything else, which a test or a
    // program may write, copied, with that installation's path in it changed to the root's. On a
    // root that exists the script runs, as build.sh runs it on an earlier installation.
    int Prepare();
    // Runs prepare-root.sh on the root as build.sh does, whatever it holds; its exit code. For
    // the tests of what the script makes.
    int RunScript();
    // Unlinks the root's program files before the folder goes: its removal makes every entry
    // writable first, which would change the linked files' permissions for every later root.
    ~DemoInstallation() override;
    // The environment of a person's shell: this process's without the ODBC set-up of the test
    // programs (the installation brings its own), with `overrides`.
    static std::vector<std::string> Environment(const std::vector<std::string>& overrides);
    static std::vector<char*> Pointers(std::vector<std::string>& strings);

    std::vector<PagesRow> Rows() const;
    bool Execute(const char* sql) const;
    std::string Copy() const { return m_root + "/Falcon.ibn"; }

    kvtest::TempDir m_dir;
    const std::string m_root = m_dir / "root";
};

// The program on the demo root, offscreen, drawing its main window to log/cockpit.png every
// second, on the simulated modules of `modules` at the port build.sh gives it: the one the
// installation keeps for them from run to run.
class DemoProgram : public DemoInstallation {
protected:
    void SetUp() override;
    void TearDown() override;
    // The modules of the bus; the demo's (as build.sh starts them, without their cycle).
    virtual std::vector<simmodule::ModuleConfig> Modules() const;
    // Starts the simulated modules anew, as a run of build.sh starts them, on the port the
    // installation keeps (BusPortFile), and gives the program that port in cnf/cockpit.ini. Fatal
    // failures when that fails: call it through ASSERT_NO_FATAL_FAILURE.
    void StartBus();
    std::string BusPortFile() const { return m_root + "/simmodule.port"; }
    // Gives the program the bus port `port` in cnf/cockpit.ini, as build.sh gives it the port of
    // its simulated modules. Fatal failures when that fails.
    void UseBusPort(unsigned port);

    // Starts the installed program in the root with `environment` added; what it prints goes to
    // the file `output` of the root.
    std::unique_ptr<kvtest::ChildProcess> Start(const std::vector<std::string>& environment = {},
                                                const std::string& output = "out.txt");
    // What the program printed, then its log file.
    std::string Output(const std::string& output = "out.txt") const;
    std::string LogFile() const { return m_root + "/log/log_Falcon.htm"; }
    std::string PictureFile() const { return m_root + "/log/cockpit.png"; }

    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::unique_ptr<kvtest::ChildProcess> m_process;
};

}  // namespace demotest
