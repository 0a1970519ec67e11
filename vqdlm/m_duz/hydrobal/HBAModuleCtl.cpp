// CHBAModuleCtl: construction, child windows, painting, the attach, the load sequence and the
// routing of the module's records.
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/journal/LogComponent.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstdlib>
#include <cstring>

namespace HydroBal {

namespace {

// The three grids share this id and differ in their spin ids. SpinPressed therefore tells them
// apart by pointer.
constexpr UINT kGridId = 100;
constexpr UINT kGridSpinId = 1157;
constexpr UINT kSetSpinId = 1158;
constexpr UINT kSaveAsSpinId = 1159;
constexpr UINT kCursorId = 1161;
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet;

using Cycle = PageFrame::CRequestCycle;

// The load sequence: the set records (maximum, minimum, active set number, default, the active
// set), then the configuration records chained on any 0x11 answer; each step's request is sent
// again once a second. Step 2 (the active set, whose number step 0 took) is the page's own.
std::vector<Cycle::Link> LoadLinks()
{
    const int any = Cycle::kAny;
    // Each row reads as step, expected answer, next request and next step. In step 4 the answer
    // 0x7F leads to the request 0x7D and step 3; from there the path is 0, 2, 1, 6 and on to 13
    // and kLoadComplete. Step numbers are labels, not an order. Step 2 has no row because
    // AdvanceLoad handles it.
    std::vector<Cycle::Link> links = {{4, any, 0x7F, ModuleTelegram::kSets, 0x7D, 3},
                                      {3, any, 0x7D, ModuleTelegram::kSets, 0x00, 0},
                                      {0, any, 0x00, ModuleTelegram::kSets, 0x7E, 2},
                                      {1, any, any, ModuleTelegram::kConfiguration, 1, 6},
                                      {13, any, any, Cycle::kNone, 0, CHBAModuleCtl::kLoadComplete}};
    Cycle::AppendConfigurationChain(links, ModuleTelegram::kConfiguration, 14, 13);
    return links;
}

std::vector<Cycle::Repeat> LoadRepeats()
{
    // The first field is the waiting step, followed by the request to repeat for it. Step 3
    // repeats 0x7D, the request that led into it. No row listed in LoadLinks leads to step 4, so
    // its request 0x7F comes from this table.
    std::vector<Cycle::Repeat> repeats = {
        {0, ModuleTelegram::kSets, 0x00, 0},         {1, ModuleTelegram::kSets, 0x00, 1},
        {2, ModuleTelegram::kSets, 0x7E, 2},         {3, ModuleTelegram::kSets, 0x7D, 0},
        {4, ModuleTelegram::kSets, 0x7F, 4},         {5, ModuleTelegram::kConfiguration, 0, 6},
        {13, ModuleTelegram::kConfiguration, 8, 13}, {14, Cycle::kNone, 0, 14}};
    Cycle::AppendConfigurationRepeats(repeats, ModuleTelegram::kConfiguration);
    return repeats;
}

// The rows whose auto-repeat moves to round numbers (the number rows of the set views).
bool RoundsRepeat(int row)
{
    // These are the rows TypedRow opens to typing, except row 10.
    return row == 2 || row == 4 || row == 5 || row == 6 || row == 7 || row == 9 || row == 12;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHBAModuleCtl, PageFrame::CRecordsPage)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_GRIDSCROLLED, OnGridScrolled)
END_MESSAGE_MAP()

CHBAModuleCtl::CHBAModuleCtl()
    : CRecordsPage({4, kLoadComplete, LoadLinks(), LoadRepeats(), PageFrame::CSpinRepeat::TensThenHundreds(),
                    kNotifyMask, kRequestTimer, kRepeatTimer},
                   kTabId),
      m_data(std::make_unique<CHBAPageData>()), m_cursor(std::make_unique<CArrowCursor>()),
      m_tabs(std::make_unique<CBALTabCtrl>()), m_grid(std::make_unique<CCockpitGrid>(19)),
      m_setField(std::make_unique<CCockpitGrid>(1)), m_saveAsField(std::make_unique<CCockpitGrid>(1)),
      m_levels(std::make_unique<CPageAccessLevels>()), m_shadowColor(GetSysColor(COLOR_BTNSHADOW)),
      m_windowColor(GetSysColor(COLOR_WINDOW))
{
    m_levels->SetLevel(4);  // the page starts at the level that an attach with level 4 leaves alone
}

CHBAModuleCtl::~CHBAModuleCtl()
{
    // The window goes while the members still exist, because messages sent during its destruction
    // may reach this object and its child controls.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// --- Creation and painting ----------------------------------------------------------------------------

int CHBAModuleCtl::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors();
    // The tabs come first: they are the parent of the three grids, and the returned rectangle
    // places them.
    const CRect t = CreateTabs(*m_tabs, kTabId);
    const struct {
        CCockpitGrid* grid;
        CRect rect;
        UINT spinId;
    } fields[] = {
        {m_setField.get(), CRect(t.left + 15, t.top + 15, t.right - 15, t.top + 35), kSetSpinId},
        {m_saveAsField.get(), CRect(t.left + 15, t.bottom - 35, t.right - 15, t.bottom - 15), kSaveAsSpinId},
    };
    for (const auto& f : fields) {
        // The last argument matches the number given to the grid's constructor, 1 here and 19 for
        // the main grid. Change both together.
        f.grid->Create(f.rect, m_tabs.get(), kGridId, kGridStyle, f.spinId, 1);
        SetUpFieldGrid(*f.grid, 3, m_shadowColor);
        f.grid->SetGridLineColor(m_gridLineColor);
    }
    m_grid->Create(CRect(t.left + 5, t.top + 45, t.right - 10, t.bottom - 95), m_tabs.get(), kGridId, kGridStyle,
                   kGridSpinId, 19);
    m_grid->EnableVerticalScroll();
    SetUpValueGrid(*m_grid, m_shadowColor);
    m_grid->SetGridLineColor(m_gridLineColor);
    // The arrow is a child of the page, not of the tab control, so its positions count from the
    // page's corner. The rectangle is 32 by 32, the size MoveTo keeps.
    m_cursor->Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(1, 1, 33, 33), this, kCursorId);
    // Step 4 is the start of the load sequence and must be set before the request timer runs.
    m_requestCycle.SetStep(4);
    EnableSoftKeys(true);
    // The view is selected once all child windows exist.
    SelectView(m_tabs->GetView());
    StartRequestTimer();
    return 0;
}

