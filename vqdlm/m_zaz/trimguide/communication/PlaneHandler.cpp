/*
 * Makes one or two balancer modules look like a single communication object to the page window.
 * Queries fan out to the mappers, whose callbacks return here with a module address that IndexOf
 * turns into master or slave. Identification, set and module state are gathered in members until
 * both modules have contributed, then passed on as one result; speed and vectors go straight
 * through with their plane. The gathered members are cleared by the matching query, so each query
 * begins a new collection.
 */
#include "vqdlm/m_zaz/trimguide/communication/PlaneHandler.h"

#include "vqdlm/m_zaz/trimguide/communication/CommunicationLog.h"
#include "vqdlm/m_zaz/trimguide/communication/TarvosMapper.h"

namespace Trimguide {

namespace {

constexpr const char* kLogID = "TMapper";

bool HasValues(int reason)
{
    // A timeout or an error carries no values, so callbacks with those reasons are passed on with
    // null pointers.
    return reason == IFFromCommunication::eSuccess || reason == IFFromCommunication::eIndication;
}

}  // namespace

CPlaneHandler::CPlaneHandler(IFFromCommunication* owner, BYTE masterAddress, BYTE slaveAddress)
    : IFToCommunication(owner), m_MasterAddress(masterAddress), m_SlaveAddress(slaveAddress)
{
    if (masterAddress != 0)
        m_pIFToTarvosKestrel[kMaster] = std::make_unique<CTarvosMapper>(this, masterAddress);
    else
        COMM_CHECK_BOX(kLogID, "FALSE", "Incorrect master module address!");
    if (slaveAddress != kNoSlave)
        m_pIFToTarvosKestrel[kSlave] = std::make_unique<CTarvosMapper>(this, slaveAddress);
}

// Defined here because destroying the unique_ptr members needs the complete CTarvosMapper, which
// the header only declares.
CPlaneHandler::~CPlaneHandler() = default;

int CPlaneHandler::IndexOf(BYTE moduleAddress) const
{
    // The mapper is tested before the address, so the address 0 of a missing master or the 255 of
    // a missing slave never matches a module.
    if (m_pIFToTarvosKestrel[kMaster] && moduleAddress == m_MasterAddress)
        return kMaster;
    if (m_pIFToTarvosKestrel[kSlave] && moduleAddress == m_SlaveAddress)
        return kSlave;
    return -1;
}

int CPlaneHandler::PutReceivedData(const BYTE* data, UINT length)
{
    int result = 1;
    // The mapper call stands on the left of the && so that the second mapper still gets the
    // telegram after the first has returned 0.
    for (const auto& mapper : m_pIFToTarvosKestrel)
        if (mapper)
            result = (mapper->PutReceivedData(data, length) != 0 && result != 0) ? 1 : 0;
    return result;
}

int CPlaneHandler::AskAll(int (IFToTarvosKestrel::*query)())
{
    for (const auto& mapper : m_pIFToTarvosKestrel) {
        // When the slave refuses, the master's request has already gone out although the result is
        // 0, so the master may still answer.
        if (mapper && (static_cast<IFToTarvosKestrel&>(*mapper).*query)() == 0)
            return 0;
    }
    return 1;
}

int CPlaneHandler::QueryModuleIdentification()
{
    // Cleared before asking, because the answers are joined by concatenation and OR; remains of an
    // earlier query would mix with the new numbers.
    m_ArticleNumber.Empty();
    m_SerialNumber = 0;
    return AskAll(&IFToTarvosKestrel::QueryModuleIdentification);
}

int CPlaneHandler::QueryActiveSet()
{
    const int result = AskAll(&IFToTarvosKestrel::QueryActiveSet);
    // The set returns to its 255 defaults, which OnSetRequest reads as still missing. A refused
    // query keeps the previous set. Clearing after the requests relies on no answer arriving
    // inside the query call, as it would be wiped.
    if (result != 0)
        m_Set = CSetInfo();
    return result;
}

int CPlaneHandler::QueryModuleState()
{
    const int result = AskAll(&IFToTarvosKestrel::QueryModuleState);
    if (result != 0) {
        // Clearing the received flags makes OnModuleState wait for both modules again; after a
        // refused query the old states and flags stay in use.
        for (int i = 0; i < 2; ++i) {
            m_UILocked[i] = 0;
            m_OutOfLock[i] = 0;
            m_InvalidRPM[i] = 0;
            m_StateReceived[i] = 0;
            m_NotPreBalancing[i] = 0;
        }
    }
    return result;
}

int CPlaneHandler::QueryRPMData()
{
    return m_pIFToTarvosKestrel[kMaster] ? m_pIFToTarvosKestrel[kMaster]->QueryRPMData() : 1;
}

int CPlaneHandler::QueryUnbalanceXYValues()
{
    return AskAll(&IFToTarvosKestrel::QueryUnbalanceXYValues);
}

int CPlaneHandler::SendDataToBus(BYTE, const BYTE* data, UINT length)
{
    return m_pOwner->SendDataToBus(data, length);
}

void CPlaneHandler::OnQueryModuleIdentification(BYTE moduleAddress, int reason, const CString* articleNumber,
                                                const DWORD* serialNumber)
{
    // Indications are ignored because only a query empties the collected numbers; adding an
    // unrequested one would append to a finished result.
    if (reason == IFFromCommunication::eIndication)
        return;
    if (reason != IFFromCommunication::eSuccess || articleNumber == nullptr || serialNumber == nullptr) {
        m_pOwner->OnQueryModuleIdentification(reason, nullptr, nullptr);
        return;
    }
    const int index = IndexOf(moduleAddress);
    if (index == kMaster) {
        // The master's number is put in front and the slave's appended after a dash, so the order
        // of arrival does not matter. Serial numbers 0x1234 from the master and 0x5678 from the
        // slave combine to 0x12345678.
        m_ArticleNumber = *articleNumber + m_ArticleNumber;
        m_SerialNumber |= *serialNumber << 16;
    } else if (index == kSlave) {
        m_ArticleNumber += "-";
        m_ArticleNumber += *articleNumber;
        m_SerialNumber |= *serialNumber & 0xFFFF;
    }
    if (m_pIFToTarvosKestrel[kSlave]) {
        // Both tests are needed: a slave answering first with a six-character number gives "-"
        // plus six, which already passes the length test, but the high half of the serial number
        // is still 0 and holds the report back.
        if (m_ArticleNumber.GetLength() < 7 || (m_SerialNumber & 0xFFFF0000u) == 0 || (m_SerialNumber & 0xFFFFu) == 0)
            return;
    } else {
        if (!m_pIFToTarvosKestrel[kMaster])
            COMM_CHECK_LOG(kLogID, "m_pIFToTarvosKestrel[0]", "must be valid!");
        if (m_ArticleNumber.GetLength() != 6)
            COMM_CHECK_LOG(kLogID, "m_ArticleNumber.GetLength() == 6", "Incorrect F-Number!");
        if ((m_SerialNumber & 0xFFFF0000u) == 0)
            COMM_CHECK_LOG(kLogID, "m_SerialNumber&0xFFFF0000", "Invalid serial number!");
    }
    m_pOwner->OnQueryModuleIdentification(IFFromCommunication::eSuccess, &m_ArticleNumber, &m_SerialNumber);
}

void CPlaneHandler::OnSetRequest(BYTE moduleAddress, int reason, const CSetInfo* set)
{
    if (!HasValues(reason) || set == nullptr) {
        m_pOwner->OnSetRequest(reason, nullptr);
        return;
    }
    const bool twoModules = static_cast<bool>(m_pIFToTarvosKestrel[kSlave]);
    const int index = IndexOf(moduleAddress);
    if (index == kMaster) {
        m_Set.m_SetNumber = set->GetSetNumber();
        m_Set.m_Name.Empty();
        // Mode 4 means two planes and mode 1 plane 1 alone. The set number is taken from the
        // master only.
        m_Set.m_Mode = twoModules ? 4 : 1;
        m_Set.m_RPMFactorPlane1 = set->GetRPMFactorPlane1();
        m_Set.m_RPMInputPlane1 = set->GetRPMInputPlane1();
        m_Set.m_SensorAdaptionPlane1 = set->GetSensorAdaptionPlane1();
    } else if (index == kSlave) {
        m_Set.m_Name.Empty();
        // Each mapper reports its module as plane 1, so the slave's plane 1 values become plane 2
        // of the merged set.
        m_Set.m_RPMFactorPlane2 = set->GetRPMFactorPlane1();
        m_Set.m_RPMInputPlane2 = set->GetRPMInputPlane1();
        m_Set.m_SensorAdaptionPlane2 = set->GetSensorAdaptionPlane1();
    }
    if (twoModules) {
        const BYTE values[] = {m_Set.m_RPMFactorPlane1, m_Set.m_RPMInputPlane1, m_Set.m_SensorAdaptionPlane1,
                               m_Set.m_RPMFactorPlane2, m_Set.m_RPMInputPlane2, m_Set.m_SensorAdaptionPlane2};
        for (BYTE value : values)
            if (value == 0xFF)
                return;  // the other module's set is still missing
    } else {
        if (!((m_Set.GetRPMFactorPlane1() != 0xFF) && (m_Set.GetRPMInputPlane1() != 0xFF) &&
              (m_Set.GetSensorAdaptionPlane1() != 0xFF)))
            COMM_CHECK_LOG(kLogID,
                           "(m_Set.GetRPMFactorPlane1() != 0xFF) && (m_Set.GetRPMInputPlane1() != 0xFF) && "
                           "(m_Set.GetSensorAdaptionPlane1() != 0xFF)",
                           "invalid parameters!");
        m_Set.m_RPMFactorPlane2 = 1;
    }
    m_pOwner->OnSetRequest(reason, &m_Set);
}

void CPlaneHandler::OnModuleState(BYTE moduleAddress, int reason, const int* uiLocked, const int* outOfLock,
                                  const int* invalidRPM, const int*, const int*, const int* notPreBalancing)
{
    if (!HasValues(reason)) {
        m_pOwner->OnModuleState(reason, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    const int index = IndexOf(moduleAddress);
    if (index < 0 || uiLocked == nullptr || outOfLock == nullptr || invalidRPM == nullptr ||
        notPreBalancing == nullptr) {
        COMM_CHECK_BOX(kLogID, "FALSE", "impossible");
        return;
    }
    // After both modules have answered, their flags stay set until the next accepted query. A
    // later indication from one module is therefore reported at once, together with the last known
    // state of the other.
    m_UILocked[index] = *uiLocked;
    m_OutOfLock[index] = *outOfLock;
    m_InvalidRPM[index] = *invalidRPM;
    m_NotPreBalancing[index] = *notPreBalancing;
    m_StateReceived[index] = 1;
    // One locked module is enough to report the lock: master 0 and slave 1 give 1. Out-of-lock and
    // invalid speed stay separate for each plane.
    const int combinedLock = (m_UILocked[kMaster] || m_UILocked[kSlave]) ? 1 : 0;
    const int combinedNotPreBalancing = (m_NotPreBalancing[kMaster] || m_NotPreBalancing[kSlave]) ? 1 : 0;
    if (m_pIFToTarvosKestrel[kSlave]) {
        if (!m_StateReceived[kMaster] || !m_StateReceived[kSlave])
            return;
    } else if (!m_StateReceived[kMaster]) {
        COMM_CHECK_LOG(kLogID, "m_bPlane1StateReceived", "must be received!");
    }
    // Without a slave the plane 2 pointers are still valid and point to zeros, since nothing
    // writes that index.
    m_pOwner->OnModuleState(reason, &combinedLock, &m_OutOfLock[kMaster], &m_InvalidRPM[kMaster], &m_OutOfLock[kSlave],
                            &m_InvalidRPM[kSlave], &combinedNotPreBalancing);
}

void CPlaneHandler::OnRPMData(BYTE moduleAddress, int reason, const WORD* rpm)
{
    const int index = IndexOf(moduleAddress);
    if (index < 0) {
        COMM_CHECK_BOX(kLogID, "FALSE", "impossible");
        return;
    }
    // The index doubles as the plane number, 0 for master and 1 for slave. Its pointer refers to a
    // local, so the owner may use it only during the call, and it is null when no speed came.
    const UINT plane = static_cast<UINT>(index);
    m_pOwner->OnRPMData(reason, rpm != nullptr ? &plane : nullptr, rpm);
}

void CPlaneHandler::OnUnbalanceXYValues(BYTE moduleAddress, int reason, const short* x, const short* y)
{
    const int index = IndexOf(moduleAddress);
    if (index < 0) {
        COMM_CHECK_BOX(kLogID, "FALSE", "impossible");
        return;
    }
    const UINT plane = static_cast<UINT>(index);
    m_pOwner->OnUnbalanceXYValues(reason, x != nullptr ? &plane : nullptr, x, y);
}

}  // namespace Trimguide
