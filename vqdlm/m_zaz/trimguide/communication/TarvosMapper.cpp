/*
 * Adapts one balancer module's protocol to the plane handler. Requests leave through
 * SendDataToModule, and each protocol callback is converted to the page's value types and handed
 * on with this module's address, by which the handler tells its two mappers apart. A null response
 * is forwarded as null values with its reason unchanged.
 */
#include "vqdlm/m_zaz/trimguide/communication/TarvosMapper.h"

#include "vqdlm/m_zaz/trimguide/communication/PlaneHandler.h"

namespace Trimguide {

CTarvosMapper::CTarvosMapper(CPlaneHandler* handler, BYTE moduleAddress)
    : m_pHandler(handler), m_ModuleAddress(moduleAddress)
{
    AttachToModule(moduleAddress, "TMapper");
    UseRequestTiming();
}

CTarvosMapper::~CTarvosMapper() = default;

int CTarvosMapper::SendDataToModule(const BYTE* data, UINT length)
{
    return m_pHandler->SendDataToBus(m_ModuleAddress, data, length);
}

void CTarvosMapper::OnQueryModuleIdentification(int reason, const Tarvos::CModuleIdentification* identification)
{
    if (identification == nullptr) {
        m_pHandler->OnQueryModuleIdentification(m_ModuleAddress, reason, nullptr, nullptr);
        return;
    }
    // Local copies provide the types the handler expects; their addresses are valid only until the
    // call returns.
    const CString article = identification->ArticleNumber;
    const DWORD serial = identification->SerialNumber;
    m_pHandler->OnQueryModuleIdentification(m_ModuleAddress, reason, &article, &serial);
}

void CTarvosMapper::OnSetRequest(int reason, const Tarvos::CSet* set)
{
    if (set == nullptr) {
        m_pHandler->OnSetRequest(m_ModuleAddress, reason, nullptr);
        return;
    }
    CSetInfo info;
    // Mode 1 and speed input 0 are fixed here, not read from the module. The input must differ
    // from 255, or the handler would treat the set as incomplete. Only the low byte of the sensor
    // adaption is kept, so 0x0102 becomes 0x02.
    info.m_SetNumber = set->Set;
    info.m_Mode = 1;
    info.m_RPMInputPlane1 = 0;
    info.m_RPMFactorPlane1 = set->RPMFactor;
    info.m_SensorAdaptionPlane1 = static_cast<BYTE>(set->SensorAdaption & 0xFF);
    info.m_Swap = 0;
    m_pHandler->OnSetRequest(m_ModuleAddress, reason, &info);
}

void CTarvosMapper::OnModuleState(int reason, const Tarvos::CModuleStateResponse* response)
{
    if (response == nullptr) {
        m_pHandler->OnModuleState(m_ModuleAddress, reason, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // This becomes 1 for any module state other than ePrebalancingStart and fills the handler's
    // last parameter, notPreBalancing; the two nulls before it belong to parameters the handler
    // ignores.
    const int stateChanged = response->ModuleState != Tarvos::CModuleStateRequest::ePrebalancingStart ? 1 : 0;
    m_pHandler->OnModuleState(m_ModuleAddress, reason, &response->UILocked, &response->OutOfLock, &response->InvalidRPM,
                              nullptr, nullptr, &stateChanged);
}

void CTarvosMapper::OnRPMData(int reason, const WORD* rpm)
{
    m_pHandler->OnRPMData(m_ModuleAddress, reason, rpm);
}

void CTarvosMapper::OnUnbalanceXYValues(int reason, const short* x, const short* y)
{
    m_pHandler->OnUnbalanceXYValues(m_ModuleAddress, reason, x, y);
}

}  // namespace Trimguide