void CHBAModuleCtl::PaintPage(CDC& dc, const CRect& client)
{
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CPen shadow(PS_SOLID, 1, RGB(0x71, 0x6F, 0x64));
    CPen* oldPen = dc.SelectObject(&shadow);
    // The line runs down the right side, then left along the bottom. In a client area of 560 by
    // 315 it goes from (556, 4) to (556, 311) and on to (2, 311).
    dc.MoveTo(client.right - 4, 4);
    dc.LineTo(client.right - 4, client.bottom - 4);
    dc.LineTo(2, client.bottom - 4);
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc.SelectObject(oldPen);
    PaintSelectionFrame(dc, client);
    dc.SetBkMode(oldMode);
    m_cursor->Invalidate(TRUE);
}

// --- Host messages -------------------------------------------------------------------------------------

void CHBAModuleCtl::OnAttach(int level)
{
    SetAccessLevel(level);
    CString line;
    line.Format("DUZModule.dll: AttachToModule %d", GetModuleAddress());
    CLogComponent::OldWriteLoggingInfo("vqdlm\\m_duz\\hydrobal\\hbamodulectl", 221, "CHBAModuleCtl::OnInitWindow", 7,
                                       line.GetString());
}

void CHBAModuleCtl::ReloadTexts()
{
    const int level = Level();
    // Level 0 has tab set 0, levels 1 and 2 have set 1, and higher levels have the full set. The
    // diagnosis tab needs level 5: level 4 gets seven captions, level 5 eight.
    m_tabs->UpdateTabTexts(level > 2 ? 2 : level > 0 ? 1 : 0, level > 4 ? 1 : 0);
    m_data->ReloadTexts();
    // Selecting the same view again, after both text sources are renewed, shows it in the new
    // language.
    SelectView(m_tabs->GetView());
}

// --- Requests --------------------------------------------------------------------------------------------

void CHBAModuleCtl::SendSet(BYTE setByte, int which)
{
    BYTE telegram[1 + CHBAPageData::kSetBytes];
    telegram[0] = setByte;
    m_data->EncodeSet(which, telegram + 1);
    SendToModule(ModuleTelegram::kSets, telegram, sizeof telegram);
}

void CHBAModuleCtl::SendConfiguration()
{
    BYTE telegram[1 + CHBAPageData::kConfigurationBytes];
    // The first byte is the record number under which DecodeRecord receives the same record: 0 for
    // the configuration, 4 for the module parameters.
    telegram[0] = 0;
    m_data->EncodeConfiguration(telegram + 1);
    SendToModule(ModuleTelegram::kConfiguration, telegram, sizeof telegram);
}

void CHBAModuleCtl::SendModuleParameters()
{
    BYTE telegram[1 + CHBAPageData::kModuleParameterBytes];
    telegram[0] = 4;
    m_data->EncodeModuleParameters(telegram + 1);
    SendToModule(ModuleTelegram::kConfiguration, telegram, sizeof telegram);
}

// --- Load sequence -------------------------------------------------------------------------------------

