// What the guide page's tests share: the program's application, the module and its page's
// messages to and from the host, the two-plane machine, both planes of a two-plane configuration as the tests' sets
// see them, and whether the page's host got a message. Test thread only.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"
#include "vqdlm/testing/PageTestHost.h"

namespace guidepagetest {

inline const bool g_application = kvtest::ui::UseApplication("trimguide_page_tests");

constexpr BYTE kModule = 5;
constexpr BYTE kPc = 100;
// The page's messages: the menu it asks the host for, the state the host sets, the state it reports.
enum : UINT { kSetMenu = 0x433, kSetState = 0x463, kStateChanged = 0x464 };
// The same set seen in two planes: plane 1's speed input and adaption, plane 2's adaption.
constexpr const char* kTwoPlaneKey = "0#3#4-2-0A1B2C-512-2";
// The host's WM_INITWINDOW word of the two-plane pre-balancer.
constexpr LPARAM kWrenTwoPlanes = (9 << 16) | 2;

// Two planes in `config`: plane 1 carries the speed input, the adaptions 3 and 4, clockwise, a
// weight table entry in each plane.
inline void MakeTwoPlanes(PreBalDB::CPreBalBaseTableEntry& config)
{
    using PreBalDB::CTypeBase;
    auto& planes = config.CreateTwoPlane();
    planes.SetProximitySwitchInput(CTypeBase::ePlane1);
    planes.SetPlane1SensorAdaption(3);
    planes.SetPlane2SensorAdaption(4);
    planes.SetRotationDirection(CTypeBase::eCW);
    planes.CreatePlane1WeightCompensationTableEntry().SetPlane(CTypeBase::ePlane1);
    planes.CreatePlane2WeightCompensationTableEntry().SetPlane(CTypeBase::ePlane2);
}

// The page sent its host `message` with these parameters.
inline bool HostGot(const pagetest::CPageTestHost& host, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const auto& m : host.ParentMessages())
        if (m.message == message && m.wParam == wParam && m.lParam == lParam)
            return true;
    return false;
}

}  // namespace guidepagetest
