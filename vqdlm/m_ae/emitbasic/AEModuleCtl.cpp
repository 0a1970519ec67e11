// CAEModuleCtl: construction, child windows and layout, the attach, the request cycle, and the
// dispatch of the module's replies.
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdlm/m_ae/emitbasic/internal/ModuleIds.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstring>

namespace EmitBasic {

namespace {

// All three grids are created with this one control id, so the id cannot tell them apart. Their
// spins can be told apart, because each grid gets its own spin id.
constexpr UINT kGridId = 100;
constexpr UINT kMainSpinId = 1157;
constexpr UINT kSetSpinId = 1158;
constexpr UINT kSaveAsSpinId = 1159;
constexpr UINT kArrowId = 1161;
constexpr UINT kCoverId = 1163;
constexpr UINT kGaugeId = 1164;
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet;

using Cycle = PageFrame::CRequestCycle;

// The load sequence: the set records (maximum, minimum, default, active set number, the active
// set), then the configuration records chained on any 0x11 answer; each state's request is sent
// again once a second. State 0 (the active set, when the module names one) is the page's own.
std::vector<Cycle::Link> RequestLinks()
{
    // The state numbers do not rise in load order: state 4 waits for 0x7F, asks for 0x7D and goes
    // to 3, state 3 asks for 0x7E and goes to 2, and state 2 asks for the active set and goes to
    // 0, where AdvanceLoad takes over. State 14 sends nothing more and ends the cycle.
    const int any = Cycle::kAny;
    std::vector<Cycle::Link> links = {{4, any, 0x7F, ModuleTelegram::kSets, 0x7D, 3},
                                      {3, any, 0x7D, ModuleTelegram::kSets, 0x7E, 2},
                                      {2, any, 0x7E, ModuleTelegram::kSets, 0x00, 0},
                                      {1, any, any, ModuleTelegram::kConfiguration, 1, 6},
                                      {14, any, any, Cycle::kNone, 0, CAEModuleCtl::kCycleComplete}};
    Cycle::AppendConfigurationChain(links, ModuleTelegram::kConfiguration, 13, 14);
    return links;
}

std::vector<Cycle::Repeat> RequestRepeats()
{
    // A row has to name the request that is pending in its state. State 3, for example, is entered
    // by asking for 0x7D, so it repeats 0x7D. A changed link above needs the matching change here.
    std::vector<Cycle::Repeat> repeats = {{4, ModuleTelegram::kSets, 0x7F, 4},
                                          {3, ModuleTelegram::kSets, 0x7D, 0},
                                          {2, ModuleTelegram::kSets, 0x7E, 2},
                                          {0, ModuleTelegram::kSets, 0, 0},
                                          {1, ModuleTelegram::kSets, 0, 1},
                                          {5, ModuleTelegram::kConfiguration, 0, 5},
                                          {13, ModuleTelegram::kConfiguration, 9, 13},
                                          {14, ModuleTelegram::kConfiguration, 8, 14}};
    Cycle::AppendConfigurationRepeats(repeats, ModuleTelegram::kConfiguration);
    return repeats;
}

// The auto-repeat: faster from the sixth step; on the value rows from step 16 on to the next
// value ending in 9 (up) or 1 (down), then in tens.
std::vector<PageFrame::CSpinRepeat::Stage> RepeatStages()
{
    using Change = PageFrame::CSpinRepeat::Change;
    // Only the two stages that enlarge the step are flagged for value rows; the shorter period
    // applies to other rows too.
    return {{5, Change::kLaterPeriod, false}, {15, Change::kToNextTen, true}, {16, Change::kTens, true}};
}

}  // namespace

BEGIN_MESSAGE_MAP(CAEModuleCtl, PageFrame::CRecordsPage)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_GRIDSCROLLED, OnGridScrolled)
ON_MESSAGE(WM_QUICKMENUBIT, OnQuickMenuBit)
END_MESSAGE_MAP()

