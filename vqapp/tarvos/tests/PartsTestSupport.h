// What a part of the control uses besides its host, for the tests of one part on its own: the
// shared state (module list, soft keys, access level, views, bus settings, measurement
// recorder, detector, diagnosis log) and the parts it refers to, made with hosts that answer
// quietly. The test gives the part under test a recording host of its own. Test thread only.
#pragma once

#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/ControlMenu.h"
#include "vqapp/tarvos/GagingKeys.h"
#include "vqapp/tarvos/LogEventHandler.h"
#include "vqapp/tarvos/MeasurementFeed.h"
#include "vqapp/tarvos/MeasurementRecorder.h"
#include "vqapp/tarvos/ModuleDetector.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/PageNavigator.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/UserFunctions.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

namespace kvtest {

// Every host the referred-to parts need, answering nothing and asking for nothing.
class CQuietPartHosts final : public CSoftkeyEvents,
                              public CUserFunctionHost,
                              public CPageNavigatorHost,
                              public CMeasurementFeedHost,
                              public CNcCouplingHost,
                              public CGagingKeyHost {
public:
    void ResetSoftkeyList() override {}
    void AddSoftkey(const char*, const char*, const char*, LONG, SHORT, SHORT, LONG) override {}
    void UpdateSoftkeyList() override {}
    void SwitchModuleSet(int, int) override {}
    void ShowPage(int, int) override {}
    void SelectModule(int) override {}
    int PreviousPage() const override { return 1; }
    void ReturnToPreviousPage() override {}
    bool HasWindow() const override { return false; }
    void Redraw() override {}
    void ScreenLeaving() override {}
    void ScreenShown(int) override {}
    void StartGagingSequence(LONG) override {}
    void DisplayLayerLoaded(int) override {}
    void PrebalancingStateChanged(LONG, LONG, LONG) override {}
    HWND TelegramWindow() const override { return nullptr; }
    void NewMeasurementData(SHORT, LONG, LONG) override {}
    void FollowNcLanguage(const char*) override {}
    void FollowNcAccessLevel(int) override {}
    void StartNcAccessLevel() override {}
    void SwitchToNcScreen(int) override {}
    int CurrentPage() const override { return 1; }
    void StartScreenTimer(UINT) override {}
    void StopScreenTimer() override {}
    void ModuleKeysChanged(CModule&) override {}
};

// The state and the referred-to parts, in the order the control makes them.
struct CPartsAround {
    CPartsAround() { softkeys.Menus().Build(); }

    CSystemConfiguration modules;
    CBusConnection connection;
    CModuleDetector detector;
    CMeasurementRecorder measurement;
    CSoftkeyBar softkeys;
    CAccessLevel access;
    CLogEventHandler logEvents;
    CViewSelection views;
    CQuietPartHosts hosts;
    CGagingKeys gagingKeys{hosts, softkeys, modules};
    CNcCoupling nc{hosts, access};
    CUserFunctions userFunctions{hosts, softkeys, modules};
    CControlMenu menu{softkeys, access, hosts};
    CPageNavigator pages{hosts, menu, softkeys, access, modules, views, connection};
    CMeasurementFeed feed{hosts, modules, measurement};
};

}  // namespace kvtest
