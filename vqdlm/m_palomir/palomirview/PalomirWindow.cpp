/*
 * Drives a page window that shows one module's sensor settings and live signal level. OnInitWindow
 * subscribes to the module and sends the first query; telegrams then arrive at OnModuleFrame,
 * which hands their bytes to the protocol, and the results come back through the
 * OnActiveSetRequest, OnAEConfiguration, OnModuleState and sample callbacks. Those three queries
 * form a chain guarded by m_nStartupStep, each answer starting the next one. The callbacks store
 * what they learn and invalidate the window, and OnPaint draws from that stored state. m_bOnline
 * gates both layout and content, while the smaller client side decides how much detail is shown.
 */
#include "vqdlm/m_palomir/palomirview/PalomirWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/bargraph/ArialFont.h"

#include <algorithm>

using Devlink::CDeliveredTelegram;

namespace {

// The six delivery messages (WM_USER+11 to +16).
constexpr DWORD kPalomirNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData |
                                     Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet |
                                     Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;  // 0x3F0
constexpr int kPalomirBarMaximum = 30;
// Integer division by this gives the segment count, so samples 0 to 5 light nothing and 6 lights
// the first segment.
constexpr int kPalomirSamplesPerSegment = 6;       // a sample of 180 lights all 30 segments
// A COLORREF keeps red in its lowest byte, so the hex digits read blue, green, red, the reverse of
// the RGB order in the notes beside them.
constexpr COLORREF kPalomirLowColour = 0x25D0A2;   // RGB(162, 208, 37)
constexpr COLORREF kPalomirHighColour = 0x2141DE;  // RGB(222, 65, 33)
constexpr COLORREF kPalomirWhite = 0xFFFFFF;
constexpr COLORREF kPalomirLabelFrame = 0x808080;
constexpr COLORREF kPalomirFailedColour = 0x3333FF;  // RGB(255, 51, 51)
constexpr COLORREF kPalomirGoodColour = 0x33CC99;    // RGB(153, 204, 51)
// Both bitmap numbers must equal the ones RegisterResources uses in PalomirView.cpp, as
// PaintSensorBox loads the pictures by number.
constexpr UINT kPalomirFailedBitmap = 4001;
constexpr UINT kPalomirGoodBitmap = 4002;
constexpr int kPalomirBitmapSource = 25;    // the stretched source square, pixels
// Thickness across the bar: its width when vertical, its height when horizontal.
constexpr int kPalomirBarWidth = 55;        // the bar with its scale
// Equals the 55 pixel bar plus a 4 pixel border on both sides; a smaller window has no room for
// bar and scale inside its border.
constexpr int kPalomirScalelessBelow = 63;  // a smaller side below this drops the bar's scale
// Provisional places only, needed because Create wants a rectangle; OnSize computes the real ones
// from the client area.
const CRect kPalomirCreateBar(10, 10, 80, 200);
const CRect kPalomirCreateLabel(10, 10, 20, 20);

}  // namespace

// The six messages of kPalomirNotifyMask share OnModuleFrame, which tells telegrams apart by frame
// type and not by message number. Mask and map belong together: a message added to the mask alone
// would arrive without a handler.
BEGIN_MESSAGE_MAP(CPalomirWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_MODULEDEBUGTEXT, OnModuleFrame)
ON_MESSAGE(WM_MODULESTATE, OnModuleFrame)
ON_MESSAGE(WM_MODULEDATA, OnModuleFrame)
ON_MESSAGE(WM_MODULEOTHER, OnModuleFrame)
ON_MESSAGE(WM_MODULESET, OnModuleFrame)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleFrame)
END_MESSAGE_MAP()

CPalomirWindow::CPalomirWindow()
    : CPageWindow(SelectionShow::eFrameNow), m_ActiveSet("palomirview"), m_AEConfiguration("palomirview")
{
    // The fonts live as long as the page object, so PaintTexts can select them on each paint
    // without creating them again.
    CreateArialFontEx(&m_TextFont, 14, FW_NORMAL);
    CreateArialFontEx(&m_SetFont, 14, FW_NORMAL);
    CreateArialFontEx(&m_NumberFont, 18, FW_BOLD);
}

