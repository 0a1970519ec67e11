// CPreBalWindow: construction, child windows, message map, initialisation, activation, texts,
// save-as and destruction.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "platform/core/MessageBox.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

namespace {

constexpr UINT kGridId = 100;
constexpr UINT kDisplayId = 100;
constexpr UINT kPlaneLabelId = 0xFFFF;
constexpr UINT WM_UPDATEUISTATE_ = 0x0128;

// One grid of the page as OnCreate makes it.
struct GridRow {
    std::unique_ptr<CCockpitGrid> CPreBalWindow::*grid;
    UINT spinId;
    int columns;
    int rows;
    int fixedRows;
    int fixedColumns;
    int spins;
};

const GridRow kGrids[] = {
    {&CPreBalWindow::m_pMachineGrid, 1363, 2, 1, 0, 1, 1},
    {&CPreBalWindow::m_pSetGrid, 1158, 3, 4, 0, 1, 5},
    {&CPreBalWindow::m_pParamGrid, 1157, 4, 8, 1, 1, 11},
    {&CPreBalWindow::m_pWeightGrid, 1157, 4, 2, 1, 1, 2},
    {&CPreBalWindow::m_pSetNameGrid, 1365, 3, 1, 0, 1, 1},
};

void ShapeGrid(CGridCtrl& grid, int columns, int rows, int fixedRows, int fixedColumns, COLORREF shadow,
               COLORREF grey)
{
    grid.SetColumnCount(columns);
    grid.SetRowCount(rows);
    grid.SetFixedRowCount(fixedRows);
    grid.SetFixedColumnCount(fixedColumns);
    grid.SetGridLineColor(shadow);
    grid.SetFixedBkColor(grey);
}

void MakeFont(CFont& font, int height, int weight)
{
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPreBalWindow, PageFrame::CPageWindow)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_NOTIFY(TCN_SELCHANGE, trimpage::kTabCtrlId, OnTabSelChange)
    ON_MESSAGE(WM_MODULESTATE, OnModuleState)
    ON_MESSAGE(WM_MODULESET, OnModuleSet)
    ON_MESSAGE(WM_MODULEDATA, OnModuleData)
    ON_MESSAGE(WM_MODULEVECTOR, OnModuleData)
    ON_MESSAGE(WM_MODULEOTHER, OnModuleOther)
    ON_MESSAGE(trimpage::kMsgPrebalCommand, OnPrebalCommand)
    ON_MESSAGE(trimpage::kMsgCellNext, OnCellNext)
    ON_MESSAGE(trimpage::kMsgCellPrevious, OnCellPrevious)
    ON_MESSAGE(trimpage::kMsgSpinStop, OnSpinStop)
    ON_MESSAGE(trimpage::kMsgSpinReleased, OnSpinReleased)
    ON_MESSAGE(trimpage::kMsgSpinPressed, OnSpinPressed)
    ON_MESSAGE(trimpage::kMsgValueUp, OnValueUp)
    ON_MESSAGE(trimpage::kMsgValueDown, OnValueDown)
    ON_MESSAGE(trimpage::kMsgEditSaveAsText, OnEditSaveAsText)
    ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
    ON_MESSAGE(trimpage::kMsgAccessLevelChanged, OnAccessLevelChanged)
    ON_MESSAGE(trimpage::kMsgEndPrebalancing, OnEndPrebalancing)
    ON_MESSAGE(trimpage::kMsgModuleChanged, OnModuleChanged)
END_MESSAGE_MAP()
// clang-format on

CPreBalWindow::CPreBalWindow()
    : m_pSetGrid(std::make_unique<CCockpitGrid>()),
      m_pSetNameGrid(std::make_unique<CCockpitGrid>()),
      m_pMachineGrid(std::make_unique<CCockpitGrid>()),
      m_pParamGrid(std::make_unique<CCockpitGrid>()),
      m_pScrewGrid(std::make_unique<CScrewCockpitGrid>()),
      m_pWeightGrid(std::make_unique<CCockpitGrid>()),
      m_pTabCtrl(std::make_unique<CPreBalTabCtrl>()),
      m_pPositionGrid1(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pPositionGrid2(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pValueGrid1(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pValueGrid2(std::make_unique<CDisplayOnlyGridCtrl>()),
      m_pAngleDisplay1(std::make_unique<CAngleDisplay>(1)),
      m_pAngleDisplay2(std::make_unique<CAngleDisplay>(2)),
      m_pScrewDisplay1(std::make_unique<CScrewDisplay>(1)),
      m_pScrewDisplay2(std::make_unique<CScrewDisplay>(2)),
      m_pScrewSearch(std::make_unique<CScrewSearch>()),
      m_pWeightCompensation(std::make_unique<CWeightCompensation>()),
      m_pTitleGroup(std::make_unique<CTitleGroup>()),
      m_pOrderGroup(std::make_unique<COrderGroup>()),
      m_pWarnGroup(std::make_unique<CWarnGroup>()),
      m_pCalibratedRPMGroup(std::make_unique<CRPMGroup>()),
      m_pCurrentRPMGroup(std::make_unique<CRPMGroup>()),
      m_pPlaneLabel1(std::make_unique<CStatic>()),
      m_pPlaneLabel2(std::make_unique<CStatic>()),
      m_pScrewTableAdmin(std::make_unique<CScrewTableAdmin>()),
      m_pSet(std::make_unique<CPreBalSet>(this)),
      m_pMasterSet(std::make_unique<CMBASet>()),
      m_pSlaveSet(std::make_unique<CMBASet>()),
      m_pMasterIdent(std::make_unique<CMBAIdentification>()),
      m_pSlaveIdent(std::make_unique<CMBAIdentification>()),
      m_pMasterConfig(std::make_unique<CMBAConfiguration>()),
      m_pSlaveConfig(std::make_unique<CMBAConfiguration>()),
      m_pArrowCursor(std::make_unique<CArrowCursor>()),
      m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_clrWindow(::GetSysColor(COLOR_WINDOW)),
      m_clrFace(::GetSysColor(COLOR_BTNFACE)),
      m_clrShadow(::GetSysColor(COLOR_BTNSHADOW)),
      m_pSinglePlaneMath(std::make_unique<CSinglePlaneMath>()),
      m_pCalculations(std::make_unique<CCalculations>()),
      m_pAccessLevels(std::make_unique<CPageAccessLevels>(4))
{
    TP_LOG(TP_LEVEL_CALC, "PB started");
}

CPreBalWindow::~CPreBalWindow()
{
    // The system windows go before the objects behind them (the children with the page).
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

LRESULT CPreBalWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UPDATEUISTATE_)
        return 0;
    return CWnd::DefWindowProc(message, wParam, lParam);
}

int CPreBalWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    m_pTabCtrl->Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, client, this, trimpage::kTabCtrlId);
    CWnd* tabs = m_pTabCtrl.get();

    const CRect small(0, 0, 10, 10);
    const CString plane = ::GetText("PB_PLANE_TEXT");
    m_pPlaneLabel1->Create(plane + " 1", WS_CHILD, small, tabs, kPlaneLabelId);
    m_pPlaneLabel2->Create(plane + " 2", WS_CHILD, small, tabs, kPlaneLabelId);

    for (const GridRow& row : kGrids) {
        CCockpitGrid& grid = *(this->*row.grid);
        grid.Create(small, tabs, row.spinId, row.spins);
        ShapeGrid(grid, row.columns, row.rows, row.fixedRows, row.fixedColumns, m_clrShadow, m_clrGrey);
    }
    m_pScrewGrid->Create(small, tabs, 1157, 6);
    ShapeGrid(*m_pScrewGrid, 4, 5, 1, 1, m_clrShadow, m_clrGrey);
    m_pMachineGrid->ShowScrollBar(SB_BOTH, FALSE);

    MakeFont(m_LargeFont, 30, 500);
    MakeFont(m_SmallFont, 18, 600);
    for (CDisplayOnlyGridCtrl* grid :
         {m_pPositionGrid1.get(), m_pPositionGrid2.get(), m_pValueGrid1.get(), m_pValueGrid2.get()}) {
        grid->Create(small, tabs, kGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, kGridId, 0);
        ShapeGrid(*grid, 2, 3, 1, 1, m_clrShadow, m_clrGrey);
        grid->SetFont(&m_SmallFont);
    }

    m_pAngleDisplay1->Create(small, tabs, kDisplayId);
    m_pAngleDisplay2->Create(small, tabs, kDisplayId);
    m_pScrewDisplay1->Create(small, tabs, kDisplayId);
    m_pScrewDisplay2->Create(small, tabs, kDisplayId);
    for (CWnd* display : {static_cast<CWnd*>(m_pAngleDisplay1.get()), static_cast<CWnd*>(m_pAngleDisplay2.get()),
                          static_cast<CWnd*>(m_pScrewDisplay1.get()), static_cast<CWnd*>(m_pScrewDisplay2.get())})
        display->ShowWindow(SW_HIDE);
    m_pTitleGroup->Create("", small, tabs, trimpage::kTitleGroupId);
    m_pOrderGroup->Create(small, tabs);
    m_pWarnGroup->Create(small, tabs);
    m_pCalibratedRPMGroup->Create(small, tabs);
    m_pCurrentRPMGroup->Create(small, tabs);
    m_pArrowCursor->Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(0, 0, 32, 32), this, trimpage::kArrowCursorId);
    m_pScrewTableAdmin->Create(tabs);
    m_pScrewTableAdmin->SetPageWindow(this);
    m_pScrewTableAdmin->ShowWindow(SW_HIDE);

