// CGagingWindow: construction and children, the attach, the request cycle, the module's
// telegrams, the timers, access level, soft-key enabling, help context and the tab change.
#include "vqdlm/m_gaging/gaging/GagingWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"
#include "vqdlm/m_gaging/gaging/frame/Arrow.h"
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"
#include "vqdlm/m_gaging/gaging/frame/GagingHeader.h"
#include "vqdlm/m_gaging/gaging/frame/MerlinBitmap.h"
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

#include <cstring>

namespace Gaging {

using Devlink::CDeliveredTelegram;

namespace {

// Runs the gauging page from window creation to live display. OnCreate builds the child windows,
// OnAttach starts the request cycle, and each answer passes through OnModuleSet, which first
// decodes it into the records and then lets the cycle send the next request. The first live
// telegram ends the cycle in OnModuleData, which from then on feeds the graph and the value line.
// TabChanged is the one way from view to view: it settles unsaved input of the view being left,
// asks for data of the new one, and then selects it and lays it out. These paths share
// m_nCurrentView, m_bModified and m_bOnline.
constexpr UINT kGridId = 100;
constexpr UINT kNumberGridId = 101;
constexpr UINT kHiddenGridId = 102;
constexpr UINT kGridSpinId = 1170;
constexpr UINT kNumberSpinId = 1180;
constexpr UINT kHiddenSpinId = 1190;
constexpr UINT kWatchdogPeriodMs = 2000;
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet;

using Cycle = PageFrame::CRequestCycle;

// The load sequence: identification and versions, then each record kind's maximum, minimum and
// values (the values from the record's first index, the sequence's from its least number), and
// last the live values of the channel, whose first telegram ends the cycle. Each answer must
// have its kind's least delivered length; the current request is sent again once a second.
std::vector<Cycle::Link> GagingLoadLinks()
{
    constexpr int any = Cycle::kAny;
    constexpr int page = Cycle::kPageArgument;  // the first index, or the sequence's least number
    // A row reads: in this step, on an answer with this sub code and at least this length, send
    // the next request and go to its step. Step 0 waits for 8, then asks for 9 and goes to step 1.
    // Steps 2 to 6 wait for minima (0x20 + kind), 7 to 11 for maxima (0x40 + kind) and 12 to 16
    // for values.
    return {
        {0, any, 8, ModuleTelegram::kConfiguration, 9, 1, 51},
        {1, any, 9, ModuleTelegram::kSets, 0x45, 11, 51},
        {11, any, 0x45, ModuleTelegram::kSets, 0x25, 6, 28},
        {6, any, 0x25, ModuleTelegram::kSets, 5, 16, 28},
        {16, any, 5, ModuleTelegram::kSets, 0x41, 7, 28},
        {7, any, 0x41, ModuleTelegram::kSets, 0x21, 2, 28},
        {2, any, 0x21, ModuleTelegram::kSets, 1, 12, 28, page},
        {12, any, 1, ModuleTelegram::kSets, 0x42, 8, 28},
        {8, any, 0x42, ModuleTelegram::kSets, 0x22, 3, 42},
        {3, any, 0x22, ModuleTelegram::kSets, 2, 13, 42, page},
        {13, any, 2, ModuleTelegram::kSets, 0x43, 9, 42},
        {9, any, 0x43, ModuleTelegram::kSets, 0x23, 4, 39},
        {4, any, 0x23, ModuleTelegram::kSets, 3, 14, 39, page},
        {14, any, 3, ModuleTelegram::kSets, 0x24, 5, 39},
        {5, any, 0x24, ModuleTelegram::kSets, 0x44, 10, 29},
        {10, any, 0x44, ModuleTelegram::kSets, 4, 15, 29, page},
        {15, any, 4, ModuleTelegram::kDataBlock2, 0, CGagingWindow::kLiveValueStep, 29},
    };
}

std::vector<Cycle::Repeat> GagingLoadRepeats()
{
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    // One row for each waiting step, naming the request to send again. It must match the request
    // in the link that leads to that step: step 11 is entered with 0x45 and repeats 0x45.
    return {{0, configuration, 8, 0}, {1, configuration, 9, 1}, {2, sets, 0x21, 2},   {3, sets, 0x22, 3},
            {4, sets, 0x23, 4},       {5, sets, 0x24, 5},       {6, sets, 0x25, 6},   {7, sets, 0x41, 7},
            {8, sets, 0x42, 8},       {9, sets, 0x43, 9},       {10, sets, 0x44, 10}, {11, sets, 0x45, 11},
            {12, sets, 1, 12, 0},     {13, sets, 2, 13, 0},     {14, sets, 3, 14, 0}, {15, sets, 4, 15, 0},
            {16, sets, 5, 16}};
}

// The auto-repeat: faster from the sixth step, in tens from step 17, in hundreds from step 38.
std::vector<PageFrame::CSpinRepeat::Stage> GagingRepeatStages()
{
    using Change = PageFrame::CSpinRepeat::Change;
    return {{5, Change::kLaterPeriod, false}, {16, Change::kTens, false}, {37, Change::kHundreds, false}};
}

// The least delivered length of a record telegram by kind (1-5), minimum and maximum alike.
int MinimumLength(int kind)
{
    // The same lengths stand in the load links, so change both together. A kind outside 1 to 5
    // gives 0, which would pass any length; DecodeRecord therefore tests the kind as well.
    static constexpr int kMinimum[] = {0, 28, 42, 39, 29, 28};
    return kind >= 1 && kind <= 5 ? kMinimum[kind] : 0;
}

// The view that shows a record kind.
int ViewOfKind(int kind)
{
    // Kinds count from 1 and views from 0 in the same order, so kind 3, the limits, belongs to
    // view 2.
    return kind - 1;
}

}  // namespace

// Messages without an entry here go on to CSettingsPage.
BEGIN_MESSAGE_MAP(CGagingWindow, PageFrame::CSettingsPage)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_NOTIFY(TCN_SELCHANGE, CGagingWindow::kTabId, OnTabChange)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_SPINUP, OnSpinUp)
ON_MESSAGE(WM_SPINDOWN, OnSpinDown)
ON_MESSAGE(WM_SPINRELEASE, OnSpinRelease)
ON_MESSAGE(WM_SPINOUTSIDE, OnSpinOutside)
ON_MESSAGE(WM_SPININSIDE, OnSpinInside)
ON_MESSAGE(WM_STEPUP, OnStepUp)
ON_MESSAGE(WM_STEPDOWN, OnStepDown)
END_MESSAGE_MAP()

