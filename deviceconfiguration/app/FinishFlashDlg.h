// CFinishFlashDlg: dialog 141, shown when an update through the hex loader has ended: the switch
// block with switch 7 OFF and the text of the member. After factory settings the picture
// alternates every 100 ms between the LED at position 3 and at position 7 until "OK".
// UI thread; a modal dialog owned by the page that runs it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CFinishFlashDlg : public CDialog {
public:
    static constexpr UINT kBlinkMs = 100;
    static constexpr int kPictureLeft = 23;
    static constexpr int kPictureTop = 23;
    static constexpr int kPictureWidth = 104;
    static constexpr int kPictureHeight = 195;

    explicit CFinishFlashDlg(CWnd* parent = nullptr);
    ~CFinishFlashDlg() override;

    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();

    CString m_Text;
    int m_FactorySettings = 0;
    int m_Toggle = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_Picture;
    CBitmap m_SwitchOff;
    CBitmap m_Led3;
    CBitmap m_Led7;
};