// Destroys the windows while this class is still whole. Left to the CWnd destructor, the messages
// sent during destruction could no longer reach this class's handlers. The IsWindow tests cover
// windows that were never created or have already gone, for example children destroyed along with
// their parent.
CPalomirWindow::~CPalomirWindow()
{
    m_TextFont.DeleteObject();
    m_SetFont.DeleteObject();
    m_NumberFont.DeleteObject();
    for (CWnd* child : {static_cast<CWnd*>(&m_AmplificationLabel), static_cast<CWnd*>(&m_OffsetLabel),
                        static_cast<CWnd*>(&m_CrashLabel), static_cast<CWnd*>(&m_LevelBar)}) {
        if (::IsWindow(child->GetSafeHwnd()))
            child->DestroyWindow();
    }
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CPalomirWindow::ReportCheck(const char* function, int line, const char* expression, const char* message) const
{
    // The caller supplies function and line so that the entry names the failing check and not this
    // helper. The message goes through "%s" so that a percent sign in it is not taken as a format.
    Base::ReportFailedCheck(PageFrame::CPageLibrary::LibraryLog(), __FILE__, static_cast<DWORD>(line), function,
                            expression, nullptr, false, "%s", message);
}

int CPalomirWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    // Returning -1 from WM_CREATE makes Windows abandon the creation of the window.
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // Must come before the children are set up, since the bar and two of the labels take
    // m_BackgroundColor.
    TakeFrameColors(m_BackgroundColor, m_SelectedColor);
    m_LevelBar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kPalomirCreateBar, this, kBarId);
    m_LevelBar.SetMaximum(kPalomirBarMaximum);
    m_LevelBar.SetBkColor(m_BackgroundColor);
    m_LevelBar.SetColors(kPalomirLowColour, kPalomirHighColour);
    m_LevelBar.SetLayout(CLEDBarGraph::kVertical);
    m_LevelBar.ShowScale(TRUE);
    m_LevelBar.ShowPeak(FALSE);
    const struct {
        CNumericLabel* label;
        UINT id;
    } labels[] = {{&m_AmplificationLabel, kAmplificationId}, {&m_OffsetLabel, kOffsetId}, {&m_CrashLabel, kCrashId}};
    // The amplification label starts white, which is the mark OnModuleAction gives to the label of
    // the chosen rotate mode; the other two blend into the page.
    for (const auto& l : labels) {
        l.label->Create(nullptr, "", WS_CHILD | WS_VISIBLE, kPalomirCreateLabel, this, l.id);
        l.label->SetBkColor(l.id == kAmplificationId ? kPalomirWhite : m_BackgroundColor);
        l.label->SetFrameColor(kPalomirLabelFrame);
    }
    return 0;
}

// --- Host messages -------------------------------------------------------------------------------

LRESULT CPalomirWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    m_attachedModuleID = static_cast<int>(wParam);
    if (m_attachedModuleID < 0)
        ReportCheck("CPalomirWindow::OnInitWindow", __LINE__, "m_attachedModuleID>=0", "no valid module address!");
    if (GetSafeHwnd() == nullptr)
        ReportCheck("CPalomirWindow::OnInitWindow", __LINE__, "GetSafeHwnd()", "no valid window handle!");
    ::Notify(m_hWnd, kPalomirNotifyMask, m_attachedModuleID);
    // Only the low byte of the module number is passed on, so 0x0105 would attach to 5.
    // Registration and attachment come before the first query so that its reply has a way back to
    // this window.
    AttachToModule(m_hWnd, static_cast<BYTE>(m_attachedModuleID & 0xFF));
    // Opens the startup chain; OnActiveSetRequest carries it on when the answer or a timeout comes
    // in.
    if (!QueryActiveSet())
        ReportCheck("CPalomirWindow::OnInitWindow", __LINE__, "FALSE", "impossible!");
    return 1;
}

LRESULT CPalomirWindow::OnModuleOffline(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The children are hidden because they would otherwise cover the offline text that OnPaint
    // draws once m_bOnline is FALSE.
    for (CWnd* child : {static_cast<CWnd*>(&m_LevelBar), static_cast<CWnd*>(&m_AmplificationLabel),
                        static_cast<CWnd*>(&m_OffsetLabel), static_cast<CWnd*>(&m_CrashLabel)})
        child->ShowWindow(SW_HIDE);
    m_bOnline = FALSE;
    // No background erase is requested, here or elsewhere, because OnPaint fills the area itself
    // and an erase would only add flicker.
    Invalidate(FALSE);
    return 1;
}

