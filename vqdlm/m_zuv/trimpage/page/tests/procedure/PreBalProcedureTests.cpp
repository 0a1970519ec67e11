// CPreBalProcedure on its own, without views: the page's data parts made by the test (the soft
// keys on a plain stand-in page window, a child of the control stand-in, which records menus and
// key masks), a recording host and a recording screen in place of the page window. The step it
// stands at, the module data that leave step 0, the steps outside its ranges, what it asks of its
// host, the stages of the calibration and what they ask to show.
#include "ProcedureTestSupport.h"

#include "../ModuleAnswers.h"

#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureScreen.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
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
    // The text goes to a list of its own, so a message box does not disturb a test that compares
    // the calls exactly. The box type is not kept.
    int ShowMessage(const CString& text, UINT /*type*/) override
    {
        messages.emplace_back(text.GetString());
        return IDOK;
    }
    // Questions are answered from the test's data and leave no entry in the calls, so an empty
    // list means that the procedure asked for nothing to be done, not that it did not look at its
    // host.
    int GetCurrentTab() const override { return tab; }
    // The tab is kept as well as recorded, so a GetCurrentTab later in the same event already
    // gives the new tab.
    void SetCurrentTab(int t) override
    {
        tab = t;
        Call("SetCurrentTab", t);
    }
    // Recorded only: unlike a page, this host does not call back into the procedure, so a test
    // that needs the tab entered calls EnterTab itself.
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

    // True when a whole entry equals the text, wherever it stands in the list. The argument
    // belongs to the text: "UpdateValues" alone does not match "UpdateValues -1". Order and number
    // of calls need a comparison with the list itself.
    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    int tab = 1;
    // Stands for the kind of compensation: true for weights, false for screws. A test may change
    // it between events, since the procedure asks for it through IsWeightCompensation.
    bool weights = true;
    std::vector<std::string> calls;
    std::vector<std::string> messages;

private:
    // Both forms fix the text that the expectations spell out: the name alone, or the name, one
    // blank and the decimal number, as in "SetCurrentTab 1".
    void Call(const char* name) { calls.emplace_back(name); }
    void Call(const char* name, int value) { calls.push_back(std::string(name) + " " + std::to_string(value)); }
};

// The enumerator's value is used as the index, so the fifteen names must stand in the order of
// ProcedureView. A view added or moved there needs the same change here, or the recorded calls
// name the wrong view.
const char* ViewName(ProcedureView view)
{
    static const char* const kNames[] = {"PositionGrid1", "PositionGrid2",    "ValueGrid1",    "ValueGrid2",
                                         "AngleDisplay1", "AngleDisplay2",    "ScrewDisplay1", "ScrewDisplay2",
                                         "PlaneLabel1",   "PlaneLabel2",      "ScrewGrid",     "WeightGrid",
                                         "SetNameGrid",   "ScrewTableEditor", "ArrowCursor"};
    return kNames[static_cast<int>(view)];
}