    m_pPlaneLabel1->SetFont(&m_LargeFont);
    m_pPlaneLabel2->SetFont(&m_LargeFont);

    UpdateControlStates();
    SetPrebalMenu(1, 255);
    m_pArrowCursor->Show(SW_SHOW);

    {
        CWindowDC screen(nullptr);
        m_clrActiveFrame = screen.GetDeviceCaps(BITSPIXEL) <= 8 ? 0x0000FF : 0x0080FF;
    }
    m_clrInactiveFrame = m_clrFace;
    m_nSelectedRow = 0;
    m_bModified = 0;
    m_bTerminated = 0;
    m_bMasterSetReceived = m_bSlaveSetReceived = 0;
    m_bMasterConfigReceived = m_bSlaveConfigReceived = 0;
    m_bMasterIdentReceived = m_bSlaveIdentReceived = 0;
    m_bSensorAdaptationWarned = 0;
    m_bSetChanged = 0;
    m_bModuleLocked = 0;
    return 0;
}

LRESULT CPreBalWindow::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    m_nMasterAddress = static_cast<int>(wParam);
    m_nSlaveAddress = static_cast<int>(lParam);
    const bool two = m_nSlaveAddress > 0;
    m_pSet->Data().m_nMode = two ? 1 : 0;
    if (!two) {
        m_bSlaveSetReceived = 1;
        m_bSlaveIdentReceived = 1;
        m_bSlaveConfigReceived = 1;
    }

    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    const auto editable = [this](CGridCtrl& grid, int last) {
        for (int row = 1; row <= last && row < grid.GetRowCount(); ++row) {
            grid.SetItemBkColour(row, 3, m_clrFace);
            grid.SetItemBkColour(row, 1, m_clrWindow);
        }
    };
    editable(*m_pParamGrid, two ? 9 : 7);
    editable(*m_pScrewGrid, two ? 6 : 4);
    editable(*m_pWeightGrid, two ? 2 : 1);

    FillGrids(0);
    UpdateValues(-1);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    m_pCurrentRPMGroup->SetCaption(::GetText("PB_CURRENT_RPM_TEXT"));
    m_pCalibratedRPMGroup->SetCaption(::GetText("PB_CALIBRATED_RPM_TEXT"));

    RegisterAndRequest();
    UpdateControlStates();
    return 1;
}

