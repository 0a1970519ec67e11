// CPreBalProcedure on its own: the page's parts made by the test on a plain stand-in page window
// (a child of the control stand-in, which records menus and key masks), and a recording host in
// place of the page window. The step it stands at, the module data that leave step 0, the steps
// outside its ranges, what it asks of its host, and the stages of the calibration.
#include "ProcedureTestSupport.h"

#include "../ModuleAnswers.h"

#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prebalproceduretests {

using namespace Trimpage;
using namespace trimpagetest;

namespace {

namespace events = PreBalProcedure;

// The host: what the procedure asks of the page, recorded in order ("StartTab", "SetCurrentTab 1",
// "MoveArrowCursor 0", ...); message boxes recorded and answered with IDOK.
class RecordingHost : public IPreBalProcedureHost {
public:
    explicit RecordingHost(CWnd& page) : m_page(page) {}

    CWnd& PageWindow() override { return m_page; }
    int ShowMessage(const CString& text, UINT /*type*/) override
    {
        messages.emplace_back(text.GetString());
        return IDOK;
    }
    int GetCurrentTab() const override { return tab; }
    void SetCurrentTab(int t) override
    {
        tab = t;
        Call("SetCurrentTab", t);
    }
    void StartTab() override { Call("StartTab"); }
    void OnTabSelected() override { Call("OnTabSelected"); }
    void FillGrids(int t) override { Call("FillGrids", t); }
    void UpdateValues(int row) override { Call("UpdateValues", row); }
    void UpdateControlStates() override { Call("UpdateControlStates"); }
    void UpdateWarning(bool overLimit) override { Call("UpdateWarning", overLimit ? 1 : 0); }
    bool IsWeightCompensation() const override { return weights; }
    void PlaceArrowCursor() override { Call("PlaceArrowCursor"); }
    void MoveArrowCursor(int direction) override { Call("MoveArrowCursor", direction); }
    void CellCommandAtCursor(int direction) override { Call("CellCommandAtCursor", direction); }
    void StopAutoRepeat() override { Call("StopAutoRepeat"); }
    void EditSetName() override { Call("EditSetName"); }

    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    int tab = 1;
    bool weights = true;
    std::vector<std::string> calls;
    std::vector<std::string> messages;

private:
    void Call(const char* name) { calls.emplace_back(name); }
    void Call(const char* name, int value) { calls.push_back(std::string(name) + " " + std::to_string(value)); }

