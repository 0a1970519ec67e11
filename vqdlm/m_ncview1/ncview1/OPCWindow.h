// COPCWindow (OPC data page, ncview1): spindle values of the machine's NC on a 290 x 175 view:
// the spindle name on a silver band, the operating mode, the actual and commanded speed with a
// rotation indicator, and the drive load as a green bar. The window is its own five NC items of
// the OPC client (vqdll/ncbridge), made with it in the connection's 100 ms OPCAsync group under
// the paths the machine database links; their notifications fill the fields, a failure shows the
// language text "ERROR" in its field until the next value; a value whose quality is not good (the
// NC's link is lost and the value is the last known) is shown grey until a good one comes. The first page window connects the OPC
// client to the selected server when it is not connected. The page takes no telegrams; the
// module address it is given is only stored.
//
// Thread: the host's user-interface thread, which is also where the OPC client delivers the
// items' notifications. Made by the library's GetWindow, deleted through DeleteDllWindow; the
// items leave their group with it.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "vqdll/ncbridge/NCItems.h"
#include "vqdlm/m_ncview1/ncview1/ExProgressCtrl.h"
#include "vqdlm/m_ncview1/ncview1/OPCConnectionRef.h"
#include "vqdlm/m_ncview1/ncview1/SpinWnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/label/Label.h"

class COPCWindow : public PageFrame::CPageWindow,
                   private COPCConnectionRef,
                   public COperatingModeItem,
                   public CActualSpindleSpeed,
                   public CCmdSpindleSpeed,
                   public CSpindleDriveLoad,
                   public CSpindleName {
public:
    // Bitmap resources of the rotation indicator.
    static constexpr UINT kSpindleStanding = 11001;
    static constexpr UINT kSpindleForward = 11002;
    static constexpr UINT kSpindleBackward = 11003;
    static constexpr COLORREF kSilver = RGB(192, 192, 192);
    static constexpr COLORREF kCurrentText = RGB(0, 0, 0);
    static constexpr COLORREF kStaleText = RGB(128, 128, 128);

    // The page's fields, each fed by one OPC item.
    enum class Field { kOperatingMode, kActualSpeed, kCmdSpeed, kDriveLoad, kSpindleName };

    COPCWindow();
    ~COPCWindow() override;

    // The items' notifications (each calls its item's own first).
    void OnOperationModeItemChanged(eOperatingMode mode, const CString& text, const FILETIME& timeStamp,
                                    WORD quality) override;
    void OnOperationModeItemFailure() override;
    void OnActualSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                         WORD quality) override;
    void OnActualSpindleSpeedItemFailure() override;
    void OnCmdSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                      WORD quality) override;
    void OnCmdSpindleSpeedItemFailure() override;
    void OnSpindleDriveLoadItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                       WORD quality) override;
    void OnSpindleDriveLoadItemFailure() override;
    void OnSpindleNameItemChanged(const CString& text, const FILETIME& timeStamp, WORD quality) override;
    void OnSpindleNameItemFailure() override;

    // What the fields show now (for the page's tests and diagnosis).
    CString FieldText(Field field) const;
    // True while the field shows a value that is not current.
    bool FieldIsStale(Field field) const;
    UINT SpinBitmap() const { return m_spin.Bitmap(); }
    const CExProgressCtrl& LoadBar() const { return m_load; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetLabel(CLabel& label, const CString& text);
    void ShowActualSpeed(double speed, const CString& text);
    void ShowDriveLoad(double load);
    // The item of `field` failed: "ERROR" in its label or bar.
    void ShowFailure(Field field);
    // Grey for a value whose OPC quality is not good, else the normal colour.
    void ShowQuality(Field field, WORD quality);
    CLabel* LabelOf(Field field);

    int m_nModuleAddress = -1;
    COLORREF m_InactiveColor = RGB(236, 233, 216);  // also the page background
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    CFont m_BoldFont;
    CSpinWnd m_spin;
    CLabel m_mode;
    CLabel m_actualSpeed;
    CLabel m_cmdSpeed;
    CLabel m_name;
    CExProgressCtrl m_load;
};
