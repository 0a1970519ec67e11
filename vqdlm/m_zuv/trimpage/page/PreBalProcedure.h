// CPreBalProcedure: the calibration and re-balancing procedure of the balancer pre-balancing page,
// a state machine over the page's data. It keeps the step the procedure stands at and what its
// screens have shown (the masses' angles, the calibrated speed), takes the procedure's events
// (soft keys, tabs, module data, speed and averaged vectors), moves from step to step and tells
// its screen what each step shows: instructions, measured values, the test and correction
// positions of masses and screws; it sends the soft-key menus and key masks and writes its
// results into the data set.
//
// Steps: 0 waiting for the modules, 1 parameters, 2 screw-table editor (parameter tab); 4 to 21
// calibration; 100 to 108 re-balancing.
//
// It works on the page's parts, which the page owns and hands it at construction (data set,
// module link, detection, correction, soft keys); it uses no window. What the page shows it
// tells its screen (IPreBalProcedureScreen, ProcedureScreen.h); what is the page's own it asks of
// its host (IPreBalProcedureHost, the page window): the current tab, the grids' values and
// states, the arrow cursor's moves, the set-name dialog, the warning line, message boxes.
//
// Files: PreBalProcedure.cpp (event dispatch, tab events and each tab's first step, steps 0-2),
// CalibrationSteps.cpp (steps 4-21, the test-run checks), RebalancingSteps.cpp (steps 100-108),
// CorrectionPositions.cpp (memo, test and correction positions), ProcedureScreens.cpp (screens).
//
// Thread: the page window's (the host's user-interface thread). Owned by CPreBalWindow; it
// holds references to its host, its screen and the parts, which outlive it.
#pragma once

#include "platform/core/CString.h"
#include "platform/matrix/Matrix.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureScreen.h"

#include <cstdint>

namespace Trimpage {

class CPreBalCorrection;
class CPreBalDetection;
class CPreBalModuleLink;
class CPreBalSet;
class CPreBalSoftKeys;
class IPreBalProcedureHost;

// The page's parts the procedure works on (owned by the window).
struct CPreBalProcedureParts {
    CPreBalSet& set;
    CPreBalModuleLink& link;
    CPreBalDetection& detection;
    CPreBalCorrection& correction;
    CPreBalSoftKeys& softKeys;
};

class CPreBalProcedure {
public:
    CPreBalProcedure(IPreBalProcedureHost& host, IPreBalProcedureScreen& screen, const CPreBalProcedureParts& parts);
    CPreBalProcedure(const CPreBalProcedure&) = delete;
    CPreBalProcedure& operator=(const CPreBalProcedure&) = delete;

    // The step the procedure stands at.
    int GetStep() const { return m_nStep; }
    // Puts the procedure at `step` without entering it (a test's or benchmark's starting point).
    void SetStep(int step) { m_nStep = step; }
    // True once the modules' data were complete and the configuration was opened (step 0 left).
    bool IsConfigurationLoaded() const { return m_bConfigurationLoaded; }

    // One event of the procedure (PreBalProcedure::kEvent…), dispatched by tab and step.
    void HandleProcedureEvent(int event);
    // The tab's first step (the procedure's part of the window's tab start).
    void EnterTab();

    // Screens.
    void SetupStopSpindle(int n);
    void SetupRunAtDesiredRPM(int n);
    void SetupRunAtSelectedRPM(int n);
    void SetupMoveWeightsToNeutral();
    void SetupScrewsToNeutral();
    void SetupMeasureUnbalance(int n);
    void SetupAdjustWeights();
    void StoreCalibratedRPM();
    void ShowUnbalanceValues();
    void ClearWarnings();
    void ShowPlane1Positions(const math::matrix<int>& angles);
    void ShowPlane2Positions(const math::matrix<int>& angles);
    void SetPlane1PositionTexts(const CString& text1, const CString& text2);
    void SetPlane2PositionAngles(const CString& text1, const CString& text2);
    // Title band of run n: the run title, the shown step and the set name.
    void SetRunTitle(int n);
    // The 551-pixel rule of the two-plane displays.
    bool TwoPlaneDisplaysFit() const;

