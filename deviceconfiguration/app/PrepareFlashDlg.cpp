/*
 * Loads the switch picture as the dialog opens and ends with IDOK for "Yes" and "No" alike, so a
 * caller must read m_FactorySettings to tell them apart.
 */
#include "deviceconfiguration/app/PrepareFlashDlg.h"

#include "deviceconfiguration/app/NodesetupIds.h"

BEGIN_MESSAGE_MAP(CPrepareFlashDlg, CDialog)
ON_BN_CLICKED(Nodesetup::IDC_FACTORY_SETTINGS, OnNo)
END_MESSAGE_MAP()

CPrepareFlashDlg::CPrepareFlashDlg(CWnd* parent) : CDialog(Nodesetup::IDD_PREPAREFLASH, parent) {}

CPrepareFlashDlg::~CPrepareFlashDlg() = default;

BOOL CPrepareFlashDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // If the control or the bitmap fails, the dialog still opens, without its picture.
    if (m_Picture.SubclassDlgItem(Nodesetup::IDC_SWITCH_PICTURE, this) &&
        m_Switch.LoadBitmap(Nodesetup::IDB_SWITCH7_ON))
        m_Picture.SetBitmap(m_Switch);
    return TRUE;
}

void CPrepareFlashDlg::OnOK()
{
    m_FactorySettings = 1;
    CDialog::OnOK();
}

void CPrepareFlashDlg::OnNo()
{
    m_FactorySettings = 0;
    EndDialog(IDOK);
}
