// CPreBalWindow: construction, child windows, message map, initialisation, activation, texts,
// save-as and destruction.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "platform/core/MessageBox.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

namespace Trimpage {

namespace {

// Creates the page window, feeds it its start values and runs its save-as dialog and painting. The
// constructor makes the parts, OnCreate the child windows and flags; OnInitWindow then takes the
// module addresses, prepares the grids and finally requests the module data, whose arrival sets
// the procedure going. OnDestroyPending ends the module registration and closes the database. The
// modified, active and open-dialog members carry state between these handlers.
constexpr UINT WM_UPDATEUISTATE_ = 0x0128;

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
    : m_pViews(std::make_unique<CPreBalViews>()), m_pSet(std::make_unique<CPreBalSet>(this)),
      m_pLink(std::make_unique<CPreBalModuleLink>()),
      m_pGridValues(std::make_unique<CPreBalGridValues>(*m_pViews, *m_pSet, *m_pLink)),
      m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_clrWindow(::GetSysColor(COLOR_WINDOW)),
      m_clrFace(::GetSysColor(COLOR_BTNFACE)), m_clrShadow(::GetSysColor(COLOR_BTNSHADOW)),
      m_pSoftKeys(std::make_unique<CPreBalSoftKeys>(*this)),
      m_pCorrection(std::make_unique<CPreBalCorrection>(*m_pSet)),
      m_pAccessLevels(std::make_unique<CPageAccessLevels>(4)), m_pDetection(std::make_unique<CPreBalDetection>()),
      m_pScreen(std::make_unique<CPreBalScreen>(*m_pViews, *this)),
      m_pProcedure(std::make_unique<CPreBalProcedure>(
          *this, *m_pScreen, CPreBalProcedureParts{*m_pSet, *m_pLink, *m_pDetection, *m_pCorrection, *m_pSoftKeys}))
{
    TP_LOG(TP_LEVEL_CALC, "PB started");
}

CPreBalWindow::~CPreBalWindow()
{
    // The system windows go before the objects behind them (the children with the page).
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// The default handling passes this message on to the child windows, so swallowing it here keeps
// changes of focus and shortcut cues from spreading through the page.
LRESULT CPreBalWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UPDATEUISTATE_)
        return 0;
    return CWnd::DefWindowProc(message, wParam, lParam);
}

int CPreBalWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    // Returning -1 makes the creation of the window fail, before any child exists.
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    m_pViews->Create(*this, m_clrShadow, m_clrGrey);

    UpdateControlStates();
    SetPrebalMenu(1, 255);
    m_pViews->ArrowCursor().Show(SW_SHOW);

    {
        CWindowDC screen(nullptr);
        // COLORREF holds blue, green, red from the high byte down, so 0x0080FF is orange and
        // 0x0000FF pure red. Red is used on screens with 8 or fewer bits per pixel. The block
        // releases the screen's device context at once.
        m_clrActiveFrame = screen.GetDeviceCaps(BITSPIXEL) <= 8 ? 0x0000FF : 0x0080FF;
    }
    m_clrInactiveFrame = m_clrFace;
    m_nSelectedRow = 0;
    m_bModified = 0;
    m_bTerminated = 0;
    m_pLink->ForgetAnswers();
    m_bSensorAdaptationWarned = 0;
    m_bSetChanged = 0;
    m_pDetection->TakeLock(false);
    return 0;
}

LRESULT CPreBalWindow::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    // The addresses come first, since IsTwoPlane and the row counts below depend on them.
    m_pLink->SetAddresses(static_cast<int>(wParam), static_cast<int>(lParam));
    const bool two = IsTwoPlane();
    // Gives the set its mode before the layout that follows, because the layout functions ask the
    // procedure, and it reads this field.
    m_pSet->Data().m_nMode = two ? 1 : 0;

    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    // Colours rows 1 to last, leaving row 0 as it is. The row count is checked too: with last 9
    // and a grid of 8 rows, rows 1 to 7 are coloured.
    const auto editable = [this](CGridCtrl& grid, int last) {
        for (int row = 1; row <= last && row < grid.GetRowCount(); ++row) {
            grid.SetItemBkColour(row, 3, m_clrFace);
            grid.SetItemBkColour(row, 1, m_clrWindow);
        }
    };
    editable(m_pViews->ParamGrid(), two ? 9 : 7);
    editable(m_pViews->ScrewGrid(), two ? 6 : 4);
    editable(m_pViews->WeightGrid(), two ? 2 : 1);

    FillGrids(0);
    UpdateValues(-1);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    m_pViews->CurrentRPMGroup().SetCaption(::GetText("PB_CURRENT_RPM_TEXT"));
    m_pViews->CalibratedRPMGroup().SetCaption(::GetText("PB_CALIBRATED_RPM_TEXT"));

    // Requested only after grids, colours and captions are set up, so the answers find a finished
    // page.
    RegisterAndRequest();
    UpdateControlStates();
    return 1;
}

// Only a wParam of 1 makes the page active. The repaint shows it, as OnPaint chooses the frame
// colour by this flag.
LRESULT CPreBalWindow::OnSelectView(WPARAM wParam, LPARAM /*lParam*/)
{
    m_bActive = wParam == 1 ? 1 : 0;
    Invalidate(FALSE);
    return 1;
}

