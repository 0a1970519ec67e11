// CGagingView: the one window of the page plug-in measureview, the measurement screen of a Merlin
// gauging module. It reads the module state, the screen-layout block of the module's current
// screen, the name of the screen's sequence, the display unit and the selected measuring channel
// in a start-up chain on a 500 ms timer, builds up to eight display lines from the layout and
// feeds them with the values of function-28 telegrams. The gauging module's messages switch it
// between the normal view and the zero, channel-zero and configuration modes, and step offsets,
// channels, sector rates and configuration types through it.
//
// GagingView.cpp: creation, attach, start-up chain, module state, protocol callbacks, offline,
// placing and painting. GagingViewLayout.cpp: the record telegrams, the screen layout and the
// value telegrams. GagingViewModes.cpp: the three modes and the steps of the gauging module.
//
// Thread: the control's user-interface thread (telegrams arrive as posted messages of the device
// communication library; the protocol's time-outs run on the same thread). Owned by the page
// library's window list; it owns every line, the LED, the graphic view and the channel records.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/RequestCycle.h"
#include "vqlib/vqprt/merlin/MerlinProtocol.h"

#include <array>
#include <memory>

class CLogComponent;
class CStateLED;
class CZeroLine;
namespace Merlin {
class CGagingLine;
class CGraphicView;
class CTextLine;
}  // namespace Merlin
namespace ScreenLayout {
struct CLayoutEntry;
}

// Messages of the gauging module to its measurement screen (each answered with 1).
#define WM_GAGINGSHOWZERO (WM_USER + 69)         // wParam 1 zero mode on, 0 off
#define WM_GAGINGCHANNELZERO (WM_USER + 70)      // wParam 1 channel-zero mode on, 0 off
#define WM_GAGINGHEADERMARK (WM_USER + 72)       // wParam 1 mark off, else on
#define WM_GAGINGSTEPZERO (WM_USER + 73)         // wParam 2 pressed, 3 released; lParam 1/16 up, 2/32 down
#define WM_GAGINGSTEPCHANNEL (WM_USER + 74)      // as WM_GAGINGSTEPZERO; wParam 64 module-state write
#define WM_GAGINGNEXTCHANNEL (WM_USER + 75)      // lParam 1 next, 2 previous channel
#define WM_GAGINGCONFIGMODE (WM_USER + 78)       // wParam 1 configuration mode on, 0 off
#define WM_GAGINGSTEPSECTORRATE (WM_USER + 79)   // lParam 1 raise, 2 lower
#define WM_GAGINGSTEPCONFIGTYPE (WM_USER + 102)  // lParam 1 raise, 2 lower
#define WM_GAGINGHOLDSEQUENCE (WM_USER + 103)    // wParam non-zero: stop following the sequence
#define WM_GAGINGSPECIALPAGE (WM_USER + 104)     // wParam 1 a special page is shown

class CGagingView : public PageFrame::CPageWindow, public Merlin::CMerlinProtocol {
public:
    // Start-up steps.
    enum StartupStep : int {
        RequestModuleState = 0,
        WaitSequenceMinimum = 1,
        WaitSequenceMaximum = 2,
        RequestViewConfig = 3,
        RequestSequenceLabel = 4,
        RequestUnit = 5,
        RequestViewData = 6,
        RequestMChannelConfig = 7,
        Ready = 8,
    };
    static constexpr UINT_PTR kStartupTimer = 1;
    static constexpr UINT_PTR kRepeatTimer = 2;
    static constexpr UINT_PTR kSpacingTimer = 3;  // a request 50 ms after a channel selection
    static constexpr UINT kSpacingMs = 50;
    static constexpr int kLayoutLines = 8;
    static constexpr int kModeLines = 5;

    CGagingView();
    ~CGagingView() override;