CGagingWindow::CGagingWindow()
    : CSettingsPage({0, kLoaded, GagingLoadLinks(), GagingLoadRepeats(), GagingRepeatStages(), kNotifyMask,
                     kRequestTimer, kRepeatTimer}),
      m_pRecords(std::make_unique<CGagingRecords>()), m_pArrow(std::make_unique<CArrow>()),
      m_pGraph(std::make_unique<CMeasureGraph>()), m_pTabCtrl(std::make_unique<CGagingTabCtrl>()),
      m_pGrid(std::make_unique<CCockpitGrid>(7)), m_pNumberGrid(std::make_unique<CCockpitGrid>(1)),
      m_pHiddenGrid(std::make_unique<CCockpitGrid>(1)), m_pLevels(std::make_unique<CPageAccessLevels>()),
      m_pBitmap(std::make_unique<CMerlinBitmap>()), m_WindowColor(::GetSysColor(COLOR_WINDOW)),
      m_ShadowColor(::GetSysColor(COLOR_BTNSHADOW))
{
    // A first colour only; OnCreate sets the page's own once the frame colours are known.
    m_pGraph->SetBkColor(RGB(236, 233, 216));
    m_pLevels->SetLevel(4);  // until the host sends the operator's level
}

CGagingWindow::~CGagingWindow()
{
    // The children go before the window (their windows are children of it).
    m_pTabCtrl.reset();
    m_pGrid.reset();
    m_pNumberGrid.reset();
    m_pHiddenGrid.reset();
    m_pRecords.reset();
    m_pArrow.reset();
    m_pLevels.reset();
    m_pGraph.reset();
    m_pValueLine.reset();
    m_pHeader.reset();
    m_pBitmap.reset();
    // Reached with a window only if the host has not destroyed it already.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// --- Creation --------------------------------------------------------------------------------------

int CGagingWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // Comes first because the value line and the graph are given m_BkColor below.
    TakeFrameColors(m_BkColor, m_ActiveColor);
    // Made here and not in the constructor, since the line and the header take this window as
    // their parent.
    m_pValueLine = std::make_unique<Merlin::CDoubleNumericLine>(this, m_BkColor);
    m_pValueLine->Show(0);
    m_pHeader = std::make_unique<CGagingHeader>(this);

    CRect client;
    GetClientRect(&client);
    const CRect t = CreateTabs(*m_pTabCtrl, client, kTabId);

    m_pNumberGrid->Create(CRect(t.left + 15, t.top + 15, t.right - 15, t.top + 35), this, kNumberGridId, kGridStyle,
                          kNumberSpinId, 1);
    SetUpFieldGrid(*m_pNumberGrid, 3, m_ShadowColor);
    m_pNumberGrid->SetTextBkColor(m_GreyColor);

    m_pGrid->Create(CRect(t.left + 15, t.top + 45, t.right - 15, t.bottom - 35), this, kGridId, kGridStyle, kGridSpinId,
                    7);
    SetUpValueGrid(*m_pGrid, m_ShadowColor);
    m_pGrid->SetTextBkColor(m_WindowColor);

    // Created without WS_VISIBLE, like the picture below; the picture is shown by OnSize in the
    // sequence view.
    m_pHiddenGrid->Create(CRect(0, 0, 10, 10), this, kHiddenGridId, WS_CHILD, kHiddenSpinId, 1);

    m_pArrow->Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(5, 0, 37, 32), this, kArrowId);
    m_pGraph->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 0);
    m_pGraph->SetBkColor(m_BkColor);
    m_pGraph->SetZeroPosition(1);
    m_pGraph->SetRange(400);
    m_pBitmap->Create(nullptr, "", WS_CHILD, CRect(0, 0, CMerlinBitmap::kWidth + 2, CMerlinBitmap::kHeight + 2), this,
                      0);

    m_pValueLine->SetValue(0);
    // Fills the tab control and selects a tab, so it goes before SelectView, which is given that
    // selection.
    EnableSoftkeys(true);
    SelectView(m_pTabCtrl->GetCurSel() < 0 ? 0 : m_pTabCtrl->GetCurSel());
    // Lays out the children now that they all exist; earlier size messages were ignored by OnSize.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return 0;
}