LRESULT CPalomirWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    if (wParam != kRotateModeAction)
        return 1;
    // The mode has two effects: it selects the label to mark below, and it decides whether
    // OnAEData or OnCrashData feeds the level bar.
    m_nRotateMode = static_cast<int>(lParam);
    CNumericLabel* marked = nullptr;
    switch (m_nRotateMode) {
    case eAEAmplification:
        marked = &m_AmplificationLabel;
        break;
    case eAEOffset:
        marked = &m_OffsetLabel;
        break;
    case eCrashAmplification:
        marked = &m_CrashLabel;
        break;
    default:
        ReportCheck("CPalomirWindow::OnModuleAction", __LINE__, "FALSE", "unknown rotate mode!");
        return 1;
    }
    // Sets all three labels, so the mark of the previous mode is removed in the same pass and one
    // white label remains.
    for (CNumericLabel* label : {&m_AmplificationLabel, &m_OffsetLabel, &m_CrashLabel})
        label->SetBkColor(label == marked ? kPalomirWhite : m_BackgroundColor);
    return 1;
}

LRESULT CPalomirWindow::OnConfigWindow(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Answers the message without changing anything on the page.
    return 1;
}

void CPalomirWindow::OnTimer(UINT_PTR id)
{
    // The protocol's request timers run on this window.
    Base::CTimer::NotifyWndTimer(static_cast<UINT>(id));
}

// --- Telegrams -----------------------------------------------------------------------------------

void CPalomirWindow::ShowLabelsBySize()
{
    // Uses the same limit as OnPaint, so the number labels and their painted captions appear and
    // vanish together.
    CRect client;
    GetClientRect(&client);
    const int show = std::min(client.Width(), client.Height()) >= m_nMinimumSide ? SW_SHOW : SW_HIDE;
    for (CNumericLabel* label : {&m_AmplificationLabel, &m_OffsetLabel, &m_CrashLabel})
        label->ShowWindow(show);
}

LRESULT CPalomirWindow::OnModuleFrame(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // A keep-alive carries no data for the protocol. It matters only while the page is offline,
    // where it restarts the startup chain from the active set, as the settings may have changed in
    // the meantime. The step is set before the query because the callback acts on it.
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        if (!m_bOnline) {
            m_nStartupStep = eStepActiveSet;
            // m_bOnline changes only if the query could be issued; otherwise the next keep-alive
            // takes this branch again and repeats the attempt.
            if (QueryActiveSet())
                m_bOnline = TRUE;
            m_LevelBar.ShowWindow(SW_SHOW);
            ShowLabelsBySize();
            Invalidate(FALSE);
        }
        return 1;
    }
    // kFrameType is the offset of the frame type, so the protocol receives the telegram from that
    // byte on, without what precedes it. A telegram with nothing from there on is dropped.
    const int length = telegram.Length() - CDeliveredTelegram::kFrameType;
    if (const BYTE* data = telegram.Bytes(CDeliveredTelegram::kFrameType, length); data != nullptr && length > 0)
        PutReceivedModuleData(data, static_cast<UINT>(length));
    return 1;
}

int CPalomirWindow::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    // The result is 1 whatever the send call did; during startup a missing answer is handled by
    // the eTimeout and eError branches of the callbacks.
    return 1;
}

// --- Protocol callbacks --------------------------------------------------------------------------