CAEModuleCtl::CAEModuleCtl()
    : CRecordsPage({4, kCycleComplete, RequestLinks(), RequestRepeats(), RepeatStages(), kNotifyMask, kRequestTimer,
                    kRepeatTimer, FontBase::kGuiFont},
                   kTabId),
      m_database(std::make_unique<CAESysDB>()), m_data(std::make_unique<CAEPageData>()),
      m_arrow(std::make_unique<CArrowCursor>()), m_cover(std::make_unique<CHideWnd>()),
      m_tabs(std::make_unique<CAETabCtrl>()), m_mainGrid(std::make_unique<CCockpitGrid>(31)),
      m_setGrid(std::make_unique<CCockpitGrid>(1)), m_saveAsGrid(std::make_unique<CCockpitGrid>(1)),
      m_levels(std::make_unique<CPageAccessLevels>()), m_caption(std::make_unique<CStatic>()),
      m_gauge(std::make_unique<CProgressCtrl>()), m_windowColor(GetSysColor(COLOR_WINDOW)),
      m_gridBackColor(GetSysColor(COLOR_BTNSHADOW))
{
}

CAEModuleCtl::~CAEModuleCtl()
{
    // The window goes while this object and its child controls still exist. Left to a base
    // destructor, messages sent during destruction would no longer reach this class, and the
    // members would already be gone.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// --- Creation and layout ---------------------------------------------------------------------------

int CAEModuleCtl::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors();
    // The positions derived from this rectangle are only a start. LayoutView moves the grids, the
    // gauge and the caption once the page gets its size.
    const CRect t = CreateTabs(*m_tabs, kTabId);
    struct SmallGrid {
        CCockpitGrid* grid;
        CRect rect;
        UINT spinId;
        int columns;
        // A value of 1 or more would create the 32 check boxes, so neither 0 nor -1 creates them.
        int checkColumn;
    } small[] = {
        {m_setGrid.get(), CRect(t.left + 15, t.top + 15, t.right - 15, t.top + 35), kSetSpinId, 4, 0},
        {m_saveAsGrid.get(), CRect(t.left + 15, t.bottom - 35, t.right - 15, t.bottom - 15), kSaveAsSpinId, 3, -1},
    };
    for (const SmallGrid& g : small) {
        g.grid->CreateWithCheckBoxes(g.rect, m_tabs.get(), kGridId, kGridStyle, g.spinId, 1, g.checkColumn);
        SetUpFieldGrid(*g.grid, g.columns, m_gridBackColor);
        g.grid->SetGridLineColor(m_gridLineColor);
    }
    // The grid must be a child of the tab control. A box reports to its great-grandparent, and the
    // chain box, grid, tab control, page is what brings WM_QUICKMENUBIT here.
    m_mainGrid->CreateWithCheckBoxes(CRect(t.left + 5, t.top + 45, t.right - 10, t.bottom - 95), m_tabs.get(), kGridId,
                                     kGridStyle, kMainSpinId, 31, 1);
    SetUpValueGrid(*m_mainGrid, m_gridBackColor);
    m_mainGrid->SetGridLineColor(m_gridLineColor);
    m_mainGrid->EnableVerticalScroll();
    m_mainGrid->NumberCheckBoxes();
    // The cover is a child of the main grid, so its coordinates are the grid's own and it moves
    // along with the grid.
    m_cover->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 100), m_mainGrid.get(),
                    kCoverId);
    // Unlike the grids, the arrow is a child of the page itself. Row positions therefore have to
    // be given to it in page coordinates.
    m_arrow->Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(1, 1, 33, 33), this, kArrowId);
    m_gauge->Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(0, 116, 133, 135), m_tabs.get(), kGaugeId);
    m_gauge->SetRange32(0, 222);
    m_gauge->SetPos(100);
    m_caption->Create("Env-Storage", WS_CHILD | WS_VISIBLE, CRect(0, 96, 133, 115), m_tabs.get(), 0xFFFF);
    m_caption->SetFont(&m_pageFont);
    m_modified = 0;
    // The load starts at step 4, not 0. In step 4 the repeat table supplies the request for 0x7F,
    // whose answer sets off the rest of the chain.
    m_requestCycle.SetStep(4);
    // The tabs are rebuilt before the tab control is asked for its view, so the view shown belongs
    // to the new tabs.
    UpdateControls(true);
    ShowView(m_tabs->GetView());
    StartRequestTimer();
    return 0;
}

void CAEModuleCtl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive before OnCreate has made the tab control; there is nothing to lay
    // out then.
    if (m_tabs->GetSafeHwnd() == nullptr)
        return;
    // The size is read from the window and not taken from cx and cy, because DecodeRecord sends
    // WM_SIZE with both at 0 just to force a new layout.
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(4, 4);
    m_tabs->MoveWindow(&client);
    LayoutView();
}