BOOL CGagingWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    // TRUE tells Windows that the background is done, so no default erasing follows.
    return TRUE;
}

void CGagingWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const COLORREF frame = IsSelected() ? m_ActiveColor : m_BkColor;
    // Three nested frames of one pixel make the border, in the active colour while the page is
    // selected and otherwise in the background's, which hides it.
    for (int i = 0; i < 3; ++i) {
        dc.Draw3dRect(&rect, frame, frame);
        rect.DeflateRect(1, 1);
    }
    rect.DeflateRect(1, 1);
    dc.FillSolidRect(&rect, m_BkColor);
    // The fill above may have covered the arrow, so it is asked to draw itself again.
    if (m_pArrow->GetSafeHwnd() != nullptr)
        m_pArrow->Invalidate();
}

BOOL CGagingWindow::PreTranslateMessage(MSG* msg)
{
    // The framework offers a child's messages to its parent windows before dispatch, so a comma
    // typed in an edit field of this page arrives there as a point.
    if (msg->message == WM_CHAR && msg->wParam == ',')
        msg->wParam = '.';
    return CWnd::PreTranslateMessage(msg);
}

// --- Host messages ---------------------------------------------------------------------------------

void CGagingWindow::OnAttach(int level)
{
    // Before the access level, because SetAccessLevel runs TabChanged, which takes the new view
    // from the selected tab.
    m_pTabCtrl->SetCurSel(0);
    SetAccessLevel(level);
    CString line;
    line.Format("GagingModule.dll: AttachToModule %d", GetModuleAddress() & 0xFF);
    CLogComponent::OldWriteLoggingInfo(__FILE__, __LINE__, "CGagingWindow::OnInitWindow", 7, line.GetString());
    // The cycle starts from the beginning at each attach, and the timer sends its requests.
    m_requestCycle.SetStep(0);
    StartRequestTimer();
    SetTimer(kWatchdogTimer, kWatchdogPeriodMs, nullptr);
}

