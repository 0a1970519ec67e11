/*
 * Shows the closing text and switch picture, and blinks two LED bitmaps from a timer when factory
 * settings were used. The caller must set m_Text and m_FactorySettings before running the dialog,
 * because OnInitDialog reads both once. m_Toggle carries the blink state from one tick to the
 * next.
 */
#include "deviceconfiguration/app/FinishFlashDlg.h"

#include "deviceconfiguration/app/NodesetupIds.h"

BEGIN_MESSAGE_MAP(CFinishFlashDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFinishFlashDlg::CFinishFlashDlg(CWnd* parent) : CDialog(Nodesetup::IDD_FINISHFLASH, parent) {}

CFinishFlashDlg::~CFinishFlashDlg() = default;

void CFinishFlashDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, Nodesetup::IDC_FINISH_TEXT, m_Text);
}

BOOL CFinishFlashDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Led3.LoadBitmap(Nodesetup::IDB_SWITCH_LED3);
    m_Led7.LoadBitmap(Nodesetup::IDB_SWITCH_LED7);
    if (m_Picture.SubclassDlgItem(Nodesetup::IDC_SWITCH_PICTURE, this)) {
        m_Picture.MoveWindow(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight, FALSE);
        if (m_SwitchOff.LoadBitmap(Nodesetup::IDB_SWITCH7_OFF))
            m_Picture.SetBitmap(m_SwitchOff);
    }
    if (m_FactorySettings != 0) {
        // Starting at 1 makes the first tick show m_Led3, the second m_Led7; the off picture stays
        // until then.
        m_Toggle = 1;
        SetTimer(Nodesetup::ID_TIMER_LED, kBlinkMs);
    }
    return TRUE;
}

void CFinishFlashDlg::OnTimer(UINT_PTR id)
{
    if (id != Nodesetup::ID_TIMER_LED || m_Picture.GetSafeHwnd() == nullptr)
        return;
    // The picture's place in the client area: 23, 23, 104 x 195.
    if (m_Toggle != 0) {
        m_Picture.SetBitmap(m_Led3);
        m_Toggle = 0;
    } else {
        m_Picture.SetBitmap(m_Led7);
        m_Toggle = 1;
    }
    m_Picture.Invalidate();
}

void CFinishFlashDlg::OnDestroy()
{
    // Stopped while the window still exists.
    KillTimer(Nodesetup::ID_TIMER_LED);
    CDialog::OnDestroy();
}
