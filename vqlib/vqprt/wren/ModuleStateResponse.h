// Wren::CModuleStateResponse: the module state the Wren pre-balancer answers and indicates
// (command 8, from byte 3 of the telegram), 7 bytes:
//
//   byte 0  State; must be 1 ("SupervisionMode")
//   byte 1  Parameter; not decoded (the field keeps 255)
//   byte 2  bit 7: UILocked
//   byte 3  limit flags of plane 1 (plane 2 when swapped): bit 0 RotationLimit1Exceeded,
//           bit 1 UnbalanceLimit1Exceeded, bit 2 UnbalanceLimit2Exceeded, bit 3 DSGNocke
//   byte 4  limit flags of plane 2 (plane 1 when swapped)
//   byte 5  sensor flags of plane 1 (plane 2 when swapped): bit 0 SensorFailure,
//           bit 1 RotationToSlow, bit 2 Overamplify, bit 3 OutOfLock
//   byte 6  sensor flags of plane 2 (plane 1 when swapped)
//
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CModuleStateResponse {
public:
    static constexpr UINT kSize = 7;  // bytes of the wire form

    explicit CModuleStateResponse(const char* logID = nullptr);

    // 1 with *consumed 7; 0 for fewer bytes or a state other than 1.
    int Decode(const BYTE* data, UINT length, UINT* consumed, BOOL swap);
    void Log() const;

    const char* GetLogID() const { return m_LogID; }
    int GetState() const { return m_State; }
    BYTE GetParameter() const { return m_Parameter; }
    BOOL GetUILocked() const { return m_UILocked; }
    BOOL GetPlane1RotationLimit1Exceeded() const { return m_Plane1RotationLimit1Exceeded; }
    BOOL GetPlane1UnbalanceLimit1Exceeded() const { return m_Plane1UnbalanceLimit1Exceeded; }
    BOOL GetPlane1UnbalanceLimit2Exceeded() const { return m_Plane1UnbalanceLimit2Exceeded; }
    BOOL GetPlane1DSGNocke() const { return m_Plane1DSGNocke; }
    BOOL GetPlane2RotationLimit1Exceeded() const { return m_Plane2RotationLimit1Exceeded; }
    BOOL GetPlane2UnbalanceLimit1Exceeded() const { return m_Plane2UnbalanceLimit1Exceeded; }
    BOOL GetPlane2UnbalanceLimit2Exceeded() const { return m_Plane2UnbalanceLimit2Exceeded; }
    BOOL GetPlane2DSGNocke() const { return m_Plane2DSGNocke; }
    BOOL GetPlane1SensorFailure() const { return m_Plane1SensorFailure; }
    BOOL GetPlane1RotationToSlow() const { return m_Plane1RotationToSlow; }
    BOOL GetPlane1Overamplify() const { return m_Plane1Overamplify; }
    BOOL GetPlane1OutOfLock() const { return m_Plane1OutOfLock; }
    BOOL GetPlane2SensorFailure() const { return m_Plane2SensorFailure; }
    BOOL GetPlane2RotationToSlow() const { return m_Plane2RotationToSlow; }
    BOOL GetPlane2Overamplify() const { return m_Plane2Overamplify; }
    BOOL GetPlane2OutOfLock() const { return m_Plane2OutOfLock; }

private:
    CString m_LogID;
    int m_State = 255;
    BYTE m_Parameter = 255;
    BOOL m_UILocked = FALSE;
    BOOL m_Plane1RotationLimit1Exceeded = FALSE;
    BOOL m_Plane1UnbalanceLimit1Exceeded = FALSE;
    BOOL m_Plane1UnbalanceLimit2Exceeded = FALSE;
    BOOL m_Plane1DSGNocke = FALSE;
    BOOL m_Plane2RotationLimit1Exceeded = FALSE;
    BOOL m_Plane2UnbalanceLimit1Exceeded = FALSE;
    BOOL m_Plane2UnbalanceLimit2Exceeded = FALSE;
    BOOL m_Plane2DSGNocke = FALSE;
    BOOL m_Plane1SensorFailure = FALSE;
    BOOL m_Plane1RotationToSlow = FALSE;
    BOOL m_Plane1Overamplify = FALSE;
    BOOL m_Plane1OutOfLock = FALSE;
    BOOL m_Plane2SensorFailure = FALSE;
    BOOL m_Plane2RotationToSlow = FALSE;
    BOOL m_Plane2Overamplify = FALSE;
    BOOL m_Plane2OutOfLock = FALSE;
};

}  // namespace Wren