// The screen: what the procedure asks to show, recorded in order ("Show AngleDisplay1 1",
// "Instruction <text>", "Cell PositionGrid1 1 1 <text>", "Angles 1 0 120", ...); the arrow
// cursor's place and the screw-table editor's entries are the test's data.
class RecordingScreen : public IPreBalProcedureScreen {
public:
    void Show(ProcedureView view, bool show) override { Call("Show", ViewName(view), show ? "1" : "0"); }
    void Invalidate(ProcedureView view) override { Call("Invalidate", ViewName(view)); }
    void InvalidatePage() override { Call("InvalidatePage"); }
    void HideProcedureControls(bool screwDisplaysToo) override
    {
        Call("HideProcedureControls", screwDisplaysToo ? "1" : "0");
    }
    bool TwoPlaneDisplaysFit() const override { return fit; }
    // Call takes at most two arguments after the name, so the step and the set name are joined
    // into the second one. The methods below with three or more values do the same, always with
    // single blanks between them.
    void SetTitle(const CString& title, int step, const CString& setName) override
    {
        Call("Title", title.GetString(), std::to_string(step) + " " + setName.GetString());
    }
    // The latest instruction is also kept apart from the list, so a test can compare the text now
    // standing on the screen without searching for it.
    void SetInstruction(const CString& text) override
    {
        instruction = text.GetString();
        Call("Instruction", instruction);
    }
    // An empty text still leaves the blank after the name, so a cleared warning line is recorded
    // as "Warning " and an expectation must include that blank.
    void SetWarning(const CString& text) override { Call("Warning", text.GetString()); }
    void ShowSpeeds(int currentRpm) override { Call("Speeds", std::to_string(currentRpm)); }
    void SetCalibratedRpm(int rpm) override { Call("CalibratedRpm", std::to_string(rpm)); }
    void SetCell(ProcedureView grid, int row, int column, const CString& text) override
    {
        Call("Cell", ViewName(grid), std::to_string(row) + " " + std::to_string(column) + " " + text.GetString());
    }
    void ShowMeasuredValue(int plane, const CString& magnitude, const CString& angle) override
    {
        Call("Value", std::to_string(plane), std::string(magnitude.GetString()) + " " + angle.GetString());
    }
    // The two bytes are promoted to int by to_string, so they are recorded as numbers and not as
    // characters.
    void OrientAngleDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling) override
    {
        Call("OrientAngles", std::to_string(plane), std::to_string(rotation) + " " + std::to_string(scaling));
    }
    // Reads rows 0 and 1 of the first column, one angle for each of the plane's two masses, so the
    // matrix needs at least two rows. Masses at 0 and 120 on plane 1 give "Angles 1 0 120".
    void SetAngles(int plane, const math::matrix<int>& angles) override
    {
        Call("Angles", std::to_string(plane), std::to_string(angles(0, 0)) + " " + std::to_string(angles(1, 0)));
    }
    void SetDisplayActive(int plane, bool active) override
    {
        Call("Active", std::to_string(plane), active ? "1" : "0");
    }
    void ApplyScrewSettings(const CPreBalSetData& /*data*/) override { Call("ApplyScrewSettings"); }
    void OrientScrewDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling) override
    {
        Call("OrientScrews", std::to_string(plane), std::to_string(rotation) + " " + std::to_string(scaling));
    }
    void ScaleScrewDisplay(int plane, int radius, std::uint8_t scaling) override
    {
        Call("ScaleScrews", std::to_string(plane), std::to_string(radius) + " " + std::to_string(scaling));
    }
    // Only the number of screws is recorded, taken from the rows of the angle matrix. The angles
    // and weights themselves cannot be checked through this entry.
    void SetScrews(int plane, const math::matrix<double>& angles, const math::matrix<double>& /*weights*/) override
    {
        Call("Screws", std::to_string(plane), std::to_string(angles.RowNo()));
    }
    void ClearScrews(int plane) override { Call("ClearScrews", std::to_string(plane)); }
    void SetTabs(int mode, bool calibrated) override { Call("Tabs", std::to_string(mode), calibrated ? "1" : "0"); }
    void SelectTab(int tab) override { Call("SelectTab", std::to_string(tab)); }
    // The cursor stands where the test has put it: MoveArrowCursorTo records the request but
    // leaves cursorKind and cursorRow alone, so a move by the procedure does not change these
    // answers.
    int ArrowCursorKind() const override { return cursorKind; }
    int ArrowCursorRow() const override { return cursorRow; }
    void MoveArrowCursorTo(int kind, int row) override
    {
        Call("MoveArrowCursorTo", std::to_string(kind), std::to_string(row));
    }
    void PlaceWeightCursorRows(int planes) override { Call("PlaceWeightCursorRows", std::to_string(planes)); }
    // Keeps a copy of the table, which the getters below hand back as the operator's entries. The
    // old entries are removed first, since AddTail appends. The cast is needed because
    // CStringList::AddTail takes a pointer to a non-const list, although it only copies the
    // elements.
    void OpenScrewTableEditor(const CString& name, const CStringList& weights) override
    {
        tableName = name;
        tableWeights.RemoveAll();
        tableWeights.AddTail(&const_cast<CStringList&>(weights));
        Call("OpenScrewTableEditor", name.GetString());
    }
    bool IsEditingScrewEntry() const override { return editing; }
    void CancelScrewEntry() override { Call("CancelScrewEntry"); }
    void ConfirmScrewEntry() override { Call("ConfirmScrewEntry"); }
    void AddScrewEntry() override { Call("AddScrewEntry"); }
    void MoveScrewTableCursor(int direction) override { Call("MoveScrewTableCursor", std::to_string(direction)); }
    // The name and the weights stay as they are, so they can still be read after the edit has
    // ended.
    void EndScrewTableEdit() override { Call("EndScrewTableEdit"); }
    CString ScrewTableName() const override { return tableName; }
    // The caller's list is emptied first and then holds just the editor's entries in their order.
    // GetNext returns the entry at pos and moves pos on, which becomes null after the last one; an
    // empty table gives an empty list.
    void GetScrewTableWeights(CStringList& weights) const override
    {
        weights.RemoveAll();
        for (POSITION pos = tableWeights.GetHeadPosition(); pos != nullptr;)
            weights.AddTail(tableWeights.GetNext(pos));
    }

    // Compares whole entries, like the host's Called, and says nothing about their order.
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    bool fit = true;
    int cursorKind = 0;
    int cursorRow = 0;
    bool editing = false;
    CString tableName;
    CStringList tableWeights;
    // Not cleared by ProcedureRig::At, so it can still hold the text of an earlier step when an
    // event sets no new one.
    std::string instruction;
    std::vector<std::string> calls;