void CAEModuleCtl::LayoutView()
{
    // The order matters here. The main grid is sized first, its client width gives the column
    // widths, and the width of its fourth column then decides how wide the two small grids become.
    CRect t;
    m_tabs->GetClientRect(&t);
    CCockpitGrid& g = *m_mainGrid;
    // Views 0 and 1 leave room for the small grids: the upper one spans 15 to 36 below the top
    // edge and the main grid starts at 48. The lower one starts 50 above the bottom edge, and the
    // main grid ends at 61 above it.
    const int top = m_view <= 1 ? 48 : (m_view == 2 || m_view == 5 || m_view == 6) ? 35 : 15;
    const int bottom = m_view <= 1 ? 61 : 37;
    const int x = t.left + 33;
    const int y = t.top + top;
    g.MoveWindow(x, y, t.right - 5 - x, t.bottom - bottom - y);
    CRect gc;
    g.GetClientRect(&gc);
    const int w = gc.Width();
    // The row height also serves as a column width, which makes that column's cells square. With
    // no row below the header it is -1, and the helper below skips a negative width.
    const int h = g.GetRowCount() > 1 ? g.GetRowHeight(1) : -1;
    auto widths = [&g](std::initializer_list<int> list) {
        int col = 0;
        for (int width : list) {
            if (col < g.GetColumnCount() && width >= 0)
                g.SetColumnWidth(col, width);
            // Counted even when the width was skipped, so the later widths still reach their own
            // columns.
            ++col;
        }
    };
    switch (m_view) {
    case 0:
    case 1:
        // With w = 400 and h = 20 the columns are 260, 70, 20 and 50, which add up to 400. The
        // square column takes half its width from each neighbour.
        widths({w * 13 / 20, w * 4 / 20 - h / 2, h, w * 3 / 20 - h / 2});
        break;
    case 2:
        widths({w * 15 / 20, w * 5 / 20});
        break;
    case 3:
        widths({w * 11 / 20 + 1, w * 3 / 20, w * 3 / 20, w * 3 / 20});
        break;
    case 4:
        widths({w * 13 / 20, w * 4 / 20, w * 3 / 20});
        break;
    case 5:
    case 6:
        widths({w * 13 / 20, w * 7 / 20 - h, h});
        break;
    default:
        widths({w * 2 / 3, w / 3});
        break;
    }
    if (m_view >= 2) {
        m_setGrid->ShowWindow(SW_HIDE);
        m_saveAsGrid->ShowWindow(SW_HIDE);
        m_cover->ShowWindow(SW_HIDE);
        ShowEnvStorage(false);
    }
    // Goes through screen coordinates because the grids sit inside the tab control while the arrow
    // is placed on the page.
    auto rowTop = [this](CCockpitGrid& grid, int row) {
        CPoint p(0, 0);
        grid.GetCellOrigin(row, 0, &p);
        grid.ClientToScreen(&p);
        ScreenToClient(&p);
        return p.y;
    };
    int ys[CArrowCursor::kRows];
    if (m_view <= 1) {
        const int fourth = g.GetColumnCount() > 3 ? g.GetColumnWidth(3) : 0;
        // Leaves space on the right for the gauge and its caption. A fourth column of 50 keeps 75
        // + 29 = 104 pixels free, and the gauge ends 75 pixels beyond the grid.
        const int right = t.right - static_cast<int>(1.5 * fourth) - 29;
        for (CCockpitGrid* small : {m_setGrid.get(), m_saveAsGrid.get()}) {
            const int sy = small == m_setGrid.get() ? t.top + 15 : t.top + t.bottom - 50;
            small->MoveWindow(t.left + 35, sy, right - (t.left + 35), 21);
            CRect sc;
            small->GetClientRect(&sc);
            const int sw = sc.Width();
            // Both small grids use the set grid's row height, so their columns line up. With sw =
            // 300 and sh = 20 the widths are 165, 115 and 20.
            const int sh = m_setGrid->GetRowHeight(0);
            int col = 0;
            for (int width : {sw * 11 / 20, sw * 9 / 20 - sh, sh}) {
                if (col < small->GetColumnCount() && width >= 0)
                    small->SetColumnWidth(col, width);
                ++col;
            }
            small->ShowWindow(SW_SHOW);
        }
        ShowEnvStorage(TabSet().Mode() == 1);
        CRect r;
        m_saveAsGrid->GetWindowRect(&r);
        ScreenToClient(&r);
        CRect gr(r.right + 1, r.top + 8, r.right + 1 + 74, r.top + 18);
        // The rectangle was worked out in page coordinates, but the gauge is a child of the tab
        // control.
        MapWindowPoints(m_tabs.get(), &gr);
        m_gauge->MoveWindow(&gr);
        CRect cr(r.right + 5, r.top - 7, r.right + 75, r.top + 7);
        MapWindowPoints(m_tabs.get(), &cr);
        m_caption->MoveWindow(&cr);
        // Must come before the rows are measured; in a scrolled grid the arrow would get shifted
        // positions.
        g.SetScrollPos32(SB_VERT, 0);
        ys[0] = rowTop(*m_setGrid, 0);
        m_arrow->SetRowPositions(0, ys, 1);
        // Grid row 0 is the header, so arrow row 0 stands for grid row 1. A grid of 31 rows gives
        // 30 positions.
        for (int r1 = 1; r1 <= 31 && r1 < g.GetRowCount(); ++r1)
            ys[r1 - 1] = rowTop(g, r1);
        m_arrow->SetRowPositions(1, ys, std::min(31, g.GetRowCount() - 1));
        ys[0] = rowTop(*m_saveAsGrid, 0);
        m_arrow->SetRowPositions(2, ys, 1);
        SetVacantRows(m_tabs->GetView() != 0 ? 1 : 0);
        // Each layout of views 0 and 1 puts the cursor back on the set number, including a layout
        // forced by a reply.
        m_arrow->MoveTo(0, 0, 0);
    } else if (m_view == 2 || m_view == 5 || m_view == 6) {
        const bool service = m_levels->GetCell(1).IsService();
        // The row counts for views 5 and 6 appear again in the ShowSpins call below. Both places
        // must agree, or the arrow and the spins would cover different rows.
        const int rows = m_view == 2 ? 22 : m_view == 5 ? (service ? 19 : 7) : (service ? 2 : 1);
        int count = 0;
        for (int r1 = 1; r1 <= rows && r1 < g.GetRowCount(); ++r1)
            ys[count++] = rowTop(g, r1);
        m_arrow->SetRowPositions(1, ys, count);
        m_arrow->MoveTo(1, 0, 0);
        if (m_view == 2)
            m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
    }
    if (m_view <= 1) {
        ShowVisibleSpins();
    } else if (m_view == 5 || m_view == 6) {
        const bool service = m_levels->GetCell(1).IsService();
        g.ShowSpins(SW_SHOW, 0, m_view == 5 ? (service ? 19 : 7) : (service ? 2 : 1));
    } else {
        g.ShowSpins(SW_HIDE, 0);
    }
    g.ResetScrollBars();
    Invalidate(TRUE);
}

