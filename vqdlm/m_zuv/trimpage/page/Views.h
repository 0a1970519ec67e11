// CPreBalViews: the views of the pre-balancing page: its child windows (the tab control and, on
// it, the grids of the parameter tab, the position and value grids, the angle and screw displays,
// the plane labels and the groups of the procedure tabs, the screw-table editor), the arrow
// cursor beside them, and the two fonts they use. It makes them, places them for the shown tab
// and step, and says which grid an arrow-cursor kind stands for. What the views show (texts,
// values, angles) is written by the page window's operations and by its procedure's screen
// (CPreBalScreen, Screen.h); a const holder gets them only as const.
//
// Thread: the host's user-interface thread. Owned by CPreBalWindow, made with it (children
// without windows); Create makes the windows as children of the page, and they go with the
// page's window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Static.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/trimpage/displays/AngleDisplay.h"
#include "vqdlm/m_zuv/trimpage/displays/Groups.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/displays/ScrewDisplay.h"
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalTabCtrl.h"

#include <memory>

namespace Trimpage {

class CPreBalViews {
public:
    CPreBalViews();
    ~CPreBalViews();
    CPreBalViews(const CPreBalViews&) = delete;
    CPreBalViews& operator=(const CPreBalViews&) = delete;

    // The windows: the tab control over the page's client area, the other views on it (small
    // until the first layout; displays and the screw-table editor hidden), the arrow cursor on
    // the page. Grid lines in `shadow`, fixed cells in `grey`.
    void Create(CWnd& page, COLORREF shadow, COLORREF grey);

    // The parameter tab in the tab control's client area of `width` x `height` pixels: its grids
    // shown and placed (`screws`: the screw grid, else the weight grid), the procedure's views
    // hidden, the arrow cursor's rows. `twoPlaneSet` is the data set's mode, `twoModules` whether
    // the page has a slave (the rows of the screw grid's cursor).
    void LayoutParameterTab(const CWnd& page, int width, int height, bool twoPlaneSet, bool screws, bool twoModules);
    // The calibration and re-balancing tabs: the views of procedure step `step` shown and placed.
    void LayoutProcedureTab(const CWnd& page, int width, int height, bool twoPlaneSet, bool screws, int step);
    // The arrow cursor's kind-3 rows at the middles of the screw grid's rows 1 to 4 (with a
    // slave 1 to 6), in the page's coordinates.
    void PlaceArrowCursor(const CWnd& page, bool twoModules);
    // The grid of an arrow-cursor kind (0 machine, 1 data set, 2 parameters, 3 compensation: the
    // weight grid with `weights`, else the screw grid, 4 set name); null for other kinds.
    CGridCtrl* GetGridByKind(int kind, bool weights) const;
    // Plane labels, angle displays, position and value grids hidden, and the screw displays too.
    void HideProcedureControls(bool screwDisplaysToo);
    // The screw displays take the set's screws, holes, radii and scale directions, and the first
    // plane its direction of rotation (the second plane's depends on the screen).
    void ApplyScrewSettings(const CPreBalSetData& data);
    // Whether the two planes' displays fit under the grids (the 551-pixel rule).
    bool TwoPlaneDisplaysFit() const;