void CGagingWindow::ReloadTexts()
{
    m_pTabCtrl->ResetTabs(AccessClass());
    // Rebuilding the tabs loses the selection, so it is restored from the index TabChanged stored.
    // Selecting the same view again then fetches its texts anew.
    m_pTabCtrl->SetCurSel(m_pTabCtrl->GetCurrentTab());
    SelectView(m_nCurrentView);
}

LRESULT CGagingWindow::OnModuleOffline(WPARAM, LPARAM)
{
    m_pHeader->SetOffline(true);
    // Makes the next record or live telegram clear the offline sign in the header.
    m_bOnline = false;
    return 1;
}

void CGagingWindow::SetAccessLevel(int level)
{
    // The same level again causes no rebuild, so the operator's place on the page is kept.
    if (level == m_pLevels->m_level)
        return;
    // A level outside 0 to 5 is not stored, yet the page is still set back to its selected tab
    // with the level it had.
    if (level >= 0 && level <= 5)
        m_pLevels->SetLevel(static_cast<uint8_t>(level));
    m_nCurrentView = kChannelView;
    TabChanged();
    // The set of tabs depends on the access class, so the tab control is rebuilt too.
    EnableSoftkeys(true);
}

// --- Load cycle ------------------------------------------------------------------------------------

int CGagingWindow::PageArgument(int, int subCode) const
{
    // The sequence minimum is fetched in step 5 and its values in step 15, so the least number is
    // already decoded when it is needed here.
    if (subCode == CGagingRecords::kSequence)
        return m_pRecords->Sequence().m_Number.GetMin();
    return m_pRecords->GetStartIndex();
}

void CGagingWindow::TakeAnswer(int command, int subCode, int length)
{
    // Kept because Advance changes the step, and the test for step 12 below is about the one just
    // left.
    const int left = m_requestCycle.Step();
    // An answer that does not fit the current step leaves the cycle and its timer as they are, so
    // the pending request is still repeated.
    if (!m_requestCycle.Advance(command, subCode, length))
        return;
    if (m_requestCycle.Step() == kLiveValueStep) {
        KillTimer(kRequestTimer);  // the live values come by themselves
        return;
    }
    StartRequestTimer();  // a full period for the next answer
    // The channel's values have just arrived (sub code 1). Its number is now known, so the
    // selected tab is set up again and can ask for the right live data.
    if (left == 12) {
        m_pValueLine->Show(1);
        TabChanged();
    }
}

// --- Telegrams -------------------------------------------------------------------------------------

void CGagingWindow::DecodeRecord(BYTE command, BYTE subCode, const BYTE* payload, int payloadLength, int length)
{
    // A negative length would turn into a huge unsigned one; it counts as empty.
    const UINT size = payloadLength > 0 ? static_cast<UINT>(payloadLength) : 0;
    if (command == ModuleTelegram::kSets && !(subCode & 0x80)) {
        // The low five bits are the kind, the next two the mode: 0x42 is kind 2 with mode 0x40,
        // the calibration maxima. Mode 0x60 and sub codes with the top bit set are not records and
        // are passed over.
        const int kind = subCode & 0x1F;
        const int mode = subCode & 0x60;
        if (kind >= 1 && kind <= 5 && length >= MinimumLength(kind) && (mode == 0 || mode == 0x20 || mode == 0x40)) {
            if (mode == 0) {
                m_pRecords->Decode(kind, payload, size);
                m_pRecords->Revert(kind);
                if (kind == CGagingRecords::kBasic) {
                    int unit = -1;
                    int decimals = 0;
                    // Sets how the large value line shows lengths: 'M' gives unit 2 with 4
                    // decimals, 171 and 172 share unit 3 with 1 and 2 decimals. An unknown code
                    // leaves unit at -1 and the line as it was.
                    switch (m_pRecords->Basic().m_DisplayedUnit.GetValue()) {
                    case 'H':
                        unit = 0;
                        decimals = 6;
                        break;
                    case 'I':
                        unit = 0;
                        decimals = 5;
                        break;
                    case 'M':
                        unit = 2;
                        decimals = 4;
                        break;
                    case 'T':
                        unit = 1;
                        decimals = 3;
                        break;
                    case 171:
                        unit = 3;
                        decimals = 1;
                        break;
                    case 172:
                        unit = 3;
                        decimals = 2;
                        break;
                    default:
                        break;
                    }
                    if (unit >= 0) {
                        m_pValueLine->SetUnit(unit);
                        m_pValueLine->SetDecimals(decimals);
                    }
                }
            } else if (mode == 0x20) {
                m_pRecords->DecodeMin(kind, payload, size);
            } else {
                m_pRecords->DecodeMax(kind, payload, size);
            }
            // Values, minima and maxima all end here, but the grid changes only if the view of
            // this kind is on show.
            FillIfShown(ViewOfKind(kind));
        }
    }
    if (command == ModuleTelegram::kSets || command == ModuleTelegram::kConfiguration) {
        // Sub codes 8 and 9 lie outside the kinds 1 to 5, so a telegram handled here was not
        // decoded as a record above.
        if (subCode == 8 && length >= 51) {
            m_pRecords->DecodeIdentification(payload, size);
            FillIfShown(kIdentificationView);
            m_pHeader->SetProductLine(m_pRecords->Identification().m_ModelText);
        } else if (subCode == 9 && length >= 53) {
            m_pRecords->DecodeVersions(payload, size);
            FillIfShown(kIdentificationView);
        }
    }
}