void CAEModuleCtl::PaintPage(CDC& dc, const CRect& client)
{
    PaintSelectionFrame(dc, client);
    // Only marks the arrow for repainting, so it is drawn after the frame and stays on top of it.
    m_arrow->Invalidate();
}

// --- Host messages -----------------------------------------------------------------------------------

void CAEModuleCtl::OnAttach(int level)
{
    const int address = GetModuleAddress();
    m_deleteEnvelope = 0;
    SetAccessLevel(level);
    // A module the database does not know yet is added before its mask is read.
    if (m_database->InitDatabase(address) && !m_database->ModuleExists(address))
        m_database->AddModule(address);
    m_mask = kDefaultMask;
    // A separate variable is needed because uint64_t can be a different type from unsigned long
    // long, and a reference to one does not bind to the other. Any result but 0 leaves the default
    // mask in force.
    unsigned long long mask = m_mask;
    if (m_database->GetMaskValue(address, mask, 0) == 0)
        m_mask = mask;
    // The boxes show only the low 32 bits; m_mask keeps the upper ones. The default mask ticks all
    // 32 boxes.
    m_mainGrid->SetCheckBoxes(static_cast<uint32_t>(m_mask));
    CString line;
    line.Format("EmitbasicModule.dll: AttachToModule %d", address);
    CLogComponent::OldWriteLoggingInfo(__FILE__, __LINE__, "CAEModuleCtl::OnInitWindow", 7, line.GetString());
    StartRequestTimer();
}

void CAEModuleCtl::ReloadTexts()
{
    const CAccessLevel& cell = m_levels->GetCell(1);
    // Administrator is tested first, so a cell that is also operator still gets kind 2.
    const int kind = cell.IsAdministrator() ? 2 : cell.IsOperator() ? 1 : 0;
    m_tabs->RefreshTabTexts(kind, cell.IsService() ? 1 : 0);
    // The texts are loaded before ShowView, which sets the view up again.
    m_data->LoadTexts();
    ShowView(m_tabs->GetView());
}