LRESULT CPreBalWindow::OnSelectView(WPARAM wParam, LPARAM /*lParam*/)
{
    m_bActive = wParam == 1 ? 1 : 0;
    Invalidate(FALSE);
    return 1;
}

LRESULT CPreBalWindow::OnLanguageChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_pSet->SetUnits();
    const BOOL calibrated = m_pSet->Data().m_Calibrated.GetValue() == 1;
    m_pTabCtrl->RefreshTabTexts(calibrated);
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    FillGrids(0);
    UpdateValues(-1);
    return 1;
}

LRESULT CPreBalWindow::OnEditSaveAsText(WPARAM wParam, LPARAM /*lParam*/)
{
    if (m_pOpenDialog != nullptr) {
        TP_LOG(LOGLEVEL_WARNING, "called twice!");
        return 0;
    }
    CWnd* asking = reinterpret_cast<CWnd*>(wParam);
    const bool fromNameGrid = asking == m_pSetNameGrid.get();
    CSaveAsEdit dialog(this);
    m_pOpenDialog = &dialog;
    if (fromNameGrid) {
        dialog.m_strName = m_pSetNameGrid->GetItemText(0, 1);
        dialog.m_strPrompt = ::GetText("ENTER_NEW_SET_NAME_TEXT");
    }
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->SendMessage(trimpage::kMsgDoNotDisturb, 1, 0);

    LRESULT result = 0;
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK && fromNameGrid) {
        CString name = dialog.m_strName;
        name.TrimLeft(" \t");
        bool store = true;
        if (m_pSet->Contains(name) &&
            ::MessageBox(GetSafeHwnd(), ::GetText("PB_NAME_EXISTS_STORE_ANYWAY"), trimpage::kCaption,
                         MB_OKCANCEL) == IDCANCEL) {
            store = false;
            result = -1;
        }
        if (store) {
            m_pSetNameGrid->SetItemText(0, 1, name);
            m_pSetNameGrid->Invalidate();
            if (m_pSet->SaveAs(name) == 0) {
                m_bModified = 0;
                m_pSetGrid->SetItemText(0, 1, name);
                const uint8_t adaptation1 = m_pMasterSet->m_SensorAdaptation.GetValue();
                const uint8_t adaptation2 = IsTwoPlane() ? m_pSlaveSet->m_SensorAdaptation.GetValue() : 0;
                m_pSet->PDB_GetAllSetNamesForAMachineNameWithCurrentSensorAdaptation(adaptation1, adaptation2);
                m_pSetGrid->Invalidate();
            }
        }
    }
    m_pOpenDialog = nullptr;
    if (m_bSetChanged != 0) {
        m_bSetChanged = 0;
        ::MessageBox(GetSafeHwnd(), ::GetText("PB_TERMINATE_TEXT2"), trimpage::kCaption, MB_OK | MB_ICONERROR);
        if (parent != nullptr)
            parent->PostMessage(trimpage::kMsgEndPrebalancing, 0, 0);
    }
    if (parent != nullptr)
        parent->SendMessage(trimpage::kMsgDoNotDisturb, 0, 0);
    return result;
}