void CPalomirWindow::OnActiveSetRequest(int reason, const Palomir::CSet* pSet)
{
    // The base handler runs first, before this class issues a follow-up query.
    CPalomirProtocol::OnActiveSetRequest(reason, pSet);
    // Only the step that is waiting for this answer moves the chain. Success or an indication
    // advances it to the AE configuration; a timeout or error asks again, with no limit on the
    // number of attempts. Later active sets skip this block and only update the display.
    if (m_nStartupStep == eStepActiveSet) {
        if (reason == Palomir::eSuccess || reason == Palomir::eIndication) {
            m_nStartupStep = eStepAEConfiguration;
            if (!QueryAEConfiguration())
                ReportCheck("CPalomirWindow::OnActiveSetRequest", __LINE__, "FALSE", "QueryAEConfiguration failed!");
        } else if (reason == Palomir::eTimeout || reason == Palomir::eError) {
            if (!QueryActiveSet())
                ReportCheck("CPalomirWindow::OnActiveSetRequest", __LINE__, "FALSE", "QueryActiveSet failed!");
        } else {
            ReportCheck("CPalomirWindow::OnActiveSetRequest", __LINE__, "FALSE", "impossible!");
        }
    }
    if ((reason != Palomir::eSuccess && reason != Palomir::eIndication) || pSet == nullptr)
        return;
    // An unchanged set causes no repaint. A field that is newly shown on the page must be added to
    // this comparison, or a change in that field alone would never reach the screen.
    const bool same = pSet->GetSetNumber() == m_ActiveSet.GetSetNumber() &&
                      pSet->GetInput() == m_ActiveSet.GetInput() &&
                      pSet->GetFrequencyRange() == m_ActiveSet.GetFrequencyRange() &&
                      pSet->GetAEAmplification() == m_ActiveSet.GetAEAmplification() &&
                      pSet->GetAEOffset() == m_ActiveSet.GetAEOffset() &&
                      pSet->GetCrashAmplification() == m_ActiveSet.GetCrashAmplification();
    if (same)
        return;
    // A copy is kept because PaintTexts reads the set on later paints, long after this callback
    // has returned.
    m_ActiveSet = *pSet;
    m_AmplificationLabel.SetValue(m_ActiveSet.GetAEAmplification());
    m_OffsetLabel.SetValue(m_ActiveSet.GetAEOffset());
    m_CrashLabel.SetValue(m_ActiveSet.GetCrashAmplification());
    Invalidate(FALSE);
}

void CPalomirWindow::OnAEConfiguration(int reason, const Palomir::CAEConfiguration* pAEConfiguration)
{
    CPalomirProtocol::OnAEConfiguration(reason, pAEConfiguration);
    // Second link of the chain, with the same rule: advance on success or indication, ask again on
    // timeout or error.
    if (m_nStartupStep == eStepAEConfiguration) {
        if (reason == Palomir::eSuccess || reason == Palomir::eIndication) {
            m_nStartupStep = eStepModuleState;
            if (!QueryModuleState())
                ReportCheck("CPalomirWindow::OnAEConfiguration", __LINE__, "FALSE", "QueryModuleState failed!");
        } else if (reason == Palomir::eTimeout || reason == Palomir::eError) {
            if (!QueryAEConfiguration())
                ReportCheck("CPalomirWindow::OnAEConfiguration", __LINE__, "FALSE", "QueryAEConfiguration failed!");
        } else {
            ReportCheck("CPalomirWindow::OnAEConfiguration", __LINE__, "FALSE", "impossible!");
        }
    }
    if (reason != Palomir::eSuccess && reason != Palomir::eIndication)
        return;
    // Unlike a missing set in OnActiveSetRequest, a success without a configuration is reported.
    if (pAEConfiguration == nullptr) {
        ReportCheck("CPalomirWindow::OnAEConfiguration", __LINE__, "pAEConfiguration", "impossible");
        return;
    }
    // Taken over without a comparison, so each configuration repaints the page. Its sensor flags
    // choose between ACTIVE and PASSIVE in PaintTexts.
    m_AEConfiguration = *pAEConfiguration;
    Invalidate(FALSE);
}

void CPalomirWindow::OnModuleState(int reason, const Palomir::CModuleState* pModuleState)
{
    CPalomirProtocol::OnModuleState(reason, pModuleState);
    // Last link of the chain. Once eStepComplete is reached, none of the three callbacks repeats a
    // query after a timeout or error.
    if (m_nStartupStep == eStepModuleState) {
        if (reason == Palomir::eSuccess || reason == Palomir::eIndication) {
            m_nStartupStep = eStepComplete;
        } else if (reason == Palomir::eTimeout || reason == Palomir::eError) {
            if (!QueryModuleState())
                ReportCheck("CPalomirWindow::OnModuleState", __LINE__, "FALSE", "QueryModuleState failed!");
        } else {
            ReportCheck("CPalomirWindow::OnModuleState", __LINE__, "FALSE", "impossible!");
        }
    }
    if (reason != Palomir::eSuccess && reason != Palomir::eIndication)
        return;
    if (pModuleState == nullptr) {
        ReportCheck("CPalomirWindow::OnModuleState", __LINE__, "pModuleState", "impossible");
        return;
    }
    // Reduced to TRUE or FALSE so that the comparison with the stored flag sees a real change of
    // state; only such a change swaps the sensor picture and repaints.
    const BOOL failed = pModuleState->GetAESensorFailure() ? TRUE : FALSE;
    if (failed != m_bAESensorFailure) {
        m_bAESensorFailure = failed;
        Invalidate(FALSE);
    }
}