private:
    void Call(const char* name) { calls.emplace_back(name); }
    void Call(const char* name, const std::string& a) { calls.push_back(std::string(name) + " " + a); }
    void Call(const char* name, const std::string& a, const std::string& b)
    {
        calls.push_back(std::string(name) + " " + a + " " + b);
    }
};

// The procedure on parts of its own: one plane (master 1) or two (slave 2), the modules' answers
// taken, the procedure past step 0 on a fresh database.
class ProcedureRig {
public:
    // The addresses are set before the answers are fed in, and the slave is answered only when it
    // has an address. The procedure is still at step 0 afterwards: each test sends
    // kEventModuleData itself when it wants the parameter step.
    explicit ProcedureRig(bool twoPlanes)
    {
        RegisterInputDialogTemplates();  // the library does it when it loads
        page.Create(nullptr, "page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 640), &control, 1);
        link.SetAddresses(1, twoPlanes ? 2 : 0);
        AnswerAll(link, CPreBalModuleLink::Plane::kMaster, 0x275000, 11);
        if (twoPlanes)
            AnswerAll(link, CPreBalModuleLink::Plane::kSlave, 0x275000, 12);
    }
    // The window is destroyed here, while all members are still alive. The check covers a window
    // that was never created or is already gone.
    ~ProcedureRig()
    {
        if (::IsWindow(page.GetSafeHwnd()))
            page.DestroyWindow();
    }
    // Not copyable, because the parts hold pointers and references to one another; a copy's
    // procedure would work on the parts of the first rig.
    ProcedureRig(const ProcedureRig&) = delete;
    ProcedureRig& operator=(const ProcedureRig&) = delete;

    // Step `step` after the events, with no host call or menu left from before.
    void At(int step)
    {
        procedure.SetStep(step);
        host.calls.clear();
        screen.calls.clear();
        control.menus.clear();
        control.keys.clear();
    }
    // The event carries no value, so the speed must be in the detection before the event is
    // handled; the other way round the procedure would decide on the previous speed.
    void Speed(int rpm)
    {
        detection.TakeSpeed(rpm);
        procedure.HandleProcedureEvent(events::kEventSpeed);
    }

    // The order of these members matters. They are constructed from top to bottom and each takes
    // those above it: the set and the soft keys need the page, the correction needs the set, and
    // the procedure needs them all. Destruction runs the other way, so nothing outlives what it
    // refers to.
    CControlStandIn control;
    CWnd page;
    RecordingHost host;
    RecordingScreen screen;
    CPreBalSet set{&page};
    CPreBalModuleLink link;
    CPreBalDetection detection;
    CPreBalCorrection correction{set};
    CPreBalSoftKeys softKeys{page};
    CPreBalProcedure procedure{host, screen, CPreBalProcedureParts{set, link, detection, correction, softKeys}};
};

class PreBalProcedureTest : public testing::Test {
protected:
    // Every test starts on a fresh database, but rigs made one after another inside a single test
    // share it.
    void SetUp() override { ResetDatabase(); }
};

TEST_F(PreBalProcedureTest, ModuleDataLeaveStepZeroForTheParametersOnce)
{
    ProcedureRig rig(false);
    EXPECT_EQ(rig.procedure.GetStep(), 0);
    EXPECT_FALSE(rig.procedure.IsConfigurationLoaded());
    // Sent before the module data to show that an operator key neither moves the step nor reaches
    // the host.
    rig.procedure.HandleProcedureEvent(events::kEventNext);
    EXPECT_EQ(rig.procedure.GetStep(), 0) << "only the modules' data leave step 0";
    EXPECT_TRUE(rig.host.calls.empty());
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    EXPECT_EQ(rig.procedure.GetStep(), 1);
    EXPECT_TRUE(rig.procedure.IsConfigurationLoaded());
    EXPECT_TRUE(rig.host.Called("UpdateControlStates"));
    EXPECT_TRUE(rig.host.Called("UpdateValues -1"));
    // Cleared so that the second module data event is judged alone: it must not load the
    // parameters again or ask the host for anything.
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
    // Each step lies just beside steps in use: 3 between the screw table (2) and the start of the
    // calibration (4), 22 after its check run (21), 99 below the re-balancing steps and 109 after
    // the last of them (108).
    for (const int step : {3, 22, 99, 109}) {
        // The entries are cleared once for each step and not for each event, so the checks below
        // cover all six events together.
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
    // The direction numbers run opposite ways for the two pairs of keys: Up passes 1 and Down 0,
    // while Inc passes 0 and Dec 1.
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
        // The whole list is compared, so a key that caused a second call would fail here too.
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
        // Starts on a tab that is neither of the two under test, so that both cases are a real
        // change.
        rig.host.tab = 2;
        // The tab events are numbered in sequence from kEventTab0, so adding the index gives the
        // event of that tab.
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
    // Called directly in the page's place. With the spindle at 1500 the procedure stays at the
    // stop request (step 4) instead of going to the neutral masses.
    rig.procedure.EnterTab();
    EXPECT_EQ(rig.procedure.GetStep(), 4);
    EXPECT_EQ(rig.screen.instruction, ::GetText("PB_STOP_SPINDLE_TEXT").GetString());

    rig.Speed(0);
    EXPECT_EQ(rig.procedure.GetStep(), 5) << "stopped: masses to neutral";
    EXPECT_TRUE(rig.host.Called("StartTab"));
    EXPECT_EQ(rig.control.menus.back(), events::kMenuNext);
}

// The stages of the calibration, each from its own step: the event, the speed and the kind of
// compensation, and the step it goes to.
TEST_F(PreBalProcedureTest, CalibrationStagesByEvent)
{
    // The spindle counts as started above 10: at step 5 a speed of 10 changes nothing and 11 leads
    // to step 6. Plane 2's stages run five steps behind plane 1's, so 9 to 10 and back matches 14
    // to 15 and back, and 11 to 12 matches 16 to 17. Starting at 10 or 15 leads to 8 or 13, where
    // the spindle has to stop again.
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
        // StoreCalibratedRPM takes the current speed, so 3000 is fed in first and the case's own
        // speed after it. The cases go no higher than 500, far from 3000, so no stage moves on by
        // itself for having reached the calibrated speed.
        rig.detection.TakeSpeed(3000);
        rig.procedure.StoreCalibratedRPM();
        rig.detection.TakeSpeed(c.rpm);
        // Comes last in the preparation, so that only the case's event acts on the step set here.
        rig.At(c.step);
        rig.procedure.HandleProcedureEvent(c.event);
        EXPECT_EQ(rig.procedure.GetStep(), c.next);
    }
}

TEST_F(PreBalProcedureTest, TheMassesMovedAtStep10AreTakenAsPlane1sTestMasses)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    // Fixed here so that the expected angles do not depend on the direction a new set starts with.
    rig.set.Data().m_ScalingDir1.SetValue(0);
    rig.At(9);
    rig.procedure.HandleProcedureEvent(events::kEventExtras);
    ASSERT_EQ(rig.procedure.GetStep(), 10);
    // From the neutral 0 and 0: four moves apart, then both up once.
    for (int i = 0; i < 4; ++i)
        rig.procedure.HandleProcedureEvent(events::kEventMoveApart);
    // The expected angles follow from ten degrees a move: four moves apart bring the masses to 40
    // and 320, and moving both up once gives 50 and 330.
    rig.procedure.HandleProcedureEvent(events::kEventMoveBothUp);
    EXPECT_TRUE(rig.screen.Called("Angles 1 50 330"));
    // The grid's cells for the two masses are rows 1 and 2 of column 1, while the angle matrix
    // counts them from 0.
    EXPECT_TRUE(rig.screen.Called("Cell PositionGrid1 1 1 50"));
    EXPECT_TRUE(rig.screen.Called("Cell PositionGrid1 2 1 330"));
    // The moves above have already recorded the same angles. Without clearing, the last check on
    // the screen would pass even if saving showed nothing.
    rig.screen.calls.clear();
    rig.procedure.HandleProcedureEvent(events::kEventSave);
    EXPECT_EQ(rig.procedure.GetStep(), 9);
    // The saved angles have taken the place of the usual test positions 0 and 120, and step 9 now
    // shows them.
    EXPECT_EQ(rig.correction.MassAngles()(0, 0), 50);
    EXPECT_EQ(rig.correction.MassAngles()(1, 0), 330);
    EXPECT_TRUE(rig.screen.Called("Angles 1 50 330")) << "the moved masses shown as the test positions";
    EXPECT_EQ(rig.control.menus.back(), events::kMenuExtras);
}