    CWnd& m_page;
};

// The procedure on parts of its own: one plane (master 1) or two (slave 2), the modules' answers
// taken, the procedure past step 0 on a fresh database.
class ProcedureRig {
public:
    explicit ProcedureRig(bool twoPlanes)
    {
        RegisterInputDialogTemplates();  // the library does it when it loads
        page.Create(nullptr, "page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 640), &control, 1);
        views.Create(page, 0x808080, 0xC0C0C0);
        link.SetAddresses(1, twoPlanes ? 2 : 0);
        AnswerAll(link, CPreBalModuleLink::Plane::kMaster, 0x275000, 11);
        if (twoPlanes)
            AnswerAll(link, CPreBalModuleLink::Plane::kSlave, 0x275000, 12);
    }
    ~ProcedureRig()
    {
        if (::IsWindow(page.GetSafeHwnd()))
            page.DestroyWindow();
    }
    ProcedureRig(const ProcedureRig&) = delete;
    ProcedureRig& operator=(const ProcedureRig&) = delete;

    // Step `step` after the events, with no host call or menu left from before.
    void At(int step)
    {
        procedure.SetStep(step);
        host.calls.clear();
        control.menus.clear();
        control.keys.clear();
    }
    void Speed(int rpm)
    {
        detection.TakeSpeed(rpm);
        procedure.HandleProcedureEvent(events::kEventSpeed);
    }

    CControlStandIn control;
    CWnd page;
    RecordingHost host{page};
    CPreBalViews views;
    CPreBalSet set{&page};
    CPreBalModuleLink link;
    CPreBalDetection detection;
    CPreBalCorrection correction{set};
    CPreBalSoftKeys softKeys{page};
    CPreBalProcedure procedure{host, CPreBalProcedureParts{views, set, link, detection, correction, softKeys}};
};

class PreBalProcedureTest : public testing::Test {
protected:
    void SetUp() override { ResetDatabase(); }
};

TEST_F(PreBalProcedureTest, ModuleDataLeaveStepZeroForTheParametersOnce)
{
    ProcedureRig rig(false);
    EXPECT_EQ(rig.procedure.GetStep(), 0);
    EXPECT_FALSE(rig.procedure.IsConfigurationLoaded());
    rig.procedure.HandleProcedureEvent(events::kEventNext);
    EXPECT_EQ(rig.procedure.GetStep(), 0) << "only the modules' data leave step 0";
    EXPECT_TRUE(rig.host.calls.empty());
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    EXPECT_EQ(rig.procedure.GetStep(), 1);
    EXPECT_TRUE(rig.procedure.IsConfigurationLoaded());
    EXPECT_TRUE(rig.host.Called("UpdateControlStates"));
    EXPECT_TRUE(rig.host.Called("UpdateValues -1"));
    rig.host.calls.clear();
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    EXPECT_EQ(rig.procedure.GetStep(), 1) << "the parameters stay";
    EXPECT_TRUE(rig.host.calls.empty());
}

TEST_F(PreBalProcedureTest, StepsOutsideItsRangesTakeNoEvent)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    const int all[] = {events::kEventSpeed, events::kEventVector, events::kEventNext,
                       events::kEventBack,  events::kEventOK,     events::kEventSave};
    for (const int step : {3, 22, 99, 109}) {
        rig.At(step);
        for (const int event : all)
            rig.procedure.HandleProcedureEvent(event);
        EXPECT_EQ(rig.procedure.GetStep(), step);
        EXPECT_TRUE(rig.host.calls.empty()) << "step " << step;
        EXPECT_TRUE(rig.control.menus.empty()) << "step " << step;
        EXPECT_TRUE(rig.control.keys.empty()) << "step " << step;
    }
}

TEST_F(PreBalProcedureTest, TheParameterStepHandsTheOperatorsKeysToTheHost)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    const struct {
        int event;
        const char* call;
    } cases[] = {{events::kEventUp, "MoveArrowCursor 1"},
                 {events::kEventDown, "MoveArrowCursor 0"},
                 {events::kEventIncPressed, "CellCommandAtCursor 0"},
                 {events::kEventDecPressed, "CellCommandAtCursor 1"},
                 {events::kEventIncReleased, "StopAutoRepeat"},
                 {events::kEventDecReleased, "StopAutoRepeat"},
                 {events::kEventSave, "EditSetName"}};
    for (const auto& c : cases) {
        rig.At(1);
        rig.procedure.HandleProcedureEvent(c.event);
        EXPECT_EQ(rig.host.calls, std::vector<std::string>{c.call}) << c.event;
        EXPECT_EQ(rig.procedure.GetStep(), 1);
    }
}

TEST_F(PreBalProcedureTest, TabEventsSetTheTabAndStartIt)
{
    for (const int tab : {0, 1}) {
        ProcedureRig rig(false);
        rig.procedure.HandleProcedureEvent(events::kEventModuleData);
        rig.At(1);
        rig.host.tab = 2;
        rig.procedure.HandleProcedureEvent(events::kEventTab0 + tab);
        EXPECT_EQ(rig.host.tab, tab);
        EXPECT_EQ(rig.host.calls,
                  (std::vector<std::string>{"UpdateWarning 0", "SetCurrentTab " + std::to_string(tab), "StartTab"}))
            << "the warning line cleared, then the tab started";
    }
}

TEST_F(PreBalProcedureTest, EnteringTheCalibrationTabWaitsForTheSpindleToStop)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    rig.host.tab = 1;
    rig.detection.TakeSpeed(1500);
    rig.procedure.EnterTab();
    EXPECT_EQ(rig.procedure.GetStep(), 4);
    EXPECT_EQ(rig.views.OrderGroup().GetText(), ::GetText("PB_STOP_SPINDLE_TEXT"));

    rig.Speed(0);
    EXPECT_EQ(rig.procedure.GetStep(), 5) << "stopped: masses to neutral";
    EXPECT_TRUE(rig.host.Called("StartTab"));
    EXPECT_EQ(rig.control.menus.back(), events::kMenuNext);
}