void CPalomirWindow::ShowLevel(const Palomir::CSampleBlock& block)
{
    // The bar shows the peak of the block, not its mean. A largest sample of 47 gives 47 / 6 = 7
    // segments, 200 gives 33 and is capped at 30, and an empty block gives 0 and clears the bar.
    int largest = 0;
    for (DWORD i = 0; i < block.Count; ++i)
        largest = std::max<int>(largest, block.pData[i]);
    m_LevelBar.SetValue(std::min(largest / kPalomirSamplesPerSegment, kPalomirBarMaximum));
}

void CPalomirWindow::OnAEData(Palomir::CSampleBlock& block)
{
    // Amplification and offset modes both watch the AE signal; in crash mode these blocks are
    // dropped so that the two signals do not overwrite each other on the one bar.
    if (m_nRotateMode != eCrashAmplification)
        ShowLevel(block);
}

void CPalomirWindow::OnCrashData(Palomir::CSampleBlock& block)
{
    // Counterpart of OnAEData: the crash signal reaches the bar only in crash mode.
    if (m_nRotateMode == eCrashAmplification)
        ShowLevel(block);
}

// --- Layout and painting -------------------------------------------------------------------------

void CPalomirWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The handle test covers a size message that comes when the bar window does not exist.
    if (!m_bOnline || !::IsWindow(m_LevelBar.GetSafeHwnd()))
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    CRect bar;
    // Switched back on at each layout, since an earlier, very small size may have turned the scale
    // off.
    m_LevelBar.ShowScale(TRUE);
    // A square window counts as landscape. PaintTexts and PaintSensorBox repeat this test and must
    // agree with it, or the captions would be painted for one arrangement and the labels placed
    // for the other.
    if (w < h) {
        m_LevelBar.SetLayout(CLEDBarGraph::kVertical);
        bar = CRect(CPoint(10, 20), CSize(kPalomirBarWidth, h - 30));
        // For a client area of 177 by 250 the bar is 55 by 220, this label sits at (88, 25) with
        // 59 by 50 pixels, the offset label at (98, 90) and the crash label at (98, 145), both 39
        // by 40.
        m_AmplificationLabel.MoveWindow(w / 2, 25, w / 3, h / 5);
        m_OffsetLabel.MoveWindow(w / 2 + 10, h / 5 + 40, w / 3 - 20, h / 5 - 10);
        m_CrashLabel.MoveWindow(w / 2 + 10, 2 * (h / 5) + 45, w / 3 - 20, h / 5 - 10);
    } else {
        m_LevelBar.SetLayout(CLEDBarGraph::kHorizontal);
        m_LevelBar.ShowPeak(FALSE);
        bar = CRect(CPoint(10, 17), CSize(w - 20, kPalomirBarWidth));
        m_AmplificationLabel.MoveWindow(25, h / 2 + 10, w / 5, h / 3);
        m_OffsetLabel.MoveWindow(w / 5 + 40, h / 2 + 20, w / 5 - 10, h / 3 - 20);
        m_CrashLabel.MoveWindow(2 * (w / 5) + 45, h / 2 + 20, w / 5 - 10, h / 3 - 20);
    }
    const int smaller = std::min(w, h);
    ShowLabelsBySize();
    // Below the minimum side the labels are hidden and the bar stands alone. With its scale it is
    // centred: at 80 by 200 a bar of 55 by 170 moves to (12, 15). Under 63 pixels it loses the
    // scale and fills the area inside the 4 pixel border.
    if (smaller < m_nMinimumSide) {
        if (smaller >= kPalomirScalelessBelow) {
            bar.MoveToXY((w - bar.Width()) / 2, (h - bar.Height()) / 2);
        } else {
            m_LevelBar.ShowScale(FALSE);
            bar = CRect(CPoint(4, 4), CSize(w - 8, h - 8));
        }
    }
    m_LevelBar.MoveWindow(&bar);
}