LRESULT CPreBalWindow::OnDestroyPending(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SendRestoreTelegram();
    // The host ends the registration of the master's address; the second one (the slave's, or
    // 0 without a slave) is the page's own.
    if (m_nMasterAddress != 0 && m_nSlaveAddress != m_nMasterAddress)
        ::Notify(GetSafeHwnd(), 0, m_nSlaveAddress);
    if (m_pSet == nullptr) {
        LOG_ASSERT(g_pLogPrebalancing, FALSE, "m_pSet == NULL");
        return 1;
    }
    LOG_ASSERT(g_pLogPrebalancing, m_pSet->CloseDatabase(), "CloseDatabase failed!");
    return 1;
}

void CPreBalWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    {
        CPen shadow(PS_SOLID, 1, RGB(0x71, 0x6F, 0x64));
        CPen* old = dc.SelectObject(&shadow);
        dc.MoveTo(client.right - 4, 4);
        dc.LineTo(client.right - 4, client.bottom - 4);
        dc.LineTo(2, client.bottom - 4);
        dc.SelectObject(old);
    }
    CBrush frame(m_bActive != 0 ? m_clrActiveFrame : m_clrInactiveFrame);
    for (int inset = 0; inset < 4; ++inset) {
        CRect r = client;
        r.DeflateRect(inset, inset);
        dc.FrameRect(&r, &frame);
    }
    m_pTabCtrl->Invalidate();
    if (m_nCurrentTab == 0) {
        for (CWnd* grid : {static_cast<CWnd*>(m_pParamGrid.get()), static_cast<CWnd*>(m_pSetGrid.get()),
                           static_cast<CWnd*>(m_pMachineGrid.get()), static_cast<CWnd*>(m_pScrewGrid.get())})
            grid->Invalidate();
    } else {
        m_pPositionGrid1->Invalidate();
    }
    m_pArrowCursor->Invalidate();
}
