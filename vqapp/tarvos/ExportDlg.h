// CExportDlg: asks for the channels and the data rate of an export of a view's data: the four
// channels by check box (an empty name hides a channel, an unavailable one is disabled and shows
// "---"), export at the recorded data rate (method 1) or at a rate chosen from a list (method 2).
// The caller sets channels, names and rates before DoModal and reads ExportWord afterwards.
// Modal, UI thread; owned by the caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CExportDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 215;
    static constexpr int kDataRateCombo = 259;
    static constexpr int kMethod1Radio = 263;
    static constexpr int kMethod2Radio = 264;
    static constexpr int kDataRateHeader = 265;
    static constexpr int kChannelChecks[4] = {222, 223, 224, 225};
    static constexpr int kDataRateTexts[4] = {260, 261, 262, 266};
    // The list index of "50", chosen at the start.
    static constexpr int kDefaultDataRateIndex = 6;

    explicit CExportDlg(CWnd* parent = nullptr);
    static platform::DialogTemplate MakeTemplate();
    INT_PTR DoModal() override;

    // Whether channels 1 to 4 can be chosen (not 0: yes).
    void SetChannels(int channel1, int channel2, int channel3, int channel4);
    // Names of channels 1 to 4; a null text leaves that name as it is.
    void SetChannelNames(const char* name1, const char* name2, const char* name3, const char* name4);
    // The channels' recorded data rates (values per second), shown "%.1f".
    void SetDataRates(double rate1, double rate2, double rate3, double rate4);

    // The export word of the choice after IDOK: bits 0x100, 0x200, 0x400 (and 0x800 with
    // `withChannel4`) for the channels ticked; low byte 0 for method 1, the list index + 1 for
    // method 2.
    WPARAM ExportWord(bool withChannel4) const;

    CString m_strDataRate[4];
    CString m_strChannelName[4];
    int m_bChannelAvailable[4] = {};
    CComboBox m_comboDataRate;
    CStatic m_staticDataRate[4];
    CButton m_checkChannel[4];
    int m_nMethod = 0;  // 0 method 1, 1 method 2
    int m_nDataRateIndex = kDefaultDataRateIndex;
    int m_bChannel[4] = {};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnMethod();
    DECLARE_MESSAGE_MAP()

private:
    // The combo box enabled for method 2, the enabled channels' rate texts for method 1.
    void EnableForMethod(int method);
};
