/*
 * Translates the callbacks of the Wren protocol object into the owner's callbacks and sends
 * outgoing telegrams through the owner's bus. Each translating callback sorts its reason first:
 * success and indication deliver values, time-out and error deliver the reason with null pointers,
 * and any other reason is logged and not passed on. Where values are delivered, several of the
 * pointers lead to locals of the callback, so an owner has to copy what it wants to keep before it
 * returns.
 */
#include "vqdlm/m_zaz/trimguide/communication/WrenMapper.h"

#include "vqdlm/m_zaz/trimguide/communication/CommunicationLog.h"
#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/SetParams.h"

namespace Trimguide {

namespace {

// An indication, which the module sends unasked, carries values just like an answer. The reason is
// passed on with them, so the owner can still tell the two apart.
bool HasWrenValues(int reason)
{
    return reason == Wren::CStateBase::eSuccess || reason == Wren::CStateBase::eIndication;
}
bool IsFailure(int reason)
{
    return reason == Wren::CStateBase::eTimeout || reason == Wren::CStateBase::eError;
}

}  // namespace

CWrenMapper::CWrenMapper(IFFromCommunication* owner, BYTE moduleAddress) : CProtocolMapper(owner)
{
    AttachToModule(nullptr, moduleAddress);
    SetLogID("trimpage");
    UseRequestTiming();
}

CWrenMapper::~CWrenMapper() = default;

int CWrenMapper::SendDataToModule(const BYTE* data, UINT length)
{
    return m_pOwner->SendDataToBus(data, length);
}

// The speed, vector and identification callbacks of the protocol's common requests tell it that
// they ran through their base, whose check logs every override that does not.
void CWrenMapper::OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification)
{
    Wren::CWrenProtocol::OnQueryModuleIdentification(reason, identification);
    if (HasWrenValues(reason) && identification != nullptr) {
        // Both values are fetched into locals because the owner's callback takes addresses; they
        // end with this block.
        const CString article = identification->GetArticleNumber();
        const DWORD serial = identification->GetSerialNumber();
        m_pOwner->OnQueryModuleIdentification(reason, &article, &serial);
    } else if (IsFailure(reason)) {
        m_pOwner->OnQueryModuleIdentification(reason, nullptr, nullptr);
    } else {
        COMM_CHECK_BOX(GetLogID(), "FALSE", "impossible");
    }
}

// A success without set parameters still reaches the owner here, with a default CSetInfo after the
// log entry, whereas the identification, speed and vector callbacks report nothing when a value is
// missing.
void CWrenMapper::OnSetRequest(int reason, const Wren::CSet* set)
{
    if (IsFailure(reason)) {
        m_pOwner->OnSetRequest(reason, nullptr);
        return;
    }
    if (!HasWrenValues(reason)) {
        COMM_CHECK_BOX(GetLogID(), "FALSE", "impossible");
        return;
    }
    CSetInfo info;
    const Wren::CSetParams* params = set != nullptr ? set->FindSetParams() : nullptr;
    if (params == nullptr) {
        COMM_CHECK_LOG(GetLogID(), "pSet && pSet->GetSetParams()", "impossible");
    } else {
        // The factors are fixed at 1 for both planes and not read from the set.
        info.m_RPMFactorPlane1 = 1;
        info.m_RPMFactorPlane2 = 1;
        info.m_SetNumber = set->GetSetNumber();
        info.m_Name = params->GetSetName();
        info.m_Mode = static_cast<BYTE>(params->GetMode());
        info.m_Swap = params->GetSwap() ? 1 : 0;
        // A plane that the set does not have leaves its fields at the defaults of CSetInfo.
        if (const Wren::CPlane* plane = set->GetPlane1()) {
            info.m_RPMInputPlane1 = static_cast<BYTE>(plane->GetRPMInput());
            info.m_SensorAdaptionPlane1 = static_cast<BYTE>(plane->GetSensorAdaption());
        }
        if (const Wren::CPlane* plane = set->GetPlane2()) {
            info.m_RPMInputPlane2 = static_cast<BYTE>(plane->GetRPMInput());
            info.m_SensorAdaptionPlane2 = static_cast<BYTE>(plane->GetSensorAdaption());
        }
    }
    m_pOwner->OnSetRequest(reason, &info);
}

void CWrenMapper::OnModuleState(int reason, const Wren::CModuleStateResponse* response)
{
    if (IsFailure(reason)) {
        m_pOwner->OnModuleState(reason, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    if (!HasWrenValues(reason)) {
        COMM_CHECK_BOX(GetLogID(), "FALSE", "impossible");
        return;
    }
    int uiLocked = 0, outOfLock1 = 0, invalid1 = 0, outOfLock2 = 0, invalid2 = 0;
    // Constant for this module type: the owner gets 0 as its last state value whatever the
    // response holds.
    const int stateChanged = 0;
    if (response == nullptr) {
        COMM_CHECK_LOG(GetLogID(), "pResponse", "impossible");
    } else {
        uiLocked = response->GetUILocked() ? 1 : 0;
        outOfLock1 = response->GetPlane1OutOfLock() ? 1 : 0;
        outOfLock2 = response->GetPlane2OutOfLock() ? 1 : 0;
        invalid1 = response->GetPlane1RotationToSlow() ? 1 : 0;
        invalid2 = response->GetPlane2RotationToSlow() ? 1 : 0;
    }
    // The order is by plane, not by kind: the lock, then out of lock and invalid speed of plane 1,
    // then the same pair of plane 2.
    m_pOwner->OnModuleState(reason, &uiLocked, &outOfLock1, &invalid1, &outOfLock2, &invalid2, &stateChanged);
}

void CWrenMapper::OnRPMData(int reason, const UINT* plane, const WORD* rpm)
{
    Wren::CWrenProtocol::OnRPMData(reason, plane, rpm);
    if (HasWrenValues(reason) && plane != nullptr && rpm != nullptr)
        m_pOwner->OnRPMData(reason, plane, rpm);
    else if (IsFailure(reason))
        m_pOwner->OnRPMData(reason, nullptr, nullptr);
    else
        COMM_CHECK_BOX(GetLogID(), "FALSE", "impossible");
}

void CWrenMapper::OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y)
{
    Wren::CWrenProtocol::OnUnbalanceXYValues(reason, plane, x, y);
    if (HasWrenValues(reason) && plane != nullptr && x != nullptr && y != nullptr) {
        // The protocol delivers the components as unsigned words, the owner expects signed ones:
        // 0xFFFE becomes -2.
        const auto sx = static_cast<short>(*x);
        const auto sy = static_cast<short>(*y);
        m_pOwner->OnUnbalanceXYValues(reason, plane, &sx, &sy);
    } else if (IsFailure(reason)) {
        m_pOwner->OnUnbalanceXYValues(reason, nullptr, nullptr, nullptr);
    } else {
        COMM_CHECK_BOX(GetLogID(), "FALSE", "impossible");
    }
}

}  // namespace Trimguide