// The stages of the calibration, each from its own step: the event, the speed and the kind of
// compensation, and the step it goes to.
TEST_F(PreBalProcedureTest, CalibrationStagesByEvent)
{
    const struct {
        int step;
        int event;
        int rpm;
        bool weights;
        int next;
    } cases[] = {
        {4, events::kEventSpeed, 100, true, 4},   // still turning
        {4, events::kEventSpeed, 0, false, 5},    // stopped: screws to neutral
        {5, events::kEventSpeed, 10, true, 5},    // not started yet
        {5, events::kEventSpeed, 11, true, 6},    // started
        {5, events::kEventNext, 0, true, 6},      // the operator goes on
        {6, events::kEventSave, 500, true, 7},    // the calibration speed stored
        {8, events::kEventSpeed, 0, true, 9},     // stopped for the first test masses
        {8, events::kEventSpeed, 200, true, 8},   //
        {13, events::kEventNext, 200, true, 14},  // stored: plane 2's test masses
        {9, events::kEventExtras, 0, true, 10},   // the masses moved by the operator
        {9, events::kEventExtras, 0, false, 9},   // not with screws
        {14, events::kEventExtras, 0, true, 15},  //
        {10, events::kEventBack, 0, true, 9},     // back to the test positions
        {15, events::kEventBack, 0, true, 14},    //
        {10, events::kEventSpeed, 11, true, 8},   // started with the masses not placed
        {15, events::kEventSpeed, 11, true, 13},  //
        {11, events::kEventNext, 0, true, 12},    // measured without the speed
        {16, events::kEventNext, 0, true, 17},    //
        {18, events::kEventSpeed, 5, true, 18},   // still turning before the correction
        {18, events::kEventSpeed, 0, true, 19},   //
        {19, events::kEventNext, 0, true, 20},    // up to the calibrated speed
        {20, events::kEventNext, 0, true, 20},    // only from step 19
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " event " << c.event << " rpm " << c.rpm);
        ProcedureRig rig(false);
        rig.procedure.HandleProcedureEvent(events::kEventModuleData);
        rig.host.weights = c.weights;
        rig.views.CalibratedRPMGroup().SetRpm(3000);
        rig.detection.TakeSpeed(c.rpm);
        rig.At(c.step);
        rig.procedure.HandleProcedureEvent(c.event);
        EXPECT_EQ(rig.procedure.GetStep(), c.next);
    }
}

TEST_F(PreBalProcedureTest, TheMassesMovedAtStep10AreTakenAsPlane1sTestMasses)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    math::matrix<int> angles(2, 1);
    angles(0, 0) = 40;
    angles(1, 0) = 200;
    rig.views.AngleDisplay1().SetAngles(angles);
    rig.At(10);
    rig.procedure.HandleProcedureEvent(events::kEventSave);
    EXPECT_EQ(rig.procedure.GetStep(), 9);
    EXPECT_EQ(rig.correction.MassAngles()(0, 0), 40);
    EXPECT_EQ(rig.correction.MassAngles()(1, 0), 200);
    EXPECT_EQ(rig.control.menus.back(), events::kMenuExtras);
}

TEST_F(PreBalProcedureTest, AnEmptyScrewTableIsNotStoredAndTheHostSaysSo)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    rig.procedure.HandleProcedureEvent(events::kEventEditScrewTable);
    ASSERT_EQ(rig.procedure.GetStep(), 2);
    const CStringList none;
    rig.views.ScrewTableAdmin().SetScrewWeights(none);
    rig.procedure.HandleProcedureEvent(events::kEventSave);
    EXPECT_EQ(rig.host.messages, std::vector<std::string>{::GetText("PB_NO_SCREW_ENTRIES_TEXT").GetString()});
    EXPECT_EQ(rig.procedure.GetStep(), 1) << "back to the parameters";
}

}  // namespace

}  // namespace prebalproceduretests