LRESULT CGagingWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_bOnline) {
        m_pHeader->SetOffline(false);
        m_bOnline = true;
    }
    const int length = telegram.Length();
    const BYTE subCode = telegram.SubCode();
    // Decoding must come before the cycle moves on: the next request may take its argument from
    // this record, and after step 12 TabChanged reads the channel number from it.
    DecodeRecord(telegram.FrameType(), subCode, telegram.Payload(), telegram.PayloadLength(), length);
    TakeAnswer(telegram.FrameType(), subCode, length);
    return 0;
}

LRESULT CGagingWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() <= CDeliveredTelegram::kData)
        return 0;
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        m_bOnline = true;
        // Read and cleared by the watchdog timer; the keep-alive is the one telegram that sets it.
        m_bHeard = true;
        return 0;
    }
    if (telegram.FrameType() != ModuleTelegram::kModuleState)
        return 0;
    BYTE block[CSequence::kStateBlockSize] = {};
    for (int i = 0; i < static_cast<int>(CSequence::kStateBlockSize); ++i)
        block[i] = telegram.Byte(CDeliveredTelegram::kData + i);
    // The state belongs to the sequence record and is stored whatever the view; the sequence view
    // is refilled if it is on show.
    m_pRecords->Sequence().SetStateBlock(block);
    FillIfShown(kSequenceView);
    if (telegram.Length() >= 14) {
        const int code = telegram.Byte(CDeliveredTelegram::kData + 5);
        CString status;
        // Code 0 clears the status. Codes 13 to 31 show just the number, and the others look up a
        // text by key: 40 reads "ERROR_CODE_40".
        if (code == 0) {
            status = "";
        } else if (code >= 13 && code <= 31) {
            status.Format("%s: %d", GetText("ERROR").GetString(), code);
        } else {
            CString key;
            key.Format("ERROR_CODE_%d", code);
            status = GetText("ERROR") + ": " + GetGagingText(key.GetString());
        }
        m_pHeader->SetStatus(status);
    }
    return 0;
}

LRESULT CGagingWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() != ModuleTelegram::kDataBlock2)
        return 0;
    if (!m_bOnline) {
        m_pHeader->SetOffline(false);
        m_bOnline = true;
    }
    // Placed before the length test, so even a short live telegram ends the load cycle.
    if (m_requestCycle.Step() == kLiveValueStep)
        m_requestCycle.SetStep(kLoaded);
    if (telegram.Length() < 19)
        return 0;
    const BYTE channel = telegram.Byte(CDeliveredTelegram::kData);
    // Four bytes, lowest first: 10 27 00 00 in hexadecimal is 0x2710, or 10000. Collecting them
    // unsigned and converting at the end keeps negative values right, so four FF bytes give -1.
    auto valueAt = [&](int offset) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | telegram.Byte(CDeliveredTelegram::kData + offset + i);
        return static_cast<int32_t>(v);
    };
    // Values of another channel are ignored, for instance those still arriving after the number
    // was changed. The channel view reads its value at offset 9, the calibration view at offset 1.
    if (m_nCurrentView == kChannelView && channel == m_pRecords->Channel().m_Number.GetValue()) {
        const int32_t value = valueAt(9);
        m_pGraph->SetValue(value);
        // The graph follows every telegram, the number only every third; the calibration view
        // updates both each time.
        if (++m_nLiveDivider >= 3) {
            m_nLiveDivider = 0;
            m_pValueLine->SetValue(value);
        }
    } else if (m_nCurrentView == kCalibrationView && channel == m_pRecords->Calibration().m_Number.GetValue()) {
        const int32_t value = valueAt(1);
        m_pGraph->SetValue(value);
        m_pValueLine->SetValue(value);
    }
    return 0;
}

