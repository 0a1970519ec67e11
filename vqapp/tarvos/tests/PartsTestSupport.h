// What a part of the control uses besides its host, for the tests of one part on its own: the
// control's model (module list, soft keys and the menu shown, access level, page state, views,
// bus settings, measurement recorder, detector, diagnosis log) over captions that are their own
// text ids, with hosts that answer quietly; and the machine database held open without a control.
// The test makes the part under test over the model with a recording host of its own.
// Test thread only.
#pragma once

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/ControlParts.h"
#include "vqapp/tarvos/ControlWindowHost.h"

namespace kvtest {

// Every text is its own id ("MENU_BACK" for "MENU_BACK"), gauging texts too.
class CTextIdCaptions final : public CCaptionSource {
public:
    CString Text(const char* textId, const char*) const override { return CString(textId); }
    CString GagingText(const char* textId) const override { return CString(textId); }
};

// The machine database opened as a control opens it, and closed again unless it was open
// before; for the parts that read the user functions, the views and the settings of the
// machine database.
class CMachineDatabase {
public:
    CMachineDatabase();
    ~CMachineDatabase();
    CMachineDatabase(const CMachineDatabase&) = delete;
    CMachineDatabase& operator=(const CMachineDatabase&) = delete;

private:
    bool m_opened = false;
};

// Every host of the control's parts, answering nothing and asking for nothing (its windows are
// `window`, which has no window handle unless the test makes one).
class CQuietPartHosts final : public CSoftkeyEvents,
                              public CPageNavigatorHost,
                              public CMeasurementFeedHost,
                              public CNcCouplingHost,
                              public CGagingKeyHost,
                              public CControlKeyHost,
                              public CControlLanguageHost,
                              public CModuleDiscoveryHost,
                              public CBusSessionHost,
                              public CBusSwitchHost,
                              public CFreeScreenCommandsHost,
                              public CEnvelopeTransferReportHost,
                              public CSeriesStartupHost {
public:
    void ResetSoftkeyList() override {}
    void AddSoftkey(const char*, const char*, const char*, LONG, SHORT, SHORT, LONG) override {}
    void UpdateSoftkeyList() override {}
    bool HasWindow() const override { return false; }
    void Redraw() override {}
    void ScreenLeaving() override {}
    void ScreenShown(int) override {}
    void DisplayLayerLoaded(int) override {}
    void PrebalancingStateChanged(LONG, LONG, LONG) override {}
    HWND TelegramWindow() const override { return nullptr; }
    void NewMeasurementData(SHORT, LONG, LONG) override {}
    void FollowNcLanguage(const char*) override {}
    void FollowNcAccessLevel(int) override {}
    void StartNcAccessLevel() override {}
    void SwitchToNcScreen(int) override {}
    void StartScreenTimer(UINT) override {}
    void StopScreenTimer() override {}
    CWnd& DialogParent() override { return window; }
    void AnnounceAccessLevel(int) override {}
    void ShowDiagnosis() override {}
    void SendPrebalancingEnd(int) override {}
    void ModulePageLeft(bool) override {}
    CWnd* ModuleParent() override { return &window; }
    void ModulesChanged() override {}
    void NewModuleDetected(SHORT, SHORT) override {}
    CWnd& ControlWindow() override { return window; }
    void ActiveXState(SHORT) override {}
    HWND ControlHandle() const override { return nullptr; }
    bool StartupFailed() const override { return false; }
    void DeleteSelectedViews() override {}
    void EnvelopeTransferEnded(SHORT) override {}
    void EndViewSelection() override {}

    // The hosts of every part, the window parts' on `windowHost`.
    CControlPartHosts All(CControlWindowHost& windowHost)
    {
        return {*this, *this, *this,      *this,      *this, *this, *this,
                *this, *this, windowHost, windowHost, *this, *this, *this};
    }

    CWnd window;
};

// The model, its menus built from the captions, with quiet hosts; the names below are the
// model's own objects.
struct CPartsAround {
    CPartsAround() { model.BuildMenus(); }

    CTextIdCaptions captions;
    CQuietPartHosts hosts;
    CControlModel model{captions, hosts};
    CSystemConfiguration& modules = model.Modules();
    CSoftkeyBar& softkeys = model.Softkeys();
    CControlMenu& menu = model.Menu();
    CAccessLevel& access = model.Access();
    CPageState& pages = model.Pages();
    CViewSelection& views = model.Views();
    CBusConnection& connection = model.Connection();
    CModuleDetector& detector = model.Detector();
    CMeasurementRecorder& measurement = model.Measurement();
    CLogEventHandler& logEvents = model.LogEvents();
    CEnvelopeTransfer& envelopeTransfer = model.EnvelopeTransfer();
};

}  // namespace kvtest
