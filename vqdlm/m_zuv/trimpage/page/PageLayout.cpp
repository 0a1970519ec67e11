// The size handler of CPreBalWindow: the layout of the parameter tab's grids and of the
// calibration and re-balancing tabs' groups, grids, labels, displays and arrow-cursor rows.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqdlm/m_zuv/trimpage/page/internal/ShowWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"

using namespace PreBalProcedure;

namespace {

void MoveTo(CWnd& wnd, const RECT& r)
{
    if (wnd.GetSafeHwnd())
        wnd.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

CRect ClientOf(const CWnd& wnd)
{
    CRect r;
    wnd.GetClientRect(&r);
    return r;
}

// The window rectangle of a child of the tab control, in the page's client coordinates.
CRect InPage(const CWnd& child, const CWnd& page)
{
    CRect r;
    child.GetWindowRect(&r);
    page.ScreenToClient(&r);
    return r;
}

bool IsMeasuringStep(int step)
{
    return step == 7 || step == 12 || step == 21 || step == 104 || step == 108;
}

bool IsPositionStep(int step)
{
    return step == 5 || step == 9 || step == 10 || step == 14 || step == 19 || step == 102 || step == 106 ||
           step == 101;
}

}  // namespace

void CPreBalWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_pTabCtrl->GetSafeHwnd())
        return;
    m_pTabCtrl->MoveWindow(4, 4, cx - 8, cy - 8);
    const CRect client = ClientOf(*m_pTabCtrl);
    if (m_nCurrentTab == 0)
        LayoutParameterTab(client.Width(), client.Height());
    else
        LayoutProcedureTab(client.Width(), client.Height());
    if (m_bConfigurationLoaded == 1)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CPreBalWindow::LayoutParameterTab(int width, int height)
{
    const bool twoPlanes = IsTwoPlaneSet();
    const bool screws = !IsWeightCompensation();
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
    if (!m_pParamGrid->GetSafeHwnd())
        return;
    const int r = m_pParamGrid->GetRowHeight(1);
    const int h0 = m_pParamGrid->GetRowHeight(0);
    const ParameterTabLayout layout = ComputeParameterTabLayout(width, height, r, h0, tabItem.Height(), twoPlanes);
    MoveTo(*m_pScrewTableAdmin, layout.screwEditor);
    MoveTo(*m_pMachineGrid, layout.machineGrid);
    m_pSetGrid->SetRowCount(twoPlanes ? 5 : 4);
    m_pSetGrid->ShowSpins(SW_SHOW, 0, twoPlanes ? 5 : 4);
    MoveTo(*m_pSetGrid, layout.setGrid);
    m_pParamGrid->SetRowCount(twoPlanes ? 11 : 9);
    m_pParamGrid->ShowSpins(SW_SHOW, 0, twoPlanes ? 8 : 6);
    MoveTo(*m_pParamGrid, layout.paramGrid);
    m_pWeightGrid->SetRowCount(twoPlanes ? 3 : 2);
    MoveTo(*m_pWeightGrid, layout.weightGrid);
    m_pScrewGrid->SetRowCount(twoPlanes ? 7 : 5);
    MoveTo(*m_pScrewGrid, layout.screwGrid);
    MoveTo(*m_pSetNameGrid, layout.setNameGrid);

    int columns[4];
    ParameterGridColumns(ClientOf(*m_pParamGrid).Width(), r, columns);
    const int header = ParameterHeaderHeight(r);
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
    const int ws = ClientOf(*m_pSetGrid).Width();
    const int rs = m_pSetGrid->GetRowHeight(1);
    const int setColumns[3] = {13 * ws / 20, 7 * ws / 20 - rs, rs};
    for (int c = 0; c < 3; ++c) {
        m_pSetGrid->SetColumnWidth(c, setColumns[c]);
        m_pSetNameGrid->SetColumnWidth(c, setColumns[c]);
    }
    m_pSetGrid->EnableSpin(TRUE, 0);
    m_pSetGrid->Invalidate();

    // Rows of the arrow cursor, in the page's coordinates.
    const CRect machine = InPage(*m_pMachineGrid, *this);
    const CRect set = InPage(*m_pSetGrid, *this);
    const CRect param = InPage(*m_pParamGrid, *this);
    const CRect weight = InPage(*m_pWeightGrid, *this);
    const CRect setName = InPage(*m_pSetNameGrid, *this);
    int rows[10];
    rows[0] = machine.top + m_pMachineGrid->GetRowMidY(0);
    m_pArrowCursor->SetRowPositions(0, rows, 1);
    for (int i = 0; i < 3; ++i)
        rows[i] = set.top + m_pSetGrid->GetRowMidY(i);
    m_pArrowCursor->SetRowPositions(1, rows, 3);
    for (int i = 0; i < 10; ++i)
        rows[i] = param.top + m_pParamGrid->GetRowMidY(i + 1);
    m_pArrowCursor->SetRowPositions(2, rows, twoPlanes ? 9 : 8);
    if (screws) {
        PlaceArrowCursor();
    } else {
        rows[0] = weight.top + m_pWeightGrid->GetRowMidY(1);
        m_pArrowCursor->SetRowPositions(3, rows, 1);
    }
    rows[0] = setName.top + setName.Height() / 2 - 3;
    m_pArrowCursor->SetRowPositions(4, rows, 1);
    m_pParamGrid->ResetScrollBars();
}

