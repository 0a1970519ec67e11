// The page window of the balancer pre-balancing page made directly under a recording view window
// and fed by two simulated mechanical balancers (master 5, slave 6) over loopback TCP (the page
// fixture's bus, connection and slot check; no plug-in is loaded), on a
// private installation with an empty SQLite pre-balancing database per test. The tests of this
// folder derive from it.
// Thread: the test's thread (the user-interface thread). Owned by the test.
#pragma once

#include "PreBalTestWindow.h"
#include "SimMechBal.h"
#include "SimModule.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trimpagetest {

using simmodule::Bytes;

constexpr BYTE kPc = 100;
constexpr BYTE kMaster = 5;
constexpr BYTE kSlave = 6;

const kvtest::OdbcTestInstallation& Installation();

// The 23 data bytes of a set-0 answer: set number 0, then the 22 set bytes.
struct SetFields {
    BYTE setNumber = 1;
    BYTE rpmInput = 1;
    BYTE sensorAdaptation = 3;
    BYTE strategyAndHold = 0x10;
};
Bytes SetAnswer(const SetFields& fields);
// A module's set-0 telegram to the PC with those fields.
Bytes SetTelegram(BYTE sender, const SetFields& fields);

class PreBalPageTest : public pagetest::CSimPageFixture<simmodule::CSimMechBal> {
protected:
    PreBalPageTest();

    void SetUp() override;
    void PrepareDevice() override;
    void TearDown() override;

    // Makes the page window and posts WM_INITWINDOW (slave address 0 for one plane).
    void MakePage(bool twoPlanes);
    // Makes the page and waits until both modules' (or the master's) set, configuration and
    // identification arrived and every request was answered.
    void StartPage(bool twoPlanes);
    // PC requests (keep-alives left out) in the order the modules saw them.
    std::vector<Bytes> Requests() const;
    bool ParentGot(UINT message, WPARAM wParam, LPARAM lParam) const;
    bool ParentGot(UINT message) const;
    size_t CountParent(UINT message) const;
    // Sends a telegram from a module to the PC and waits until the page handled it (a speed
    // telegram of the master follows it as the mark).
    void FromModule(const Bytes& telegram);

    // Every message box: its text recorded, answered with `boxAnswer` (0: its default button).
    // The save-as dialog (answered through the same hook) gets `saveAsName` typed and
    // `saveAsButton` pressed.
    std::vector<platform::MessageBoxRequest> boxesShown;
    int boxAnswer = 0;
    std::string saveAsName;
    int saveAsButton = IDOK;
    // Called while the save-as dialog is open, before its button is pressed.
    std::function<void()> whileSaveAsOpen;
    int AnswerBox(const platform::MessageBoxRequest& box);
    platform::ScopedMessageBoxAnswer boxAnswers{
        [this](const platform::MessageBoxRequest& box) { return AnswerBox(box); }};
    bool BoxShown(const char* text) const;
    simmodule::CSimMechBal*& master = device;
    simmodule::CSimMechBal* slave = nullptr;  // owned by sim
    std::unique_ptr<pagetest::CViewWindow> view;
    std::unique_ptr<CPreBalTestWindow> page;
};

}  // namespace trimpagetest