void CPalomirWindow::OnPaint()
{
    // Needed even if little is drawn: CPaintDC validates the update region, and without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    PageFrame::DrawRaisedBorder(&dc, client, IsSelectedView() ? m_SelectedColor : m_BackgroundColor);
    // Leaves the outer 4 pixels to the raised border, whose colour shows whether this view is
    // selected.
    dc.FillSolidRect(4, 4, w - 8, h - 8, m_BackgroundColor);
    if (!m_bOnline) {
        CFont offlineFont;
        Base::CreateBoldGuiFont(&offlineFont);
        CFont* const oldFont = dc.SelectObject(&offlineFont);
        const CString offline = GetText("MODULE_IS_OFFLINE");
        dc.TextOut(OfflineTextLeft(w, dc.GetTextExtent(offline).cx), h / 2 - 10, offline);
        // The local font must leave the device context before it is destroyed at the end of this
        // block.
        dc.SelectObject(oldFont);
    } else if (std::min(w, h) >= m_nMinimumSide) {
        // In a smaller window only border and background are painted here; the bar is a child
        // window and draws itself.
        PaintTexts(dc, w, h);
        PaintSensorBox(dc, w, h);
    }
    dc.SetBkMode(oldMode);
}

void CPalomirWindow::PaintTexts(CDC& dc, int w, int h)
{
    // The caption rectangles below are tied to the label positions in OnSize. In portrait, for
    // instance, the OFFSET caption ends at h / 5 + 40, exactly where its label begins, so the two
    // functions have to be changed together.
    const bool portrait = w < h;
    struct Caption {
        const char* key;
        CRect portrait;
        CRect landscape;
    } const captions[] = {
        {"AMPLIFICATION", CRect(w / 3, 11, w, 30), CRect(11, h / 2 - 5, w / 5 + 40, h / 2 + 10)},
        {"OFFSET", CRect(w / 3, h / 5 + 26, w, h / 5 + 40), CRect(w / 5 + 26, h / 2 + 5, 2 * (w / 5) + 52, h / 2 + 20)},
        {"CRASH_CHANNEL", CRect(w / 3, 2 * (h / 5) + 31, w, 2 * (h / 5) + 45),
         CRect(2 * (w / 5), h / 2 + 5, 3 * (w / 5) + 78, h / 2 + 20)},
        {"SENSOR", CRect(w / 3, 3 * (h / 5) + 36, w, 3 * (h / 5) + 50),
         CRect(3 * (w / 5) - 10, h / 2 + 5, 4 * (w / 5) + 104, h / 2 + 20)},
    };
    CFont* const oldFont = dc.SelectObject(&m_TextFont);
    for (const Caption& caption : captions) {
        // A copy, because DrawText takes a writable rectangle and the table is const.
        CRect rect = portrait ? caption.portrait : caption.landscape;
        dc.DrawText(GetText(caption.key), &rect, DT_CENTER);
    }

    // The sensor number, then the sensor line.
    const int input = m_ActiveSet.GetInput();
    dc.SelectObject(&m_NumberFont);
    CRect number = portrait ? CRect(w / 3 + w / 2 - 15, 3 * (h / 5) + 50, w, 4 * (h / 5) + 20)
                            : CRect(4 * (w / 5) + 40, h / 2 + 20, w, h / 2 + h / 3 - 10);
    // Any other input leaves the number blank. The CString constructor used here repeats a
    // character, in this case once.
    if (input == Palomir::eS1 || input == Palomir::eS2)
        dc.DrawText(CString(input == Palomir::eS1 ? '1' : '2', 1), &number, DT_SINGLELINE | DT_VCENTER);
    dc.SelectObject(&m_TextFont);
    CString line;
    // A range other than eMiddleLow is shown as HIGH_FRQ. GetString is needed because Format takes
    // variable arguments and expects a plain character pointer for %s.
    line.Format("%s / ",
                GetText(m_ActiveSet.GetFrequencyRange() == Palomir::eMiddleLow ? "LOW_FRQ" : "HIGH_FRQ").GetString());
    // Looks only at the flag of the sensor that is the current input; with an input other than S1
    // or S2 the line reads PASSIVE.
    const bool active = (input == Palomir::eS1 && m_AEConfiguration.GetSensor1Active()) ||
                        (input == Palomir::eS2 && m_AEConfiguration.GetSensor2Active());
    line += GetText(active ? "ACTIVE" : "PASSIVE");
    CRect lineRect = portrait ? CRect(w / 3, 4 * (h / 5) + 20, w, 4 * (h / 5) + 35)
                              : CRect(3 * (w / 5) - 10, h / 3 + h / 2 - 10, 4 * (w / 5) + 104, h / 3 + h / 2 + 5);
    dc.DrawText(line, &lineRect, DT_CENTER);

    dc.SelectObject(&m_SetFont);
    CString set;
    set.Format("%s %d", GetText("SET").GetString(), static_cast<int>(m_ActiveSet.GetSetNumber()));
    if (portrait)
        dc.TextOut(22, 7, set);
    else
        dc.TextOut(13, 6, set);
    // Frees the member fonts from the device context, so that the destructor can delete them.
    dc.SelectObject(oldFont);
}