void CPreBalWindow::LayoutProcedureTab(int width, int height)
{
    const bool twoPlanes = IsTwoPlaneSet();
    const bool screws = !IsWeightCompensation();
    Show(*m_pSetGrid, false);
    Show(*m_pMachineGrid, false);
    Show(*m_pParamGrid, false);
    Show(*m_pSetNameGrid, false);
    Show(*m_pScrewGrid, false);
    Show(*m_pWeightGrid, false);

    if (IsMeasuringStep(m_nStep)) {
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
    } else if (IsPositionStep(m_nStep)) {
        if (m_nStep == 101)
            m_pArrowCursor->Show(screws ? SW_HIDE : SW_SHOW);
        Show(*m_pPositionGrid1, true);
        Show(*m_pValueGrid1, false);
        if (twoPlanes) {
            Show(*m_pPlaneLabel1, true);
            Show(*m_pPlaneLabel2, true);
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

    const ProcedureTabLayout layout = ComputeProcedureTabLayout(width, height, twoPlanes);
    MoveTo(*m_pTitleGroup, layout.title);
    MoveTo(*m_pOrderGroup, layout.order);
    MoveTo(*m_pPositionGrid1, layout.grid1);
    MoveTo(*m_pValueGrid1, layout.grid1);
    MoveTo(*m_pPositionGrid2, layout.grid2);
    MoveTo(*m_pValueGrid2, layout.grid2);
    MoveTo(*m_pWarnGroup, layout.warning);
    MoveTo(*m_pCalibratedRPMGroup, layout.calibratedRpm);
    MoveTo(*m_pCurrentRPMGroup, layout.currentRpm);
    for (int plane = 1; plane <= 2; ++plane) {
        CStatic& label = plane == 1 ? *m_pPlaneLabel1 : *m_pPlaneLabel2;
        if (!label.GetSafeHwnd())
            continue;
        CString text;
        label.GetWindowText(text);
        int labelWidth = 0;
        if (CDC* dc = label.GetDC()) {
            CFont* old = dc->SelectObject(&m_LargeFont);
            labelWidth = dc->GetTextExtent(text).cx;
            dc->SelectObject(old);
            label.ReleaseDC(dc);
        }
        MoveTo(label, PlaneLabelRect(plane == 1 ? layout.grid1 : layout.grid2, labelWidth));
    }

    const int planes = twoPlanes ? 2 : 1;
    for (int plane = 1; plane <= planes; ++plane) {
        CDisplayOnlyGridCtrl& position = plane == 1 ? *m_pPositionGrid1 : *m_pPositionGrid2;
        CDisplayOnlyGridCtrl& value = plane == 1 ? *m_pValueGrid1 : *m_pValueGrid2;
        if (!position.GetSafeHwnd())
            continue;
        const CRect client = ClientOf(position);
        int columns[3];
        int rows[3];
        PositionGridColumns(client.Width(), screws, columns);
        ProcedureGridRows(client.Height(), rows);
        for (int c = 0; c < (screws ? 3 : 2) && c < position.GetColumnCount(); ++c)
            position.SetColumnWidth(c, columns[c]);
        for (int r = 0; r < 3 && r < position.GetRowCount(); ++r)
            position.SetRowHeight(r, rows[r]);
        int valueColumns[2];
        ValueGridColumns(ClientOf(value).Width(), valueColumns);
        for (int c = 0; c < 2 && c < value.GetColumnCount(); ++c)
            value.SetColumnWidth(c, valueColumns[c]);
        for (int r = 0; r < 3 && r < value.GetRowCount(); ++r)
            value.SetRowHeight(r, rows[r]);
    }

    // Arrow cursor on the masses: the middles of rows 1 and 2 of position grid 1.
    if (m_pPositionGrid1->GetSafeHwnd()) {
        const CRect grid = InPage(*m_pPositionGrid1, *this);
        int y[2];
        for (int r = 1; r <= 2; ++r) {
            CRect cell(0, 0, 0, 0);
            m_pPositionGrid1->GetCellRect(r, 1, &cell);
            y[r - 1] = grid.top + (cell.top + cell.bottom) / 2 - 2;
        }
        if (twoPlanes) {
            const int x[2] = {grid.left, InPage(*m_pPositionGrid2, *this).left};
            m_pArrowCursor->SetPositions(y, x);
            m_pArrowCursor->Home();
            m_pArrowCursor->Show(SW_HIDE);
        } else {
            m_pArrowCursor->SetRowPositions(5, y, 2);
            m_pArrowCursor->MoveToRow(5, 0, 0);
            m_pArrowCursor->Show(m_nStep == 101 && !screws ? SW_SHOW : SW_HIDE);
        }
    }

    MoveTo(*m_pAngleDisplay1, layout.display1);
    MoveTo(*m_pScrewDisplay1, layout.display1);
    if (twoPlanes) {
        MoveTo(*m_pAngleDisplay2, layout.display2);
        MoveTo(*m_pScrewDisplay2, layout.display2);
    }
    m_pPositionGrid1->ResetScrollBars();
    m_pValueGrid1->ResetScrollBars();
}