// --- Requests -------------------------------------------------------------------------------------

void CAEModuleCtl::AdvanceLoad(int command, int subCode, const BYTE* payload, size_t length)
{
    if (m_requestCycle.Step() == 0) {
        if ((subCode & 0x7F) == 0) {
            // An empty payload counts as set number 0. The active set is then requested again and
            // the step stays at 0. With a 3, set 3 is requested, becomes the proposed save number,
            // and the cycle goes on at step 1.
            const int n = length >= 1 ? payload[0] : 0;
            SendRequest(ModuleTelegram::kSets, n);
            if (n != 0) {
                m_requestedSet = n;
                m_saveAsNumber = n;
                m_requestCycle.SetStep(1);
            }
        }
        return;
    }
    CountLoadStep(command, subCode);
}

// --- Replies ---------------------------------------------------------------------------------------

void CAEModuleCtl::DecodeRecord(int command, int subCode, const BYTE* payload, size_t length)
{
    CAESet& current = *m_data->GetSet(0);
    CAESet& stored = *m_data->GetSet(1);
    if (command == ModuleTelegram::kSets) {
        if (subCode == 0) {
            // The result decides how much is redone: if true, row count, captions and vacant rows
            // are set up again before the values are filled in; if false, only the values are.
            const bool changed = m_data->DecodeSetValues(0, payload, length);
            m_data->RevertSet(current);
            CAEPageData::LimitOffsets(current);
            if (m_view == 0) {
                if (changed) {
                    m_mainGrid->SetRowCount(31);
                    SetViewTexts(0);
                    SetVacantRows(0);
                }
                FillSetView(current);
                m_mainGrid->RefreshEditText(m_selectAll);
                // A 0 in m_selectAll thus holds for a single refresh.
                m_selectAll = 1;
            }
        } else if (subCode == 0x7D || subCode == 0x7F) {
            if (subCode == 0x7D)
                m_data->DecodeSetMinima(payload, length);
            else
                m_data->DecodeSetMaxima(payload, length);
            if (m_view == 3)
                FillSetView(current);
        } else if (subCode == 0x7E) {
            m_data->DecodeSetDefaults(payload, length);
            if (m_view == 4)
                FillSetView(current);
        } else if (length >= 1 && payload[0] == m_requestedSet) {
            const bool changed = m_data->DecodeSetValues(1, payload, length);
            m_data->RevertSet(stored);
            CAEPageData::LimitOffsets(stored);
            if (m_view == 1) {
                if (changed) {
                    SetViewTexts(1);
                    SetVacantRows(1);
                }
                FillSetView(stored);
            } else {
                if (changed) {
                    ShowView(0);
                    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
                } else {
                    SetVacantRows(0);
                }
                FillSetView(current);
            }
        }
        return;
    }
    if (command != ModuleTelegram::kConfiguration || subCode > 9)
        return;
    // Indexed by sub code: 0 to 3 are the configuration's records and 4 to 7 the parameters'. Sub
    // code 6, for example, gives index 2, the defaults.
    static const CAEPageData::Limit kConfigurationKinds[4] = {CAEPageData::kValues, CAEPageData::kMinima,
                                                              CAEPageData::kDefaults, CAEPageData::kMaxima};
    if (subCode <= 3) {
        m_data->DecodeConfiguration(kConfigurationKinds[subCode], payload, length);
        if (subCode == 0) {
            m_data->RevertConfiguration();
            if (m_view == 5)
                FillConfigurationView();
        }
    } else if (subCode <= 7) {
        m_data->DecodeParameters(kConfigurationKinds[subCode - 4], payload, length);
        if (subCode == 4) {
            m_data->RevertParameters();
            if (m_view == 6)
                FillParametersView();
        }
    } else if (subCode == 8) {
        m_data->DecodeIdentification(payload, length);
        // In the load cycle the identification is requested in the last state, so the shown view
        // is set up once more when loading ends.
        ShowView(m_view);
        // Sent and not posted, so the layout is finished before the fields are filled.
        SendMessage(WM_SIZE, SIZE_RESTORED, 0);
        if (m_view == 7)
            FillIdentificationView();
    } else {
        m_data->DecodeDiagnosis(payload, length);
        if (m_view == 8)
            FillDiagnosisView();
    }
}

}  // namespace EmitBasic