    // --- What tests and the benchmark read ------------------------------------------------------
    int GetStartupStep() const { return m_requestCycle.Step(); }
    bool IsOnline() const { return m_bOnline; }
    int GetCurrentScreen() const { return m_nCurrentScreen; }
    BYTE GetSequenceNumber() const { return m_nSequence; }
    int GetZeroChannel() const { return m_nZeroChannel; }
    int GetSelectedChannel() const { return m_nSelectedChannel; }
    int GetUnitIndex() const { return m_nUnitIndex; }
    int GetDecimals() const { return m_nDecimals; }
    WORD GetChannelMask() const { return m_wChannelMask; }
    int GetSectorRateStep() const { return m_nSectorRateStep; }
    int GetLastOffset() const { return m_nLastOffset; }
    int GetHeaderMark() const { return m_nHeaderMark; }
    bool IsZeroMode() const { return m_bZeroMode; }
    bool IsChannelZeroMode() const { return m_bChannelZeroMode; }
    bool IsConfigMode() const { return m_bConfigMode; }
    // The line mask of function 28: bit k set when layout line k exists.
    BYTE LineMask() const;
    Merlin::CGagingLine* LayoutLine(int k) const { return k >= 0 && k < kLayoutLines ? m_pLines[k].get() : nullptr; }
    Merlin::CGagingLine* ChannelZeroLine(int k) const
    {
        return k >= 0 && k < kModeLines ? m_pChannelZeroLines[k].get() : nullptr;
    }
    Merlin::CGagingLine* ConfigLine(int k) const
    {
        return k >= 0 && k < kModeLines ? m_pConfigLines[k].get() : nullptr;
    }
    Merlin::CTextLine& HeaderLine() const { return *m_pHeaderLine; }
    Merlin::CTextLine& StatusLine() const { return *m_pStatusLine; }
    Merlin::CTextLine& CaptionLine() const { return *m_pCaptionLine; }
    CZeroLine* LayoutZeroLine() const { return m_pLayoutZeroLine.get(); }
    CZeroLine* ChannelZeroZeroLine() const { return m_pChannelZeroZeroLine.get(); }
    CZeroLine* ConfigZeroLine() const { return m_pConfigZeroLine.get(); }
    Merlin::CGraphicView* GraphicView() const { return m_pGraphicView.get(); }
    CStateLED& StateLED() const { return *m_pLED; }
    const Merlin::CSequenceSettings* ActualSequence() const { return m_pSequence[kActual].get(); }
    const Merlin::CMeasurementChannel* ActualChannel() const { return m_pChannel[kActual].get(); }
    const Merlin::CMeasurementChannel* MinimumChannel() const { return m_pChannel[kMinimum].get(); }
    const Merlin::CMeasurementChannel* MaximumChannel() const { return m_pChannel[kMaximum].get(); }

protected:
    // --- Protocol (Merlin::CMerlinProtocol) -----------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnMeasurementChannel(int reason, int mode, const Merlin::CMeasurementChannel* pChannel) override;
    void OnSequenceSettings(int reason, int mode, const Merlin::CSequenceSettings* pSequence) override;