void CPalomirWindow::PaintSensorBox(CDC& dc, int w, int h)
{
    const COLORREF colour = m_bAESensorFailure ? kPalomirFailedColour : kPalomirGoodColour;
    CBitmap bitmap;
    bitmap.LoadBitmap(m_bAESensorFailure ? kPalomirFailedBitmap : kPalomirGoodBitmap);
    CRect fill;
    CRect picture;
    CRect frame;
    CPoint baseFrom;
    CPoint baseTo;
    if (w < h) {
        fill = CRect(CPoint(w / 2 + 20, 3 * (h / 5) + 50), CSize(w / 3 - 40, h / 5 - 30));
        // In portrait the picture covers the whole coloured field.
        picture = fill;
        frame = CRect(w / 2 + 20, 3 * (h / 5) + 50, w / 3 + w / 2 - 20, 4 * (h / 5) + 20);
        baseFrom = CPoint(w / 2 + 15, 4 * (h / 5) + 19);
        baseTo = CPoint(w / 2 + w / 3 - 15, 4 * (h / 5) + 19);
    } else {
        fill = CRect(CPoint(3 * (w / 5) + 55, h / 2 + 20), CSize(w / 5 - 20, h / 3 - 30));
        // In landscape the picture is 5 pixels narrower on either side, leaving strips of the
        // status colour. With w = 400 the field runs from x = 295 to 355 and the picture from 300
        // to 350.
        picture = CRect(CPoint(3 * (w / 5) + 60, h / 2 + 20), CSize(w / 5 - 30, h / 3 - 30));
        frame = CRect(3 * (w / 5) + 55, h / 2 + 20, 4 * (w / 5) + 35, h / 3 + h / 2 - 10);
        // The base line lies on the bottom row of the frame, as Rectangle excludes its lower edge,
        // and reaches 5 pixels past both sides.
        baseFrom = CPoint(3 * (w / 5) + 50, h / 3 + h / 2 - 11);
        baseTo = CPoint(4 * (w / 5) + 40, h / 2 + h / 3 - 11);
    }
    // Painted before the picture, so the state can still be read from the colour if the bitmap
    // does not load.
    dc.FillSolidRect(&fill, colour);
    if (bitmap.GetSafeHandle() != nullptr) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* const oldBitmap = memory.SelectObject(&bitmap);
        dc.StretchBlt(picture.left, picture.top, picture.Width(), picture.Height(), &memory, 0, 0, kPalomirBitmapSource,
                      kPalomirBitmapSource, SRCCOPY);
        // A bitmap cannot be deleted while it is selected, so it is taken out before both objects
        // go out of scope.
        memory.SelectObject(oldBitmap);
    }
    CGdiObject* const oldPen = dc.SelectStockObject(BLACK_PEN);
    // The hollow brush lets Rectangle draw just the outline; a filled one would cover the picture.
    CGdiObject* const oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(&frame);
    dc.MoveTo(baseFrom);
    dc.LineTo(baseTo);
    // A null pointer means the selection failed, so there is nothing to restore.
    if (oldBrush != nullptr)
        dc.SelectObject(oldBrush);
    if (oldPen != nullptr)
        dc.SelectObject(oldPen);
}