void CHBAModuleCtl::AdvanceLoad(int command, int subCode, const BYTE* data, size_t length)
{
    const int sub = subCode & 0x7F;
    // Step 2 waits for the defaults and then asks for the active set. The number of that set is
    // known only at run time, so the fixed link table cannot hold this request. Other answers
    // leave the step as it is, and CountLoadStep is not called.
    if (m_requestCycle.Step() == 2) {
        if (sub == 0x7E) {
            SendRequest(ModuleTelegram::kSets, static_cast<BYTE>(m_setNumber));
            m_requestCycle.SetStep(1);
        }
        return;
    }
    // The number must be kept before CountLoadStep moves on, because step 2 uses it. If the first
    // byte is 5, step 2 later requests set 5. An empty record leaves the number alone.
    if (m_requestCycle.Step() == 0 && sub == 0x00 && length >= 1)
        m_setNumber = data[0];  // the active set number
    CountLoadStep(command, subCode);
}

// --- Records -------------------------------------------------------------------------------------------

void CHBAModuleCtl::DecodeRecord(int command, int subCode, const BYTE* data, size_t length)
{
    CHBAPageData& d = *m_data;
    if (command == ModuleTelegram::kSets) {
        // Sub-codes 0, 0x7D, 0x7E and 0x7F are the current set, minimum, default and maximum;
        // other values are stored sets. Every record is decoded whatever the view, but only a view
        // that shows it is refilled.
        if (subCode == 0) {
            d.DecodeSet(0, data, length);
            CHBAPageData::RevertSet(d.GetSet(0));
            if (m_view == 0) {
                FillSetView(d.GetSet(0));
                m_grid->RefreshEditText(m_selectAll);
                // SpinPressed clears this flag for one refresh, so the answer to a spin step
                // updates the edit text with 0. Afterwards it is 1 again.
                m_selectAll = 1;
                EnableSoftKeys(false);
            }
        } else if (subCode == 0x7D) {
            d.DecodeSetMinimum(data, length);
            // The ranges and the defaults are also displayed through set 0, so the refill passes
            // that set and not a separate one.
            if (m_view == 2)
                FillSetView(d.GetSet(0));
        } else if (subCode == 0x7E) {
            d.DecodeSetDefault(data, length);
            if (m_view == 3)
                FillSetView(d.GetSet(0));
        } else if (subCode == 0x7F) {
            d.DecodeSetMaximum(data, length);
            if (m_view == 2)
                FillSetView(d.GetSet(0));
        } else if (d.DecodeSet(1, data, length) != 0) {
            CHBAPageData::RevertSet(d.GetSet(1));
            if (m_view == 1) {
                // The number follows the record only while the stored set is shown. In view 0 the
                // same variable holds the save-as target, which a late answer must not replace.
                m_setNumber = data[0];
                FillSetView(d.GetSet(1));
            }
        }
        return;
    }
    // Sub-codes above 9 are dropped, so the default branch below is the one for 9, the diagnosis.
    if (command != ModuleTelegram::kConfiguration || subCode > 9)
        return;
    switch (subCode) {
    case 0:
        d.DecodeConfiguration(data, length);
        d.RevertConfiguration();
        if (m_view == 4)
            FillConfigurationView();
        break;
    // Minimum, default and maximum records, here and in cases 5 to 7, are only decoded. No view is
    // refilled for them.
    case 1:
        d.DecodeConfigurationMinimum(data, length);
        break;
    case 2:
        d.DecodeConfigurationDefault(data, length);
        break;
    case 3:
        d.DecodeConfigurationMaximum(data, length);
        break;
    case 4:
        d.DecodeModuleParameters(data, length);
        d.RevertModuleParameters();
        if (m_view == 5)
            FillModuleParametersView();
        break;
    case 5:
        d.DecodeModuleParametersMinimum(data, length);
        break;
    case 6:
        d.DecodeModuleParametersDefault(data, length);
        break;
    case 7:
        d.DecodeModuleParametersMaximum(data, length);
        break;
    case 8:
        d.DecodeIdentification(data, length);
        if (m_view == 6)
            FillIdentificationView();
        EnableSoftKeys(false);
        break;
    default:
        d.DecodeDiagnosis(data, length);
        if (m_view == 7)
            FillDiagnosisView();
        break;
    }
}

// --- Auto-repeat ---------------------------------------------------------------------------------------

int CHBAModuleCtl::RoundingValue(int row) const
{
    // -1 means that the row is not rounded. The row count is checked because the grid's rows
    // depend on the view.
    if (!RoundsRepeat(row) || row >= m_grid->GetRowCount())
        return -1;
    // The size of the number counts, not its sign: "-40" gives 40. Text without a leading number
    // gives 0.
    return std::abs(std::atoi(m_grid->GetItemText(row, 1).GetString()));
}

}  // namespace HydroBal
