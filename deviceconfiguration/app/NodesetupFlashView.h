// CNodesetupFlashView: the software-update page (lower right pane in software-update mode) on
// dialog template 102: the firmware file of the selected device ("*.hex" for the hex loader of the
// older modules and every COM port, "*.bin" for a Falcon UP device), "Flash", and "Factory
// settings" alone for a Falcon UP device. While an update runs its controls and the device list
// are disabled; the end of the progress run enables them and, for the hex loader, asks the
// operator to set switch 7 back (CFinishFlashDlg).
// UI thread. The view deletes itself with its window; the document outlives it.
#pragma once

#include "deviceconfiguration/app/MainFrm.h"
#include "platform/ui/FormView.h"

class CNodesetupDoc;

class CNodesetupFlashView : public CFormView, public CProgressTimerInterface {
public:
    CNodesetupFlashView();
    ~CNodesetupFlashView() override;

    CNodesetupDoc* GetNodesetupDoc() const;
    // Shows "Factory settings" for a Falcon UP device; with a path, checks its ending against
    // the device and shows the warning or enables "Flash".
    void ValidateFirmwareFile();
    void OnProgressFinished() override;

    const CString& GetFilePath() const { return m_FilePath; }
    int GetFactorySettings() const { return m_FactorySettings; }

    afx_msg void OnBrowse();
    afx_msg void OnFlash();
    afx_msg void OnFactorySettingsButton();
    afx_msg void OnFileNameChanged();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableControl(int id, BOOL enable);
    void ShowControl(int id, bool show);
    // The four inputs and the device list.
    void EnableInputs(BOOL enable);

    CString m_FilePath;
    int m_FactorySettings = 1;
};