    // The child windows (made at construction, their windows by Create); the page window fills
    // them, its owner and tests look at them.
    CCockpitGrid& DataSetGrid() { return *m_pSetGrid; }
    const CCockpitGrid& DataSetGrid() const { return *m_pSetGrid; }
    CCockpitGrid& SetNameGrid() { return *m_pSetNameGrid; }
    const CCockpitGrid& SetNameGrid() const { return *m_pSetNameGrid; }
    CCockpitGrid& MachineGrid() { return *m_pMachineGrid; }
    const CCockpitGrid& MachineGrid() const { return *m_pMachineGrid; }
    CCockpitGrid& ParamGrid() { return *m_pParamGrid; }
    const CCockpitGrid& ParamGrid() const { return *m_pParamGrid; }
    CScrewCockpitGrid& ScrewGrid() { return *m_pScrewGrid; }
    const CScrewCockpitGrid& ScrewGrid() const { return *m_pScrewGrid; }
    CCockpitGrid& WeightGrid() { return *m_pWeightGrid; }
    const CCockpitGrid& WeightGrid() const { return *m_pWeightGrid; }
    CPreBalTabCtrl& TabCtrl() { return *m_pTabCtrl; }
    const CPreBalTabCtrl& TabCtrl() const { return *m_pTabCtrl; }
    CDisplayOnlyGridCtrl& PositionGrid1() { return *m_pPositionGrid1; }
    const CDisplayOnlyGridCtrl& PositionGrid1() const { return *m_pPositionGrid1; }
    CDisplayOnlyGridCtrl& PositionGrid2() { return *m_pPositionGrid2; }
    const CDisplayOnlyGridCtrl& PositionGrid2() const { return *m_pPositionGrid2; }
    CDisplayOnlyGridCtrl& ValueGrid1() { return *m_pValueGrid1; }
    const CDisplayOnlyGridCtrl& ValueGrid1() const { return *m_pValueGrid1; }
    CDisplayOnlyGridCtrl& ValueGrid2() { return *m_pValueGrid2; }
    const CDisplayOnlyGridCtrl& ValueGrid2() const { return *m_pValueGrid2; }
    CAngleDisplay& AngleDisplay1() { return *m_pAngleDisplay1; }
    const CAngleDisplay& AngleDisplay1() const { return *m_pAngleDisplay1; }
    CAngleDisplay& AngleDisplay2() { return *m_pAngleDisplay2; }
    const CAngleDisplay& AngleDisplay2() const { return *m_pAngleDisplay2; }
    CScrewDisplay& ScrewDisplay1() { return *m_pScrewDisplay1; }
    const CScrewDisplay& ScrewDisplay1() const { return *m_pScrewDisplay1; }
    CScrewDisplay& ScrewDisplay2() { return *m_pScrewDisplay2; }
    const CScrewDisplay& ScrewDisplay2() const { return *m_pScrewDisplay2; }
    CTitleGroup& TitleGroup() { return *m_pTitleGroup; }
    const CTitleGroup& TitleGroup() const { return *m_pTitleGroup; }
    COrderGroup& OrderGroup() { return *m_pOrderGroup; }
    const COrderGroup& OrderGroup() const { return *m_pOrderGroup; }
    CWarnGroup& WarnGroup() { return *m_pWarnGroup; }
    const CWarnGroup& WarnGroup() const { return *m_pWarnGroup; }
    CRPMGroup& CalibratedRPMGroup() { return *m_pCalibratedRPMGroup; }
    const CRPMGroup& CalibratedRPMGroup() const { return *m_pCalibratedRPMGroup; }
    CRPMGroup& CurrentRPMGroup() { return *m_pCurrentRPMGroup; }
    const CRPMGroup& CurrentRPMGroup() const { return *m_pCurrentRPMGroup; }
    CStatic& PlaneLabel1() { return *m_pPlaneLabel1; }
    const CStatic& PlaneLabel1() const { return *m_pPlaneLabel1; }
    CStatic& PlaneLabel2() { return *m_pPlaneLabel2; }
    const CStatic& PlaneLabel2() const { return *m_pPlaneLabel2; }
    CScrewTableAdmin& ScrewTableAdmin() { return *m_pScrewTableAdmin; }
    const CScrewTableAdmin& ScrewTableAdmin() const { return *m_pScrewTableAdmin; }
    CArrowCursor& ArrowCursor() { return *m_pArrowCursor; }
    const CArrowCursor& ArrowCursor() const { return *m_pArrowCursor; }

private:
    std::unique_ptr<CCockpitGrid> m_pSetGrid;
    std::unique_ptr<CCockpitGrid> m_pSetNameGrid;
    std::unique_ptr<CCockpitGrid> m_pMachineGrid;
    std::unique_ptr<CCockpitGrid> m_pParamGrid;
    std::unique_ptr<CScrewCockpitGrid> m_pScrewGrid;
    std::unique_ptr<CCockpitGrid> m_pWeightGrid;
    std::unique_ptr<CPreBalTabCtrl> m_pTabCtrl;
    std::unique_ptr<CDisplayOnlyGridCtrl> m_pPositionGrid1;
    std::unique_ptr<CDisplayOnlyGridCtrl> m_pPositionGrid2;
    std::unique_ptr<CDisplayOnlyGridCtrl> m_pValueGrid1;
    std::unique_ptr<CDisplayOnlyGridCtrl> m_pValueGrid2;
    std::unique_ptr<CAngleDisplay> m_pAngleDisplay1;
    std::unique_ptr<CAngleDisplay> m_pAngleDisplay2;
    std::unique_ptr<CScrewDisplay> m_pScrewDisplay1;
    std::unique_ptr<CScrewDisplay> m_pScrewDisplay2;
    std::unique_ptr<CTitleGroup> m_pTitleGroup;
    std::unique_ptr<COrderGroup> m_pOrderGroup;
    std::unique_ptr<CWarnGroup> m_pWarnGroup;
    std::unique_ptr<CRPMGroup> m_pCalibratedRPMGroup;
    std::unique_ptr<CRPMGroup> m_pCurrentRPMGroup;
    std::unique_ptr<CStatic> m_pPlaneLabel1;
    std::unique_ptr<CStatic> m_pPlaneLabel2;
    std::unique_ptr<CScrewTableAdmin> m_pScrewTableAdmin;
    std::unique_ptr<CArrowCursor> m_pArrowCursor;
    CFont m_SmallFont;  // Arial, height 18, weight 600: the position and value grids
    CFont m_LargeFont;  // Arial, height 30, weight 500: the plane labels
};

}  // namespace Trimpage
