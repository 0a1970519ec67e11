// Fixtures of the run tests: a test guide page that records what the run tells it (menus and
// phases as the 0x433 and 0x464 posts, every notification, warnings), and an installation with
// a real pre-balancing database (SQLite through ODBC), cockpit.xdb and the weight store file.
// Runs on the test's thread, which pumps the message loop.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalMainWndInterface.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include "WaitBound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Trimguide;

namespace pbtest {

constexpr UINT kSetMenuMessage = 0x433;
constexpr UINT kSetPhaseMessage = 0x464;

class CTestGuidePage : public CPreBalMainWndInterface {
public:
    void SetMenu(int menu) override
    {
        m_Menu = menu;
        m_Posts.emplace_back(kSetMenuMessage, menu);
    }
    void RepaintAll() override { ++m_RepaintAll; }
    void RepaintMeasurement() override { ++m_RepaintMeasurement; }
    void PleaseQueryXYValuesNOW() override { ++m_Queries; }
    void SetPhase(int phase) override
    {
        if (phase != 0)
            m_Posts.emplace_back(kSetPhaseMessage, phase);
    }
    void trimpageNotification(const CtrimpageNotification& notification) override
    {
        m_Notifications.push_back(notification);
    }
    void WarningModeChanged(int warningMode) override { m_Warnings.push_back(warningMode); }
    CWeightPositionStore& GetWeightPositionStore() override { return m_Store; }
    int GetWeightIncrement() override { return 30; }
    int GetConfigurationNumber() override { return 7; }
    int GetMenu() const override { return m_Menu; }

    std::pair<int, int> LastNotification() const
    {
        return m_Notifications.empty() ? std::make_pair(-1, -1)
                                       : std::make_pair(m_Notifications.back().m_Step, m_Notifications.back().m_Action);
    }
    int LastWarning() const { return m_Warnings.empty() ? -1 : m_Warnings.back(); }
    int LastPhase() const
    {
        for (auto it = m_Posts.rbegin(); it != m_Posts.rend(); ++it)
            if (it->first == kSetPhaseMessage)
                return it->second;
        return 0;
    }

    int m_Menu = -1;
    int m_RepaintAll = 0;
    int m_RepaintMeasurement = 0;
    int m_Queries = 0;
    std::vector<std::pair<UINT, int>> m_Posts;  // (message, wParam)
    std::vector<CtrimpageNotification> m_Notifications;
    std::vector<int> m_Warnings;
    CWeightPositionStore m_Store;
};

// The installation of the test process: cockpit.xdb with the given "system_4700" switches, an
// empty pre-balancing database and no weight store file, renewed for every test; message
// boxes answered. The installation itself is made once per process: the machine database
// library is a deliverable of its own and keeps the installation root it found first.
class RunInstallation {
public:
    explicit RunInstallation(std::vector<std::pair<const char*, int>> switches = {})
    {
        const kvtest::OdbcTestInstallation& install = Install();
        std::remove(StoreFile().c_str());
        std::remove(install.Xdb().c_str());
        CVQXMLConfig config;
        EXPECT_EQ(config.OpenFile(install.Xdb().c_str()), 1);
        for (const auto& [name, value] : switches)
            EXPECT_EQ(config.SetInt("system_4700", name, value), 1);
        EXPECT_EQ(config.Save(), 1);
        EXPECT_TRUE(kvtest::WriteFile(install.DbFile("PBConfig"), ""));
    }
    static const kvtest::OdbcTestInstallation& Install()
    {
        static const kvtest::OdbcTestInstallation installation;
        return installation;
    }
    static std::string StoreFile() { return Install().Cnf() + "/vorwuchttemp.txt"; }

private:
    platform::ScopedMessageBoxAnswer m_Boxes;  // failed checks shown in the "Error" box
};

// A run of kind Run on the real clock with the settle time (50 ms) and the sample period (10 ms)
// shortened by Shorten, its step, number of steps and warning mode readable.
template <class Run>
class CFastRun : public Run {
public:
    using Run::Run;
    void Shorten()
    {
        this->m_SettleTimeMs = 50;
        this->m_SamplePeriodMs = 10;
    }
    unsigned Step() const { return this->m_CurrentStep; }
    unsigned Steps() const { return this->m_NumberOfSteps; }
    // The current step and the number of steps.
    std::pair<unsigned, unsigned> Progress() const { return {Step(), Steps()}; }
    unsigned Warning() const { return this->m_WarningMode; }
};

// The fixture of the single-plane runs: the installation with its switches, machine "M1-3" with
// the configuration "Wheel A" (3000 1/min within 50, 4 samples, one plane with weights) and the
// guide page. MakeConfiguration renews them; the derived fixture adds what its runs need.
class SinglePlaneRunFixture : public testing::Test {
protected:
    void MakeConfiguration(std::vector<std::pair<const char*, int>> switches = {})
    {
        m_Installation = std::make_unique<RunInstallation>(std::move(switches));
        m_Db = std::make_unique<PreBalDB::CPreBalDatabase>("M1-3");
        m_Config = &m_Db->ReadConfiguration("Wheel A");
        m_Config->SetCalibratedRPM(3000);
        m_Config->SetRPMTolerance(50);
        m_Config->SetNumberOfSamples(4);
        m_Config->CreateSinglePlane().CreateWeightCompensationTableEntry();
    }
    void TearDown() override
    {
        m_Db.reset();
        m_Installation.reset();
    }

    std::unique_ptr<RunInstallation> m_Installation;
    std::unique_ptr<PreBalDB::CPreBalDatabase> m_Db;
    PreBalDB::CPreBalBaseTableEntry* m_Config = nullptr;
    CTestGuidePage m_Page;
};

}  // namespace pbtest
