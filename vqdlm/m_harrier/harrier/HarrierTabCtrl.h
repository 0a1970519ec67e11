// CHarrierTabCtrl: the left half of the Harrier module page. A tab control with three setting
// panes (set, AE settings, identification and module settings), and the page's protocol client
// of the module: after the page is attached it reads the module's whole configuration in one
// fixed chain of thirteen requests (module state; minimum, maximum and default set values and
// the active set; minimum, maximum and current AE configuration; minimum, maximum and current
// module configuration; identification; diagnosis), then keeps the panes up to date, sends what
// the operator changed and offers an undo of each tab back to the values first read. A silent
// module makes the page offline; a one-shot 2500 ms timer then restarts the chain.
// Thread: the host's user-interface thread. Owner: the page window (CHarrierModuleCtrl).
#pragma once

#include "platform/ui/ImageList.h"
#include "vqdlm/pageframe/settingstabs/ModuleTabCtrl.h"
#include "vqlib/vqprt/harrier/Harrier.h"
#include "vqlib/vqprt/harrier/ModuleIdentification.h"

#include <memory>

class CLogComponent;

namespace PageFrame {
class CSettingsDialog;
}

namespace HarrierPage {

class CHarrierModuleCtrl;
class CAESettingsDlg;
class CModuleSettingsDlg;
class CSetDlg;

// The tabs' pictures: three 16 x 16 images, the colour 0xCCFF00 see-through.
inline constexpr UINT kTabBitmap = 2000;
inline constexpr COLORREF kTabBitmapMask = 0xCCFF00;
// Registers bitmap 2000 (drawn here) unless the program registered a picture of its own.
void RegisterTabBitmap();

class CHarrierTabCtrl : public PageFrame::CModuleTabCtrl, public Harrier::CHarrier {
public:
    using PageFrame::CModuleTabCtrl::QueryModuleState;

    explicit CHarrierTabCtrl(CHarrierModuleCtrl* owner);
    ~CHarrierTabCtrl() override;
    CHarrierTabCtrl(const CHarrierTabCtrl&) = delete;
    CHarrierTabCtrl& operator=(const CHarrierTabCtrl&) = delete;

    // Creates the tabs and the three panes (after the control's window exists).
    void CreateDialogs();
    void SetModuleID(int address);
    CSetDlg& GetSetDlg() { return *m_setDlg; }
    CAESettingsDlg& GetAEDlg() { return *m_aeDlg; }
    CModuleSettingsDlg& GetModuleDlg() { return *m_moduleDlg; }
    // The service branches follow the access level: given at attach, removed when it drops.
    void SetService(int service);
    void DropServiceBranches();
    PageFrame::CSettingsDialog& GetDialog(int tab) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* state) override;
    void OnSetRequest(int reason, const Harrier::CSet* set) override;
    void OnMinSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnMaxSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnDefaultSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnMaxQueryAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryMinModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryMaxModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryModuleIdentification(int reason, const Harrier::CModuleIdentification* identification) override;
    void OnModuleDiagnosisData(int reason, const Harrier::CModuleDiagnosisData* data) override;
    void OnDataBlock(const Harrier::CDataBlock* block) override;
    int SendModuleStateQuery() override;
    CSpinButtonCtrl* SelectedSetNumberSpin() override;
    void SelectSetNumber() override;
    void LeaveSetNumber() override;
    // The signal chosen in the set tree is shown no longer.
    void OnSettingsTabShown() override;
    // Key 5 keeps the set's quick-menu marks.
    void OnFamilyKey(int command, int tab) override;

private:
    void OnRequestFailed(int reason);
    void Unexpected(int reason, bool hasData);

    CHarrierModuleCtrl* m_owner;
    CImageList m_images;  // the tabs' pictures, bitmap 2000
    std::unique_ptr<CSetDlg> m_setDlg;
    std::unique_ptr<Harrier::CSet> m_undoSet;
    std::unique_ptr<CAESettingsDlg> m_aeDlg;
    std::unique_ptr<Harrier::CAEConfiguration> m_undoAE;
    std::unique_ptr<CModuleSettingsDlg> m_moduleDlg;
    std::unique_ptr<Harrier::CModuleConfiguration> m_undoModule;
    Harrier::CAEConfiguration m_aeConfiguration;
    Harrier::CModuleConfiguration m_moduleConfiguration;
    int m_selectedType = 0;  // last signal source chosen in the set tree
    BYTE m_selectedIndex = 255;
};

}  // namespace HarrierPage
