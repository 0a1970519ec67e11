// CPreBalViews: making the page's child windows and placing them for the parameter tab and for
// the steps of the calibration and re-balancing tabs.
#include "vqdlm/m_zuv/trimpage/page/Views.h"

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/page/internal/ShowWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"
#include "vqdll/lexicon/Lexicon.h"

namespace Trimpage {

namespace {

constexpr UINT kViewsGridId = 100;
constexpr UINT kViewsDisplayId = 100;
constexpr UINT kViewsPlaneLabelId = 0xFFFF;

// One grid of the parameter tab as Create makes it.
struct ViewsGridRow {
    // A pointer to the accessor, not to a grid, since the table exists once for every CPreBalViews
    // and is joined to an object only in Create.
    CCockpitGrid& (CPreBalViews::*grid)();
    UINT spinId;
    int columns;
    int rows;
    int fixedRows;
    int fixedColumns;
    int spins;
};

// The figures stand in the order spin id, columns, rows, fixed rows, fixed columns, spins: 1157,
// 4, 8, 1, 1, 11 is four columns by eight rows with one header row and one header column. The row
// counts are starting values; LayoutParameterTab sets those of the data set, parameter and weight
// grids again by the number of planes.
const ViewsGridRow kViewsGrids[] = {
    {&CPreBalViews::MachineGrid, 1363, 2, 1, 0, 1, 1}, {&CPreBalViews::DataSetGrid, 1158, 3, 4, 0, 1, 5},
    {&CPreBalViews::ParamGrid, 1157, 4, 8, 1, 1, 11},  {&CPreBalViews::WeightGrid, 1157, 4, 2, 1, 1, 2},
    {&CPreBalViews::SetNameGrid, 1365, 3, 1, 0, 1, 1},
};

void ViewsShapeGrid(CGridCtrl& grid, int columns, int rows, int fixedRows, int fixedColumns, COLORREF shadow,
                    COLORREF grey)
{
    grid.SetColumnCount(columns);
    grid.SetRowCount(rows);
    grid.SetFixedRowCount(fixedRows);
    grid.SetFixedColumnCount(fixedColumns);
    grid.SetGridLineColor(shadow);
    grid.SetFixedBkColor(grey);
}

void ViewsMakeFont(CFont& font, int height, int weight)
{
    // Lets go of a font the object may hold from an earlier call, so that no font handle is lost
    // when CreateFont puts a new one in. A positive height asks for the height of the character
    // cell.
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

void ViewsMoveTo(CWnd& wnd, const RECT& r)
{
    if (wnd.GetSafeHwnd())
        wnd.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

CRect ViewsClientOf(const CWnd& wnd)
{
    CRect r;
    wnd.GetClientRect(&r);
    return r;
}

// The window rectangle of a child of the tab control, in the page's client coordinates.
CRect ViewsInPage(const CWnd& child, const CWnd& page)
{
    // The grids are children of the tab control while the arrow cursor is a child of the page, so
    // their places go by way of screen coordinates into the page's.
    CRect r;
    child.GetWindowRect(&r);
    page.ScreenToClient(&r);
    return r;
}

bool ViewsIsMeasuringStep(int step)
{
    return step == 7 || step == 12 || step == 21 || step == 104 || step == 108;
}

bool ViewsIsPositionStep(int step)
{
    // In these steps LayoutProcedureTab shows the position grid of plane 1, with angle displays
    // for weights or screw displays for screws. A step that is in neither this list nor the
    // measuring one hides the position and value grids.
    return step == 5 || step == 9 || step == 10 || step == 14 || step == 19 || step == 102 || step == 106 ||
           step == 101;
}

}  // namespace

// Makes only the C++ objects; their windows come with Create. Until then the objects exist without
// a window handle, which is why the layout code tests GetSafeHwnd. The numbers 1 and 2 handed to
// the displays are the planes.
CPreBalViews::CPreBalViews()
    : m_pSetGrid(std::make_unique<CCockpitGrid>()), m_pSetNameGrid(std::make_unique<CCockpitGrid>()),
      m_pMachineGrid(std::make_unique<CCockpitGrid>()), m_pParamGrid(std::make_unique<CCockpitGrid>()),
      m_pScrewGrid(std::make_unique<CScrewCockpitGrid>()), m_pWeightGrid(std::make_unique<CCockpitGrid>()),
      m_pTabCtrl(std::make_unique<CPreBalTabCtrl>()), m_pPositionGrid1(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pPositionGrid2(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pValueGrid1(std::make_unique<CDisplayOnlyGridCtrl>()), m_pValueGrid2(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pAngleDisplay1(std::make_unique<CAngleDisplay>(1)), m_pAngleDisplay2(std::make_unique<CAngleDisplay>(2)),
      m_pScrewDisplay1(std::make_unique<CScrewDisplay>(1)), m_pScrewDisplay2(std::make_unique<CScrewDisplay>(2)),
      m_pTitleGroup(std::make_unique<CTitleGroup>()), m_pOrderGroup(std::make_unique<COrderGroup>()),
      m_pWarnGroup(std::make_unique<CWarnGroup>()), m_pCalibratedRPMGroup(std::make_unique<CRPMGroup>()),
      m_pCurrentRPMGroup(std::make_unique<CRPMGroup>()), m_pPlaneLabel1(std::make_unique<CStatic>()),
      m_pPlaneLabel2(std::make_unique<CStatic>()), m_pScrewTableAdmin(std::make_unique<CScrewTableAdmin>()),
      m_pArrowCursor(std::make_unique<CArrowCursor>())
{
}

CPreBalViews::~CPreBalViews() = default;

// The tab control has to be made first, as it is the parent of nearly all the other windows. Most
// of them start with a provisional rectangle of 10 by 10; the layout methods give them their real
// places.
void CPreBalViews::Create(CWnd& page, COLORREF shadow, COLORREF grey)
{
    CRect client;
    page.GetClientRect(&client);
    m_pTabCtrl->Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, client, &page, trimpage::kTabCtrlId);
    CWnd* tabs = m_pTabCtrl.get();

    const CRect small(0, 0, 10, 10);
    const CString plane = ::GetText("PB_PLANE_TEXT");
    m_pPlaneLabel1->Create(plane + " 1", WS_CHILD, small, tabs, kViewsPlaneLabelId);
    m_pPlaneLabel2->Create(plane + " 2", WS_CHILD, small, tabs, kViewsPlaneLabelId);

    for (const ViewsGridRow& row : kViewsGrids) {
        CCockpitGrid& grid = (this->*row.grid)();
        grid.Create(small, tabs, row.spinId, row.spins);
        ViewsShapeGrid(grid, row.columns, row.rows, row.fixedRows, row.fixedColumns, shadow, grey);
    }
    // Made outside the table, whose accessors return a CCockpitGrid reference. Its five rows,
    // header included, serve one plane; LayoutParameterTab makes them seven for two.
    m_pScrewGrid->Create(small, tabs, 1157, 6);
    ViewsShapeGrid(*m_pScrewGrid, 4, 5, 1, 1, shadow, grey);
    m_pMachineGrid->ShowScrollBar(SB_BOTH, FALSE);

    // Both fonts are members because SetFont does not take a font over: a control goes on using
    // the handle, so the font has to last as long as the control.
    ViewsMakeFont(m_LargeFont, 30, 500);
    ViewsMakeFont(m_SmallFont, 18, 600);
    for (CDisplayOnlyGridCtrl* grid :
         {m_pPositionGrid1.get(), m_pPositionGrid2.get(), m_pValueGrid1.get(), m_pValueGrid2.get()}) {
        grid->Create(small, tabs, kViewsGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, kViewsGridId, 0);
        ViewsShapeGrid(*grid, 2, 3, 1, 1, shadow, grey);
        grid->SetFont(&m_SmallFont);
    }

    m_pAngleDisplay1->Create(small, tabs, kViewsDisplayId);
    m_pAngleDisplay2->Create(small, tabs, kViewsDisplayId);
    m_pScrewDisplay1->Create(small, tabs, kViewsDisplayId);
    m_pScrewDisplay2->Create(small, tabs, kViewsDisplayId);
    for (CWnd* display : {static_cast<CWnd*>(m_pAngleDisplay1.get()), static_cast<CWnd*>(m_pAngleDisplay2.get()),
                          static_cast<CWnd*>(m_pScrewDisplay1.get()), static_cast<CWnd*>(m_pScrewDisplay2.get())})
        display->ShowWindow(SW_HIDE);
    m_pTitleGroup->Create("", small, tabs, trimpage::kTitleGroupId);
    m_pOrderGroup->Create(small, tabs);
    m_pWarnGroup->Create(small, tabs);
    m_pCalibratedRPMGroup->Create(small, tabs);
    m_pCurrentRPMGroup->Create(small, tabs);
    // A child of the page, not of the tab control, so the positions it is given must be in the
    // page's client coordinates.
    m_pArrowCursor->Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(0, 0, 32, 32), &page, trimpage::kArrowCursorId);
    m_pScrewTableAdmin->Create(tabs);
    m_pScrewTableAdmin->SetPageWindow(&page);
    m_pScrewTableAdmin->ShowWindow(SW_HIDE);

    m_pPlaneLabel1->SetFont(&m_LargeFont);
    m_pPlaneLabel2->SetFont(&m_LargeFont);
}

// Kinds 0 to 4 are the columns of the arrow cursor on the parameter tab. Kind 3 stands for two
// grids, of which `weights` picks one. Any other kind gives null, including kind 5, which the
// cursor uses for the masses on the other tabs, so a caller has to be ready for null.
CGridCtrl* CPreBalViews::GetGridByKind(int kind, bool weights) const
{
    switch (kind) {
    case 0:
        return m_pMachineGrid.get();
    case 1:
        return m_pSetGrid.get();
    case 2:
        return m_pParamGrid.get();
    case 3:
        return weights ? static_cast<CGridCtrl*>(m_pWeightGrid.get()) : m_pScrewGrid.get();
    case 4:
        return m_pSetNameGrid.get();
    default:
        return nullptr;
    }
}

// Gives the cursor its places in column 3 while the screw grid is in use: 6 rows or 4, which
// agrees with the last rows 5 and 3 in MoveArrowCursor.
void CPreBalViews::PlaceArrowCursor(const CWnd& page, bool twoModules)
{
    const int rows = twoModules ? 6 : 4;
    CRect frame;
    m_pScrewGrid->GetWindowRect(&frame);
    page.ScreenToClient(&frame);
    int y[8] = {};
    // Adding one to r passes over the header row. With the grid's top at 300 in the page and the
    // middle of grid row 1 at 45, place 0 becomes 345.
    for (int r = 0; r < rows; ++r)
        y[r] = m_pScrewGrid->GetRowMidY(r + 1) + frame.top;
    m_pArrowCursor->SetRowPositions(3, y, rows);
}

void CPreBalViews::ApplyScrewSettings(const CPreBalSetData& data)
{
    m_pScrewDisplay1->SetRotationDirection(static_cast<BYTE>(data.m_RotationDir.GetValue()));
    m_pScrewDisplay1->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir1.GetValue()));
    m_pScrewDisplay1->m_nNumberOfScrews = static_cast<int>(data.m_Screws1.GetValue());
    m_pScrewDisplay1->m_nNumberOfHoles = static_cast<int>(data.m_Holes1.GetValue());
    m_pScrewDisplay1->SetRadius(static_cast<int>(data.m_Radius1.GetValue()));
    m_pScrewDisplay2->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
    m_pScrewDisplay2->m_nNumberOfScrews = static_cast<int>(data.m_Screws2.GetValue());
    m_pScrewDisplay2->m_nNumberOfHoles = static_cast<int>(data.m_Holes2.GetValue());
    m_pScrewDisplay2->SetRadius(static_cast<int>(data.m_Radius2.GetValue()));
}

// The screw displays are hidden only on request, so a caller can clear the rest and leave the
// screws as they are.
void CPreBalViews::HideProcedureControls(bool screwDisplaysToo)
{
    Show(*m_pPlaneLabel1, false);
    Show(*m_pPlaneLabel2, false);
    Show(*m_pAngleDisplay1, false);
    Show(*m_pAngleDisplay2, false);
    Show(*m_pPositionGrid1, false);
    Show(*m_pPositionGrid2, false);
    Show(*m_pValueGrid1, false);
    Show(*m_pValueGrid2, false);
    if (screwDisplaysToo) {
        Show(*m_pScrewDisplay1, false);
        Show(*m_pScrewDisplay2, false);
    }
}

bool CPreBalViews::TwoPlaneDisplaysFit() const
{
    return m_pTabCtrl->GetSafeHwnd() != nullptr &&
           PreBalProcedure::TwoPlaneDisplaysFit(ViewsClientOf(*m_pTabCtrl).Height());
}

// The order has to hold: places first, then column widths and row heights, then the cursor's
// places. The widths are worked out from the client area the grids have after the move, and the
// cursor's places from the final rectangles and row heights.
void CPreBalViews::LayoutParameterTab(const CWnd& page, int width, int height, bool twoPlanes, bool screws,
                                      bool twoModules)
{
    Show(*m_pSetGrid, true);
    Show(*m_pMachineGrid, true);
    Show(*m_pParamGrid, true);
    Show(*m_pSetNameGrid, true);
    Show(*m_pScrewGrid, screws);
    Show(*m_pWeightGrid, !screws);
    Show(*m_pPlaneLabel1, false);
    Show(*m_pPlaneLabel2, false);
    Show(*m_pPositionGrid1, false);
    Show(*m_pPositionGrid2, false);
    Show(*m_pValueGrid1, false);
    Show(*m_pValueGrid2, false);
    Show(*m_pAngleDisplay1, false);
    Show(*m_pAngleDisplay2, false);
    Show(*m_pScrewDisplay1, false);
    Show(*m_pScrewDisplay2, false);
    Show(*m_pTitleGroup, false);
    Show(*m_pOrderGroup, false);
    Show(*m_pWarnGroup, false);
    Show(*m_pCalibratedRPMGroup, false);
    Show(*m_pCurrentRPMGroup, false);

    CRect tabItem(0, 0, 0, 0);
    if (m_pTabCtrl->GetItemCount() > 0)
        m_pTabCtrl->GetItemRect(0, &tabItem);
    // The layout is computed from the row heights of this grid, so without its window only the
    // visibility above is changed.
    if (!m_pParamGrid->GetSafeHwnd())
        return;
    const int r = m_pParamGrid->GetRowHeight(1);
    const int h0 = m_pParamGrid->GetRowHeight(0);
    const PreBalProcedure::ParameterTabLayout layout =
        PreBalProcedure::ComputeParameterTabLayout(width, height, r, h0, tabItem.Height(), twoPlanes);
    ViewsMoveTo(*m_pScrewTableAdmin, layout.screwEditor);
    ViewsMoveTo(*m_pMachineGrid, layout.machineGrid);
    m_pSetGrid->SetRowCount(twoPlanes ? 5 : 4);
    m_pSetGrid->ShowSpins(SW_SHOW, 0, twoPlanes ? 5 : 4);
    ViewsMoveTo(*m_pSetGrid, layout.setGrid);
    // The count includes the header: 11 gives ten rows of values for two planes, 9 gives eight for
    // one. The weight and screw grids count in the same way; the data set grid has no header.
    m_pParamGrid->SetRowCount(twoPlanes ? 11 : 9);
    m_pParamGrid->ShowSpins(SW_SHOW, 0, twoPlanes ? 8 : 6);
    ViewsMoveTo(*m_pParamGrid, layout.paramGrid);
    m_pWeightGrid->SetRowCount(twoPlanes ? 3 : 2);
    ViewsMoveTo(*m_pWeightGrid, layout.weightGrid);
    m_pScrewGrid->SetRowCount(twoPlanes ? 7 : 5);
    ViewsMoveTo(*m_pScrewGrid, layout.screwGrid);
    ViewsMoveTo(*m_pSetNameGrid, layout.setNameGrid);

    int columns[4];
    PreBalProcedure::ParameterGridColumns(ViewsClientOf(*m_pParamGrid).Width(), r, columns);
    const int header = PreBalProcedure::ParameterHeaderHeight(r);
    for (int c = 0; c < 4; ++c) {
        m_pParamGrid->SetColumnWidth(c, columns[c]);
        m_pScrewGrid->SetColumnWidth(c, columns[c]);
        m_pWeightGrid->SetColumnWidth(c, columns[c]);
    }
    m_pParamGrid->SetRowHeight(0, header);
    m_pScrewGrid->SetRowHeight(0, header);
    for (int row = 1; row <= 3; ++row)
        m_pScrewGrid->SetRowHeight(row, r);
    m_pWeightGrid->SetRowHeight(0, header);
    m_pWeightGrid->SetRowHeight(1, r);
    m_pMachineGrid->SetColumnWidth(0, columns[0]);
    m_pMachineGrid->SetColumnWidth(1, columns[1] + columns[2] + 11);
    const int ws = ViewsClientOf(*m_pSetGrid).Width();
    const int rs = m_pSetGrid->GetRowHeight(1);
    // The last column is as wide as a row is high and is taken out of the second. With ws 400 and
    // rs 20 the widths are 260, 120 and 20, together 400; when ws is not a multiple of 20, the
    // integer divisions leave one pixel over.
    const int setColumns[3] = {13 * ws / 20, 7 * ws / 20 - rs, rs};
    for (int c = 0; c < 3; ++c) {
        m_pSetGrid->SetColumnWidth(c, setColumns[c]);
        m_pSetNameGrid->SetColumnWidth(c, setColumns[c]);
    }
    m_pSetGrid->EnableSpin(TRUE, 0);
    m_pSetGrid->Invalidate();

    // Rows of the arrow cursor, in the page's coordinates.
    const CRect machine = ViewsInPage(*m_pMachineGrid, page);
    const CRect set = ViewsInPage(*m_pSetGrid, page);
    const CRect param = ViewsInPage(*m_pParamGrid, page);
    const CRect weight = ViewsInPage(*m_pWeightGrid, page);
    const CRect setName = ViewsInPage(*m_pSetNameGrid, page);
    int rows[10];
    rows[0] = machine.top + m_pMachineGrid->GetRowMidY(0);
    m_pArrowCursor->SetRowPositions(0, rows, 1);
    // This grid has no header row, so place i is grid row i; the parameter grid below needs i + 1.
    for (int i = 0; i < 3; ++i)
        rows[i] = set.top + m_pSetGrid->GetRowMidY(i);
    m_pArrowCursor->SetRowPositions(1, rows, 3);
    for (int i = 0; i < 10; ++i)
        rows[i] = param.top + m_pParamGrid->GetRowMidY(i + 1);
    m_pArrowCursor->SetRowPositions(2, rows, twoPlanes ? 9 : 8);
    if (screws) {
        PlaceArrowCursor(page, twoModules);
    } else {
        rows[0] = weight.top + m_pWeightGrid->GetRowMidY(1);
        m_pArrowCursor->SetRowPositions(3, rows, 1);
    }
    // The single row is taken to fill the window: with the top at 500 and a height of 24 the place
    // is 500 + 12 - 3 = 509.
    rows[0] = setName.top + setName.Height() / 2 - 3;
    m_pArrowCursor->SetRowPositions(4, rows, 1);
    m_pParamGrid->ResetScrollBars();
}

// The step decides which grids and displays are shown, while the places are computed afresh from
// width, height and number of planes whatever the step. The cursor comes after the grids, because
// its places are read from their new rectangles and row heights.
void CPreBalViews::LayoutProcedureTab(const CWnd& page, int width, int height, bool twoPlanes, bool screws, int step)
{
    Show(*m_pSetGrid, false);
    Show(*m_pMachineGrid, false);
    Show(*m_pParamGrid, false);
    Show(*m_pSetNameGrid, false);
    Show(*m_pScrewGrid, false);
    Show(*m_pWeightGrid, false);

    if (ViewsIsMeasuringStep(step)) {
        Show(*m_pPositionGrid1, false);
        Show(*m_pAngleDisplay1, false);
        Show(*m_pScrewDisplay1, false);
        Show(*m_pValueGrid1, true);
        if (twoPlanes) {
            Show(*m_pValueGrid2, true);
            Show(*m_pAngleDisplay2, false);
            Show(*m_pPlaneLabel1, false);
            Show(*m_pPlaneLabel2, false);
        }
    } else if (ViewsIsPositionStep(step)) {
        if (step == 101)
            m_pArrowCursor->Show(screws ? SW_HIDE : SW_SHOW);
        Show(*m_pPositionGrid1, true);
        Show(*m_pValueGrid1, false);
        if (twoPlanes) {
            Show(*m_pPlaneLabel1, true);
            Show(*m_pPlaneLabel2, true);
            // Two planes need room for two displays, so they are left out when the tab is too low;
            // with one plane no such test is made.
            const bool fit = PreBalProcedure::TwoPlaneDisplaysFit(height);
            Show(*m_pAngleDisplay1, fit && !screws);
            Show(*m_pAngleDisplay2, fit && !screws);
            Show(*m_pScrewDisplay1, fit && screws);
            Show(*m_pScrewDisplay2, fit && screws);
        } else {
            Show(*m_pAngleDisplay1, !screws);
            Show(*m_pScrewDisplay1, screws);
        }
    } else {
        Show(*m_pAngleDisplay1, false);
        Show(*m_pAngleDisplay2, false);
        Show(*m_pValueGrid1, false);
        Show(*m_pValueGrid2, false);
        Show(*m_pPositionGrid1, false);
        Show(*m_pPositionGrid2, false);
        Show(*m_pPlaneLabel1, false);
        Show(*m_pPlaneLabel2, false);
    }
    Show(*m_pTitleGroup, true);
    Show(*m_pOrderGroup, true);
    Show(*m_pWarnGroup, true);
    Show(*m_pCalibratedRPMGroup, true);
    Show(*m_pCurrentRPMGroup, true);

    const PreBalProcedure::ProcedureTabLayout layout =
        PreBalProcedure::ComputeProcedureTabLayout(width, height, twoPlanes);
    ViewsMoveTo(*m_pTitleGroup, layout.title);
    ViewsMoveTo(*m_pOrderGroup, layout.order);
    // The position and the value grid of a plane get the same rectangle, so going from one to the
    // other needs no different place, and the row heights computed further down from the position
    // grid suit both.
    ViewsMoveTo(*m_pPositionGrid1, layout.grid1);
    ViewsMoveTo(*m_pValueGrid1, layout.grid1);
    ViewsMoveTo(*m_pPositionGrid2, layout.grid2);
    ViewsMoveTo(*m_pValueGrid2, layout.grid2);
    ViewsMoveTo(*m_pWarnGroup, layout.warning);
    ViewsMoveTo(*m_pCalibratedRPMGroup, layout.calibratedRpm);
    ViewsMoveTo(*m_pCurrentRPMGroup, layout.currentRpm);
    for (int plane = 1; plane <= 2; ++plane) {
        CStatic& label = plane == 1 ? *m_pPlaneLabel1 : *m_pPlaneLabel2;
        if (!label.GetSafeHwnd())
            continue;
        CString text;
        label.GetWindowText(text);
        int labelWidth = 0;
        if (CDC* dc = label.GetDC()) {
            // A device context starts with the system font, not with the label's, so the font is
            // selected for the measurement and the old one put back before the release. Without a
            // context the width stays 0.
            CFont* old = dc->SelectObject(&m_LargeFont);
            labelWidth = dc->GetTextExtent(text).cx;
            dc->SelectObject(old);
            label.ReleaseDC(dc);
        }
        ViewsMoveTo(label, PreBalProcedure::PlaneLabelRect(plane == 1 ? layout.grid1 : layout.grid2, labelWidth));
    }

    const int planes = twoPlanes ? 2 : 1;
    for (int plane = 1; plane <= planes; ++plane) {
        CDisplayOnlyGridCtrl& position = plane == 1 ? *m_pPositionGrid1 : *m_pPositionGrid2;
        CDisplayOnlyGridCtrl& value = plane == 1 ? *m_pValueGrid1 : *m_pValueGrid2;
        if (!position.GetSafeHwnd())
            continue;
        const CRect client = ViewsClientOf(position);
        int columns[3];
        int rows[3];
        PreBalProcedure::PositionGridColumns(client.Width(), screws, columns);
        PreBalProcedure::ProcedureGridRows(client.Height(), rows);
        // Bounded by the grid's own column count as well: Create gives it two columns, while with
        // screws three widths are ready, so the third is set only once the grid has three columns.
        for (int c = 0; c < (screws ? 3 : 2) && c < position.GetColumnCount(); ++c)
            position.SetColumnWidth(c, columns[c]);
        for (int r = 0; r < 3 && r < position.GetRowCount(); ++r)
            position.SetRowHeight(r, rows[r]);
        int valueColumns[2];
        PreBalProcedure::ValueGridColumns(ViewsClientOf(value).Width(), valueColumns);
        for (int c = 0; c < 2 && c < value.GetColumnCount(); ++c)
            value.SetColumnWidth(c, valueColumns[c]);
        for (int r = 0; r < 3 && r < value.GetRowCount(); ++r)
            value.SetRowHeight(r, rows[r]);
    }

    // Arrow cursor on the masses: the middles of rows 1 and 2 of position grid 1.
    if (m_pPositionGrid1->GetSafeHwnd()) {
        const CRect grid = ViewsInPage(*m_pPositionGrid1, page);
        int y[2];
        for (int r = 1; r <= 2; ++r) {
            CRect cell(0, 0, 0, 0);
            m_pPositionGrid1->GetCellRect(r, 1, &cell);
            // Row 0 is the header, so rows 1 and 2 become places 0 and 1. With the grid's top at
            // 200 and a cell from 40 to 80 the place is 200 + 60 - 2 = 258.
            y[r - 1] = grid.top + (cell.top + cell.bottom) / 2 - 2;
        }
        if (twoPlanes) {
            // The two row heights and the left edges of both grids make up the places that
            // MoveArrowCursor walks with Step, Toggle and Home.
            const int x[2] = {grid.left, ViewsInPage(*m_pPositionGrid2, page).left};
            m_pArrowCursor->SetPositions(y, x);
            m_pArrowCursor->Home();
            m_pArrowCursor->Show(SW_HIDE);
        } else {
            // With one plane there is only the row to choose, under column 5, the number
            // MoveArrowCursor uses for the masses.
            m_pArrowCursor->SetRowPositions(5, y, 2);
            m_pArrowCursor->MoveToRow(5, 0, 0);
            m_pArrowCursor->Show(step == 101 && !screws ? SW_SHOW : SW_HIDE);
        }
    }

    ViewsMoveTo(*m_pAngleDisplay1, layout.display1);
    ViewsMoveTo(*m_pScrewDisplay1, layout.display1);
    if (twoPlanes) {
        ViewsMoveTo(*m_pAngleDisplay2, layout.display2);
        ViewsMoveTo(*m_pScrewDisplay2, layout.display2);
    }
    m_pPositionGrid1->ResetScrollBars();
    m_pValueGrid1->ResetScrollBars();
}

}  // namespace Trimpage
