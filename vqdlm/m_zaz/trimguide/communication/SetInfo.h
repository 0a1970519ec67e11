// CSetInfo: the set of the guide page's module in the same form for a pre-balancer and for
// balancer modules: set number, name, mode, and per plane speed input, speed factor and sensor
// adaption, and the swap flag. 255 in a byte field means "not given". A plain value; the
// user-interface thread of the page.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Trimguide {

class CSetInfo {
public:
    BYTE GetSetNumber() const { return m_SetNumber; }
    const CString& GetName() const { return m_Name; }
    BYTE GetMode() const { return m_Mode; }
    BYTE GetRPMInputPlane1() const { return m_RPMInputPlane1; }
    BYTE GetRPMFactorPlane1() const { return m_RPMFactorPlane1; }
    BYTE GetRPMInputPlane2() const { return m_RPMInputPlane2; }
    BYTE GetRPMFactorPlane2() const { return m_RPMFactorPlane2; }
    BYTE GetSensorAdaptionPlane1() const { return m_SensorAdaptionPlane1; }
    BYTE GetSensorAdaptionPlane2() const { return m_SensorAdaptionPlane2; }
    int GetSwap() const { return m_Swap; }

    bool operator==(const CSetInfo&) const = default;

    BYTE m_SetNumber = 255;
    CString m_Name;
    BYTE m_Mode = 255;  // 0 nothing, 1 plane 1, 2 plane 2, 3 both independent, 4 two planes
    BYTE m_RPMInputPlane1 = 255;
    BYTE m_RPMFactorPlane1 = 255;
    BYTE m_RPMInputPlane2 = 255;
    BYTE m_RPMFactorPlane2 = 255;
    BYTE m_SensorAdaptionPlane1 = 255;
    BYTE m_SensorAdaptionPlane2 = 255;
    int m_Swap = 0;  // 1: the data of the two planes are swapped
};

}  // namespace Trimguide