// --- Timers ----------------------------------------------------------------------------------------

void CGagingWindow::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kWatchdogTimer:
        // A tick without a keep-alive since the one before marks the module as offline. With a
        // period of 2000 ms, silence is noticed between about two and four seconds after the last
        // keep-alive.
        if (!m_bHeard)
            m_bOnline = false;
        m_bHeard = false;
        break;
    default:
        // The request and repeat timers belong to the base class.
        CSettingsPage::OnTimer(id);
        break;
    }
}

// --- Tabs, soft keys, help -------------------------------------------------------------------------

void CGagingWindow::OnTabChange(NMHDR*, LRESULT* result)
{
    TabChanged();
    if (result)
        *result = 0;
}

int CGagingWindow::AskSaveQuery()
{
    return AskOperator(GetText("SAVE_QUERY"), MB_ICONQUESTION | MB_YESNO);
}

void CGagingWindow::ShowResetNotice()
{
    AskOperator(GetGagingText("GAGING_RESET_MODULE_TEXT"), MB_OK);
}

void CGagingWindow::TabChanged()
{
    // Brings an open edit into the record first, so that the comparison below sees what was typed.
    if (m_bModified)
        CommitEdit(TRUE, FALSE);
    // The grid is about to get other rows, so the caption saved by MarkRow must not be written
    // back.
    m_nSavedCaptionRow = -1;
    const int left = m_nCurrentView;
    // The identification view has nothing to save and skips this block.
    if (left >= kChannelView && left <= kBasicView) {
        // Input that ends at the old values counts as no change, and the operator is not asked.
        if (IsViewUnchanged(left))
            m_bModified = false;
        if (left == kLimitsView)
            m_bToleranceCaptions = true;
        if (m_bModified) {
            const int answer = AskSaveQuery();
            m_bModified = false;
            if (answer == IDYES) {
                CommitEdit(TRUE, TRUE);
                CBasicSettings& basic = m_pRecords->Basic();
                const bool moduleNumberChanged = !basic.m_ModuleNumber.IsUnchanged();
                if (moduleNumberChanged)
                    ShowResetNotice();
                if (left == kBasicView)
                    basic.MarkUnchanged();  // the notice is shown once
                else
                    SaveRecord();
            } else {
                // Any answer but yes gives up the changes.
                RevertRecord();
            }
        }
    }
    // Without a selection the control reports -1, which counts as the first tab.
    const int tab = m_pTabCtrl->GetCurSel() < 0 ? 0 : m_pTabCtrl->GetCurSel();
    switch (tab) {
    case kChannelView:
        // Asks for live values of the channel this view shows; OnModuleData compares the incoming
        // channel with the same number.
        SendRequest(ModuleTelegram::kDataBlock2, m_pRecords->Channel().m_Number.GetValue());
        break;
    case kCalibrationView:
        SendRequest(ModuleTelegram::kDataBlock2, m_pRecords->Calibration().m_Number.GetValue());
        break;
    case kIdentificationView:
        SendRequest(ModuleTelegram::kConfiguration, 9);
        break;
    default:
        break;
    }
    // A minus sign can be typed in the first three views only.
    m_pGrid->SetEditMinus(tab <= kLimitsView ? TRUE : FALSE);
    m_pTabCtrl->SetCurrentTab(tab);
    // The edit field is closed before SelectView gives the grid another size. Row 0 means no
    // marked row; the basic view then sets row 1 itself.
    m_pGrid->StartEdit(-1, -1, FALSE);
    m_currentRow = 0;
    SelectView(tab);
    EnableSoftkeys(false);
    CRect client;
    GetClientRect(&client);
    // The window's size is unchanged, but the places of grid, number field and picture depend on
    // the view, so the layout is run by hand.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

int CGagingWindow::AccessClass() const
{
    // Tested first so that an administrator gets 2 even if the operator test holds as well. The
    // result is the index CGagingTabCtrl::SetLevel expects.
    if (m_pLevels->GetCell(1).IsAdministrator())
        return 2;
    return m_pLevels->GetCell(1).IsOperator() ? 1 : 0;
}

void CGagingWindow::EnableSoftkeys(bool captions)
{
    if (captions) {
        // Read before SetLevel, which inserts all tabs again, and set back afterwards. While
        // OnCreate runs there is no selection yet and the first tab is taken.
        const int current = m_pTabCtrl->GetCurSel();
        m_pTabCtrl->SetLevel(AccessClass());
        m_pTabCtrl->SetCurSel(current < 0 ? 0 : current);
    }
    // The number field keeps its spins at every level, so records can be paged even where values
    // are locked.
    m_pNumberGrid->ShowSpins(SW_SHOW, 1);
    m_pNumberGrid->EnableSpins(TRUE);
    CWnd* parent = GetParent();
    auto enable = [&](WPARAM mask) {
        if (parent != nullptr)
            parent->SendMessage(WM_ENABLEBUTTONS, mask, 0);
    };
    const int view = m_nCurrentView;
    // The mask for the host's buttons depends on level and view. Level 0 has the value spins off
    // in every view, and level 1 is treated like the higher ones except in the basic settings.
    switch (m_pLevels->m_level) {
    case 0:
        m_pGrid->EnableSpins(FALSE);
        enable(view <= kSequenceView ? 0xFC : 0xF0);
        break;
    case 1:
    case 2:
    case 3:
    case 5:
        if (view == kLimitsView) {
            m_pGrid->EnableValueSpins();
            enable(0xFF);
        } else if (view == kBasicView) {
            const bool operatorOnly = m_pLevels->m_level == 1;
            m_pGrid->EnableSpins(operatorOnly ? FALSE : TRUE);
            enable(operatorOnly ? 0xF0 : 0xFF);
        } else if (view == kIdentificationView) {
            enable(0xF0);
        } else {
            m_pGrid->EnableSpins(TRUE);
            enable(0xFF);
        }
        break;
    // Level 4, set by the constructor until the host sends another, has no case: the value spins
    // and the host's buttons stay as they are.
    default:
        break;
    }
}

void CGagingWindow::PostHelpContext()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    const bool atNumber = m_pArrow->GetColumn() == 0;
    const int row = m_currentRow;
    // The general code, posted for the identification view and for a basic settings row outside 1
    // to 6.
    DWORD code = 0x15100000;
    bool post = true;
    switch (m_nCurrentView) {
    case kChannelView:
        // The number field goes before the row, as m_currentRow can still hold a grid row. With
        // neither, as right after a tab change, nothing is posted and the host keeps its last
        // context.
        if (atNumber)
            code = 0x15000000;
        else if (row == 1 || row == 2)
            code = 0x15000000 + static_cast<DWORD>(row);
        else
            post = false;
        break;
    case kCalibrationView:
        if (atNumber)
            code = 0x15000011;
        else if (row == 1)
            code = 0x15000010;
        else if (row >= 2 && row <= 5)
            code = 0x15000011;
        else
            post = false;
        break;
    case kLimitsView:
        if (atNumber)
            code = 0x15000012;
        else if (row == 1)
            code = 0x15000013;
        else if (row >= 2 && row <= 5)
            code = 0x15000014;
        else
            post = false;
        break;
    case kSequenceView:
        if (atNumber)
            code = 0x15000020;
        else if (row >= 1 && row <= 3)
            code = 0x15000020 + static_cast<DWORD>(row);
        else
            post = false;
        break;
    case kBasicView:
        if (row >= 1 && row <= 6)
            code = 0x15000030 + static_cast<DWORD>(row - 1);
        break;
    default:
        break;
    }
    if (post)
        parent->PostMessage(WM_SETHELPCONTEXT, code, 0);
}

}  // namespace Gaging