// What a stage asks to show: the instruction and some of the views, cells and angles of the
// screen it goes to, from the step, the event, the speed and the kind of compensation.
TEST_F(PreBalProcedureTest, TheStagesTellTheirScreenWhatToShow)
{
    // The weights' neutral positions are 0 and 180, where two equal masses cancel out. The test
    // positions are 0 and 120, where two unit masses add up to a vector of length 1 at 60 degrees,
    // which gives the test run something to measure.
    const struct {
        int step;
        int event;
        int rpm;
        bool weights;
        // Null means that the instruction is not checked for this case.
        const char* instruction;
        // A selection of the expected entries, not the full list: further calls and another order
        // do not fail the test.
        std::vector<std::string> shown;
    } cases[] = {
        {4,
         events::kEventSpeed,
         0,
         true,
         "PB_MOVE_TO_NEUTRAL_TEXT",
         {"Angles 1 0 180", "Cell PositionGrid1 1 1 0", "Cell PositionGrid1 2 1 180", "Show AngleDisplay1 1",
          "CalibratedRpm -1", "Warning "}},
        {4,
         events::kEventSpeed,
         0,
         false,
         "PB_SCREWS_TO_NEUTRAL_TEXT",
         {"ApplyScrewSettings", "ClearScrews 1", "Show ScrewDisplay1 1", "Show PositionGrid1 1"}},
        {5, events::kEventNext, 0, true, "PB_RUN_AT_DESIRED_RPM_TEXT", {"HideProcedureControls 1", "InvalidatePage"}},
        {6,
         events::kEventSave,
         500,
         true,
         "PB_GOON_BY_STORE_KEY_TEXT",
         {"CalibratedRpm 500", "Show ValueGrid1 1", "Show AngleDisplay1 0", "Speeds 500"}},
        {8,
         events::kEventSpeed,
         0,
         true,
         "PB_MOVE_TO_GIVEN_POSITION_TEXT",
         {"Angles 1 0 120", "Cell PositionGrid1 1 1 0", "Cell PositionGrid1 2 1 120", "Show AngleDisplay1 1",
          "Show ScrewDisplay1 0", "Show ArrowCursor 0"}},
        {18,
         events::kEventSpeed,
         0,
         false,
         nullptr,
         {"ApplyScrewSettings", "Show AngleDisplay1 0", "Show ScrewDisplay1 1", "Show PositionGrid1 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " event " << c.event << " weights " << c.weights);
        ProcedureRig rig(false);
        rig.procedure.HandleProcedureEvent(events::kEventModuleData);
        rig.host.weights = c.weights;
        // No calibrated speed has been stored in this rig, which is why the first case expects
        // "CalibratedRpm -1". The save at step 6 then takes the 500 given here.
        rig.detection.TakeSpeed(c.rpm);
        rig.At(c.step);
        rig.procedure.HandleProcedureEvent(c.event);
        if (c.instruction != nullptr) {
            EXPECT_EQ(rig.screen.instruction, ::GetText(c.instruction).GetString());
        }
        for (const std::string& call : c.shown)
            EXPECT_TRUE(rig.screen.Called(call)) << call;
    }
}

TEST_F(PreBalProcedureTest, MeasuredVectorsAreShownInTheValueGrids)
{
    for (const bool twoPlanes : {false, true}) {
        SCOPED_TRACE(twoPlanes);
        ProcedureRig rig(twoPlanes);
        rig.procedure.HandleProcedureEvent(events::kEventModuleData);
        // Chosen to tell cutting off from rounding: 12.9 at 359.7 degrees must be shown as 12 and
        // 359, where rounding would give 13 and 360.
        const double angle = 359.7 * std::numbers::pi / 180.0;
        rig.detection.TakeMean(true, 12.9 * std::cos(angle), 12.9 * std::sin(angle));
        // A vector straight down, whose angle of -90 degrees is shown as 270. It is fed in with
        // one plane too, where no value for plane 2 may appear.
        rig.detection.TakeMean(false, 0.0, -3.0);
        rig.At(7);
        rig.procedure.HandleProcedureEvent(events::kEventVector);
        std::vector<std::string> expected{"Value 1 12 um/s 359 \xC2\xB0"};
        if (twoPlanes)
            expected.emplace_back("Value 2 3 um/s 270 \xC2\xB0");
        // Compared as a whole: a measured vector at step 7 shows the values and nothing else, and
        // the step stays.
        EXPECT_EQ(rig.screen.calls, expected);
        EXPECT_EQ(rig.procedure.GetStep(), 7);
    }
}

// Re-balancing with one plane and weights: Inc and Dec step the mass the arrow cursor stands at
// (the correction grid, kind 5) by one degree; elsewhere they do nothing.
TEST_F(PreBalProcedureTest, IncAndDecStepTheMassAtTheArrowCursor)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    rig.set.Data().m_ScalingDir1.SetValue(0);
    math::matrix<int> stored(2, 1);
    stored(0, 0) = 10;
    stored(1, 0) = 200;
    rig.set.SetWeightPositions(stored);
    // The row counts the masses from 0. From 10 and 200, Inc on row 0 gives 11 and 200, and Dec on
    // row 1 gives 10 and 199. A null text stands for a cursor outside the correction grid, where
    // the screen must get no call at all.
    const struct {
        int kind;
        int row;
        int event;
        const char* shown;
    } cases[] = {{5, 0, events::kEventIncPressed, "Angles 1 11 200"},
                 {5, 1, events::kEventDecPressed, "Angles 1 10 199"},
                 {3, 0, events::kEventIncPressed, nullptr}};
    for (const auto& c : cases) {
        rig.At(101);
        // Puts both masses back to 10 and 200, so that a case does not build on the step made by
        // the one before it.
        rig.set.SetWeightPositions(stored);
        rig.screen.cursorKind = c.kind;
        rig.screen.cursorRow = c.row;
        rig.procedure.HandleProcedureEvent(c.event);
        if (c.shown == nullptr) {
            EXPECT_TRUE(rig.screen.calls.empty()) << c.kind;
        } else {
            EXPECT_TRUE(rig.screen.Called(c.shown)) << c.shown;
        }
        EXPECT_EQ(rig.procedure.GetStep(), 101);
    }
}

TEST_F(PreBalProcedureTest, AnEmptyScrewTableIsNotStoredAndTheHostSaysSo)
{
    ProcedureRig rig(false);
    rig.procedure.HandleProcedureEvent(events::kEventModuleData);
    rig.procedure.HandleProcedureEvent(events::kEventEditScrewTable);
    ASSERT_EQ(rig.procedure.GetStep(), 2);
    // Emptied only after the editor has been entered, because OpenScrewTableEditor fills this list
    // with the table it is given.
    rig.screen.tableWeights.RemoveAll();
    rig.procedure.HandleProcedureEvent(events::kEventSave);
    // Comparing the whole list also shows that the operator is told just once.
    EXPECT_EQ(rig.host.messages, std::vector<std::string>{::GetText("PB_NO_SCREW_ENTRIES_TEXT").GetString()});
    EXPECT_EQ(rig.procedure.GetStep(), 1) << "back to the parameters";
}

}  // namespace

}  // namespace prebalproceduretests