    // --- Messages --------------------------------------------------------------------------------
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowZero(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChannelZero(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHeaderMark(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepZero(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepChannel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNextChannel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigMode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepSectorRate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepConfigType(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHoldSequence(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpecialPage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    enum ValueSet : int { kMinimum = 0, kActual = 1, kMaximum = 2 };
    using LinePtr = std::unique_ptr<Merlin::CGagingLine>;

    CLogComponent* Log() const;
    void LogDebug(const char* function, const CString& text) const;

    // --- Requests (GagingView.cpp) ----------------------------------------------------------------
    void SendRequest(BYTE command, const BYTE* data, int length);
    void RequestModuleStateRecord();
    void RequestBasicSettings();
    void RequestScreenLayout();
    void RequestValues();
    void RequestChannelRecord();
    void SelectLiveChannel(int channel);
    void SetStep(int step);
    void StartStartupTimer();
    void SendStartupRequest(int command, int subCode, int argument);

    // --- Module state and offline (GagingView.cpp) -------------------------------------------------
    void HandleModuleState(const BYTE* state);
    void SetStatusError();
    void SetHeaderLeft();
    void SetHeaderRight();
    void SetOffline();
    void SetOnline();

    // --- Records, layout and values (GagingViewLayout.cpp) ----------------------------------------
    void TakeChannelRecord(const BYTE* record, UINT length);
    void TakeSequenceRecord(const BYTE* record, UINT length);
    void TakeBasicSettings(const BYTE* record, UINT length);
    void BuildScreenLayout(const BYTE* block);
    void BuildModeLines();
    void BuildLayoutLine(int k, const ScreenLayout::CLayoutEntry& entry, bool& hasZero, bool& hasGraphic,
                         bool& skipNext, const ScreenLayout::CLayoutEntry* next);
    void ApplyDecimals();
    void TakeLineValues(const BYTE* payload, int length);
    void TakeLiveValues(const BYTE* payload);
    void PlaceLines();
    void PlaceLine(Merlin::CGagingLine* line, int y);

    // --- Modes and steps (GagingViewModes.cpp) ------------------------------------------------------
    enum class PendingRequest { kNone, kChannelRecord, kMinimumChannel };
    void ShowZeroMode(bool on);
    // The display of a mode; with the requests also what the mode asks of the module.
    void ShowChannelZeroMode(bool on, bool withRequests);
    void ShowConfigMode(bool on, bool withRequests);
    void ReapplyModes();
    void HideCoveredLines();
    void ShowMainLines(int command);
    void ShowModeLines(std::array<LinePtr, kModeLines>& lines, int command);
    void ShowModeScreen(std::array<LinePtr, kModeLines>& lines, CZeroLine* zeroLine);
    void LeaveModeScreen(std::array<LinePtr, kModeLines>& lines, bool mainLines);
    void ClearStatusRightWhenNoMode();
    void SetStatusRight(const char* format, int number);
    void ShowCaption(const char* key);
    void HideCaption();
    void StepOffset(UINT message, WPARAM wParam, LPARAM lParam, int channel);
    void SelectChannelFully(int channel);
    void DeleteChannelRecords();
    void AfterSpacing(PendingRequest request);
    void SendPendingRequest();

    // --- State -------------------------------------------------------------------------------------
    BYTE m_nModuleAddress = 0;
    bool m_bOnline = true;
    bool m_bSelected = false;
    COLORREF m_BkColor = RGB(236, 233, 216);
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    CFont m_BoldFont;                         // the offline text
    PageFrame::CRequestCycle m_requestCycle;  // the start-up: RequestModuleState first, Ready last
    int m_nCurrentScreen = -1;
    BYTE m_State[8] = {};        // the last module state
    int m_nError = 0;            // error code of the last module state
    int m_nLastConfigKind = -1;  // byte 7 of the last module state (-1: none yet)
    bool m_bStateReceived = false;
    BYTE m_nSequence = 0xFF;  // sequence number (255 before the first layout)
    int m_nZeroChannel = -1;
    int m_nSelectedChannel = 0;
    BYTE m_cUnit = 'M';    // display unit character
    int m_nUnitIndex = 2;  // 0 inch, 1 thousandths of an inch, 2 mm, 3 µm
    int m_nDecimals = 2;
    WORD m_wChannelMask = 0;
    int m_nSectorRateStep = 100;
    bool m_bZeroMode = false;
    bool m_bChannelZeroMode = false;
    bool m_bConfigMode = false;
    bool m_bHoldSequence = false;
    bool m_bSpecialPage = false;
    UINT m_nLastStepMessage = 0;
    LPARAM m_nLastStepDirection = 0;
    int m_nLastOffset = 0;   // counts
    int m_nSlowCounter = 2;  // 0 to 3: numeric lines take every fourth value telegram
    int m_nHeaderMark = 0;
    CString m_SequenceName;  // 20 characters as shown
    char m_cMark = ' ';      // header mark character (Latin-1)
    PendingRequest m_PendingRequest = PendingRequest::kNone;

    std::unique_ptr<Merlin::CTextLine> m_pHeaderLine;
    std::unique_ptr<Merlin::CTextLine> m_pStatusLine;
    std::unique_ptr<Merlin::CTextLine> m_pCaptionLine;
    std::array<LinePtr, kLayoutLines> m_pLines;
    std::array<LinePtr, kModeLines> m_pChannelZeroLines;
    std::array<LinePtr, kModeLines> m_pConfigLines;
    std::unique_ptr<CZeroLine> m_pLayoutZeroLine;
    std::unique_ptr<CZeroLine> m_pChannelZeroZeroLine;
    std::unique_ptr<CZeroLine> m_pConfigZeroLine;
    std::unique_ptr<Merlin::CGraphicView> m_pGraphicView;
    std::unique_ptr<CStateLED> m_pLED;

    std::unique_ptr<Merlin::CSequenceSettings> m_pSequence[3];
    std::unique_ptr<Merlin::CMeasurementChannel> m_pChannel[3];
};