    // Measured values and correction positions.
    void MemoUnbalanceValues(int n);
    void TwoPlaneSaveRValue();
    void TwoPlaneSaveKRValue(int n);
    void TwoPlaneCalculateTransformationMatrixFromDrawAngles(int a1, int a2, int b1, int b2);
    void SetTwoPlaneCurrentAngles(int a1, int a2, int b1, int b2);
    int TwoPlaneCalculateWeights();
    void SetupMoveWeightsToIndicatedPosition(int n);
    void SetupMoveScrewsToIndicatedPosition(int n);
    // What both kinds of correction show at step n: the calibrated speed (step 4), the titles, and
    // the displays of the kind (screws or weight angles) in place of the other kind's.
    void ShowCorrectionDisplays(int n, bool screws);
    void ShowScrewPositions(int plane, int n, const math::matrix<double>& angles, const math::matrix<double>& weights);
    void MoveWeights(int event, int plane);
    void ShowScrewCorrection();
    void ShowCompensationGrid();
    void HideProcedureControls(bool screwDisplaysToo);

    // True when the data set is a two-plane set.
    bool IsTwoPlaneSet() const;

private:
    // Steps of the procedure.
    void HandleTabEvent(int event);
    void HandleParameterStep(int event);          // steps 0, 1
    void HandleScrewEditorStep(int event);        // step 2
    void HandleCalibrationStep(int event);        // steps 4 to 21, by stage:
    void HandleStopBeforeCalibration(int event);  // 4: the spindle stops
    void HandleNeutralPositions(int event);       // 5: masses or screws to neutral, spindle started
    void HandleCalibrationSpeed(int event);       // 6: the calibration speed stored
    void HandleInitialRun(int event);             // 7: the run without test masses measured
    void HandleStopForTestMasses(int event);      // 8, 13: the spindle stops for the test masses
    void HandleTestMasses(int event);             // 9, 14: test masses placed, spindle started
    void HandleMovingTestMasses(int event);       // 10, 15: the masses moved by the operator
    void HandleTestRunSpeed(int event);           // 11, 16: up to the calibrated speed
    void HandleTestRun(int event);                // 12, 17: the test run measured and checked
    void HandleStopForCorrection(int event);      // 18: the spindle stops for the correction
    void HandleCheckRunSpeed(int event);          // 19, 20: correction placed, up to speed
    void HandleCheckRun(int event);               // 21: the check run, then parameters or re-balancing
    // The angles of plane 1's masses as the operator moved them at step 10.
    void TakeFirstTestMassAngles(bool twoPlanes);
    bool IsSpindleStopped() const;
    void HandleRebalancingStep(int event);  // steps 100 to 108
    void CheckSinglePlaneTestRun();
    void CheckTwoPlaneTestRun();
    // "<key> (" and the planes whose test run did not change their vector, then ")".
    CString PlanesNotChangedText(const char* key, bool spaceBeforeNumber) const;
    bool IsSpeedInTolerance() const;

    void OpenConfiguration();
    void ReturnToParameterTab();
    void EndScrewTableEdit();
    void FillScrewTableEditor(const CString& name);
    void LeaveScrewTableEditor();
    void ShowCorrectionScreen(int n);
    int FirstTestRun() const;
    void SetDisplaysActive(bool active);
    void PassTestAnglesAgain();
    void StartMeasuring(int step, int n, int menu);
    void ShowCheckRunValues();
    void AbandonCalibration();
    void EnterRebalancingCorrection(int n);
    void ContinueRebalancing(int correctionRun, int stopRun);
    void TakeTwoPlaneMassAngles();
    void StoreRebalancedUA();
    void StepMassByOneDegree(int event);
    void CheckWeightsAgain();
    void SearchScrews(int plane, const math::matrix<double>& ua, math::matrix<double>& angles,
                      math::matrix<double>& weights);
    void ShowProcedurePositionGrids();
    void ShowSpeedGroups();
    void FinishNeutralScreen(const char* instruction);
    void ResetSampleRings();
    void ShowPositions(ProcedureView grid, const math::matrix<int>& angles);
    // The masses' angles of plane 1 or 2 shown and kept as the display's.
    void ShowAngles(int plane, const math::matrix<int>& angles);
    const math::matrix<int>& ShownAngles(int plane) const;
    void ShowCalibratedRpm(int rpm);

    IPreBalProcedureHost& m_Host;
    IPreBalProcedureScreen& m_Screen;
    CPreBalSet& m_Set;
    CPreBalModuleLink& m_Link;
    CPreBalDetection& m_Detection;
    CPreBalCorrection& m_Correction;
    CPreBalSoftKeys& m_SoftKeys;
    int m_nStep = 0;
    bool m_bConfigurationLoaded = false;
    // What the screens have shown: the angle displays' masses (2 x 1 each) and the calibrated
    // speed (-1 none), which the steps go on from.
    math::matrix<int> m_ShownAngles[2] = {math::matrix<int>(2, 1), math::matrix<int>(2, 1)};
    int m_nCalibratedRpm = -1;
};

}  // namespace Trimpage