LRESULT CPreBalWindow::OnLanguageChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Units and tab captions are renewed before the grids are filled and their values updated.
    m_pSet->SetUnits();
    const BOOL calibrated = m_pSet->Data().m_Calibrated.GetValue() == 1;
    m_pViews->TabCtrl().RefreshTabTexts(calibrated);
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    FillGrids(0);
    UpdateValues(-1);
    return 1;
}

LRESULT CPreBalWindow::OnEditSaveAsText(WPARAM wParam, LPARAM /*lParam*/)
{
    // DoModal runs its own message loop, so this request can arrive again while the dialog is
    // open; the pointer marks that and the second call returns 0.
    if (m_pOpenDialog != nullptr) {
        TP_LOG(LOGLEVEL_WARNING, "called twice!");
        return 0;
    }
    CWnd* asking = reinterpret_cast<CWnd*>(wParam);
    // The sender passes its window pointer in wParam. Only the set-name grid gets a preset name
    // and has the answer stored; for another sender the dialog is shown and 0 returned.
    const bool fromNameGrid = asking == &m_pViews->SetNameGrid();
    CSaveAsEdit dialog(this);
    m_pOpenDialog = &dialog;
    if (fromNameGrid) {
        dialog.m_strName = m_pViews->SetNameGrid().GetItemText(0, 1);
        dialog.m_strPrompt = ::GetText("ENTER_NEW_SET_NAME_TEXT");
    }
    CWnd* parent = GetParent();
    // Every path from here on must reach the matching call with 0 at the end, so do not return in
    // between.
    if (parent != nullptr)
        parent->SendMessage(trimpage::kMsgDoNotDisturb, 1, 0);

    LRESULT result = 0;
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK && fromNameGrid) {
        CString name = dialog.m_strName;
        // Trimmed before the lookup, so "  A" is found as the existing "A". Blanks at the end are
        // kept.
        name.TrimLeft(" \t");
        bool store = true;
        // The question comes only for a name that exists already. Cancel stores nothing and
        // returns -1 to the sender.
        if (m_pSet->Contains(name) && ::MessageBox(GetSafeHwnd(), ::GetText("PB_NAME_EXISTS_STORE_ANYWAY"),
                                                   trimpage::kCaption, MB_OKCANCEL) == IDCANCEL) {
            store = false;
            result = -1;
        }
        if (store) {
            m_pViews->SetNameGrid().SetItemText(0, 1, name);
            m_pViews->SetNameGrid().Invalidate();
            // Zero means saved. Only then is the modified flag cleared, the data-set grid given
            // the name and the list of names fetched again; the name grid shows the new name even
            // when saving fails.
            if (m_pSet->SaveAs(name) == 0) {
                m_bModified = 0;
                m_pViews->DataSetGrid().SetItemText(0, 1, name);
                const uint8_t adaptation1 = m_pLink->MasterSet().m_SensorAdaptation.GetValue();
                const uint8_t adaptation2 = IsTwoPlane() ? m_pLink->SlaveSet().m_SensorAdaptation.GetValue() : 0;
                m_pSet->PDB_GetAllSetNamesForAMachineNameWithCurrentSensorAdaptation(adaptation1, adaptation2);
                m_pViews->DataSetGrid().Invalidate();
            }
        }
    }
    // Cleared while the dialog object still exists, so the member does not outlive what it points
    // to and the next request is let in.
    m_pOpenDialog = nullptr;
    if (m_bSetChanged != 0) {
        m_bSetChanged = 0;
        ::MessageBox(GetSafeHwnd(), ::GetText("PB_TERMINATE_TEXT2"), trimpage::kCaption, MB_OK | MB_ICONERROR);
        // Posted, not sent, so that this handler can still release the parent and return before
        // the page is ended.
        if (parent != nullptr)
            parent->PostMessage(trimpage::kMsgEndPrebalancing, 0, 0);
    }
    if (parent != nullptr)
        parent->SendMessage(trimpage::kMsgDoNotDisturb, 0, 0);
    return result;
}

LRESULT CPreBalWindow::OnDestroyPending(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Goes out while the window is still registered with the link; unregistering follows.
    SendRestoreTelegram();
    m_pLink->Unregister(GetSafeHwnd());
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
        // The old pen goes back in before the local one is destroyed, as a pen must not be deleted
        // while selected.
        dc.SelectObject(old);
    }
    CBrush frame(m_bActive != 0 ? m_clrActiveFrame : m_clrInactiveFrame);
    // FrameRect draws a border one pixel wide, so four nested ones make a frame of 4 pixels, the
    // margin OnSize leaves around the tab control. At width 200 the frame covers 0 to 3 and 196 to
    // 199, the control 4 to 195.
    for (int inset = 0; inset < 4; ++inset) {
        CRect r = client;
        r.DeflateRect(inset, inset);
        dc.FrameRect(&r, &frame);
    }
    m_pViews->TabCtrl().Invalidate();
    if (m_nCurrentTab == 0) {
        // The casts give the list one element type, which the differing grid classes would not
        // yield by themselves.
        for (CWnd* grid : {static_cast<CWnd*>(&m_pViews->ParamGrid()), static_cast<CWnd*>(&m_pViews->DataSetGrid()),
                           static_cast<CWnd*>(&m_pViews->MachineGrid()), static_cast<CWnd*>(&m_pViews->ScrewGrid())})
            grid->Invalidate();
    } else {
        m_pViews->PositionGrid1().Invalidate();
    }
    m_pViews->ArrowCursor().Invalidate();
}

}  // namespace Trimpage
