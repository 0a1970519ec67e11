// CPBATabCtrl: the left half of the pre-balancer settings page: a tab control with three tab
// dialogs (set, balancer configuration, module settings) and at the same time the page's Wren
// protocol object. After the page is attached it loads in one chain of fifteen requests the
// module state, the set limits and the active set, the balancer and module configurations with
// their limits, the identification, the diagnosis data, the speed and the unbalance amplitude;
// then it keeps the dialogs current from the module's indications, writes the operator's changes,
// keeps an undo copy of each tab's data, tells the host which soft keys apply and carries out the
// soft-key navigation. A module that does not answer (any step, the set writes included) disables
// the trees and the chain starts again 2500 ms later.
// Thread: the host's user-interface thread; the retry is a callback timer of that thread.
// Owner: the page window (CPBASettingsWindow).
#pragma once

#include "platform/ui/ImageList.h"
#include "vqdlm/pageframe/settingstabs/ModuleTabCtrl.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqprt/wren/WrenProtocol.h"

#include <memory>

namespace PageFrame {
class CSettingsDialog;
}

namespace Planebal {

class CSetDlg;
class CPBASettingsDlg;
class CModuleSettingsDlg;

// What the tab control shows of the module in the page's Wren view.
class CPBAViewLink {
public:
    virtual void ShowModuleState(const Wren::CModuleStateResponse& state) = 0;
    virtual void ShowSet(const Wren::CSet& set) = 0;
    virtual void ShowRPMData(UINT plane, WORD rpm) = 0;
    virtual void ShowUnbalanceAmplitude(UINT plane, WORD amplitude) = 0;

protected:
    ~CPBAViewLink() = default;
};

class CPBATabCtrl : public PageFrame::CModuleTabCtrl, public Wren::CWrenProtocol {
public:
    using PageFrame::CModuleTabCtrl::QueryModuleState;
    static constexpr int kTimeoutMs = 500;
    static constexpr int kRetries = 3;
    static constexpr UINT kTabBitmap = 2000;

    // `help` is given to the three trees; `view` shows the module. Neither is owned.
    CPBATabCtrl(PropTree::CDynamicHelpIF* help, CPBAViewLink* view);
    ~CPBATabCtrl() override;
    CPBATabCtrl(const CPBATabCtrl&) = delete;
    CPBATabCtrl& operator=(const CPBATabCtrl&) = delete;

    // Creates the font, the tab images, the three dialogs and the tabs (after the window exists).
    void CreateDialogs();
    // The access level of the attach (level code) and a later lower one.
    void SetAccessLevel(int levelCode);
    void LowerAccessLevel(int levelCode);

    CSetDlg& GetSetDlg() { return *m_setDlg; }
    CPBASettingsDlg& GetBalDlg() { return *m_balDlg; }
    CModuleSettingsDlg& GetModuleDlg() { return *m_moduleDlg; }
    PageFrame::CSettingsDialog& GetDialog(int tab) const;
    bool HasSetUndoCopy() const { return static_cast<bool>(m_undoSet); }
    const Wren::CSet* GetSetUndoCopy() const { return m_undoSet.get(); }
    int IsSinglePlaneDevice() const { return m_singlePlane; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Wren::CModuleStateResponse* state) override;
    void OnSetRequest(int reason, const Wren::CSet* set) override;
    void OnMinSetValues(int reason, const Wren::CSet* set) override;
    void OnMaxSetValues(int reason, const Wren::CSet* set) override;
    void OnDefaultSetValues(int reason, const Wren::CSet* set) override;
    void OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration) override;
    void OnQueryMinModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration) override;
    void OnQueryMaxModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration) override;
    void OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification) override;
    void OnModuleDiagnosisData(int reason, const Wren::CModuleDiagnosisData* data) override;
    void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override;
    void OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude) override;
    int SendModuleStateQuery() override;
    CSpinButtonCtrl* SelectedSetNumberSpin() override;
    void SelectSetNumber() override;
    void LeaveSetNumber() override;

private:
    // A time-out or an error while loading makes the page offline.
    void FailWhileLoading(int reason);
    // Outside the loading: "Unexpected message" under `name`; true when the callback goes on.
    bool ExpectLoading(const char* name);
    void ConfigurationLoaded();

    PropTree::CDynamicHelpIF* m_help;
    CPBAViewLink* m_view;
    CImageList m_images;
    int m_levelCode = 0;
    std::unique_ptr<CSetDlg> m_setDlg;
    std::unique_ptr<Wren::CSet> m_undoSet;
    std::unique_ptr<CPBASettingsDlg> m_balDlg;
    std::unique_ptr<Wren::CBalConfiguration> m_undoBal;
    int m_rpmLimitLocked = 0;
    std::unique_ptr<CModuleSettingsDlg> m_moduleDlg;
    std::unique_ptr<Wren::CModuleConfiguration> m_undoModule;
    int m_singlePlane = 0;
};

}  // namespace Planebal
