/*
 * Decodes the module state record into one flag per condition and plane, and logs the flags by
 * name. CModuleStates calls Decode with the bytes after the telegram header and the protocol's
 * swap flag. The swap is resolved while decoding, so the getters and Log work with planes already
 * mapped and need no swap flag of their own.
 */
#include "vqlib/vqprt/wren/ModuleStateResponse.h"

#include "vqlib/vqprt/wren/ModuleStateRequest.h"
#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

namespace {

// Moves the wanted bit to position 0 and masks off the rest, so Bit(0x80, 7) is TRUE and Bit(0x80,
// 3) is FALSE.
BOOL Bit(BYTE value, int bit)
{
    return (value >> bit) & 1 ? TRUE : FALSE;
}

}  // namespace

CModuleStateResponse::CModuleStateResponse(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleStateResponse::Decode(const BYTE* data, UINT length, UINT* consumed, BOOL swap)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kSize) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data for Decode");
        return 0;
    }
    // The state is checked before any flag is touched: on a refused state m_State becomes 255 and
    // the flags keep the values of the previous decode.
    if (!CModuleStateRequest::DecodeState(m_LogID, data[0], m_State)) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "could not decode ModuleStateResponse");
        return 0;
    }
    m_UILocked = Bit(data[2], 7);
    // Limits and sensors must swap together, or one plane would mix the data of both. With byte 3
    // = 0x02 and byte 4 = 0, UnbalanceLimit1Exceeded is set for plane 1, or for plane 2 when
    // swapped.
    const BYTE limits1 = data[swap ? 4 : 3];
    const BYTE limits2 = data[swap ? 3 : 4];
    const BYTE sensors1 = data[swap ? 6 : 5];
    const BYTE sensors2 = data[swap ? 5 : 6];
    m_Plane1RotationLimit1Exceeded = Bit(limits1, 0);
    m_Plane1UnbalanceLimit1Exceeded = Bit(limits1, 1);
    m_Plane1UnbalanceLimit2Exceeded = Bit(limits1, 2);
    m_Plane1DSGNocke = Bit(limits1, 3);
    m_Plane2RotationLimit1Exceeded = Bit(limits2, 0);
    m_Plane2UnbalanceLimit1Exceeded = Bit(limits2, 1);
    m_Plane2UnbalanceLimit2Exceeded = Bit(limits2, 2);
    m_Plane2DSGNocke = Bit(limits2, 3);
    m_Plane1SensorFailure = Bit(sensors1, 0);
    m_Plane1RotationToSlow = Bit(sensors1, 1);
    m_Plane1Overamplify = Bit(sensors1, 2);
    m_Plane1OutOfLock = Bit(sensors1, 3);
    m_Plane2SensorFailure = Bit(sensors2, 0);
    m_Plane2RotationToSlow = Bit(sensors2, 1);
    m_Plane2Overamplify = Bit(sensors2, 2);
    m_Plane2OutOfLock = Bit(sensors2, 3);
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

void CModuleStateResponse::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ModuleStateResponse");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "State = %s", CModuleStateRequest::StateToString(m_State));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Parameter= 0x%02X", m_Parameter);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "UILocked: %d", m_UILocked);
    // Pairs each flag with its log name, so that one loop prints them all. A new flag needs a row
    // here as well as its line in Decode.
    const struct {
        const char* name;
        BOOL value;
    } flags[] = {
        {"Plane1RotationLimit1Exceeded", m_Plane1RotationLimit1Exceeded},
        {"Plane1UnbalanceLimit1Exceeded", m_Plane1UnbalanceLimit1Exceeded},
        {"Plane1UnbalanceLimit2Exceeded", m_Plane1UnbalanceLimit2Exceeded},
        {"Plane1DSGNocke", m_Plane1DSGNocke},
        {"Plane2RotationLimit1Exceeded", m_Plane2RotationLimit1Exceeded},
        {"Plane2UnbalanceLimit1Exceeded", m_Plane2UnbalanceLimit1Exceeded},
        {"Plane2UnbalanceLimit2Exceeded", m_Plane2UnbalanceLimit2Exceeded},
        {"Plane2DSGNocke", m_Plane2DSGNocke},
        {"Plane1SensorFailure", m_Plane1SensorFailure},
        {"Plane1RotationToSlow", m_Plane1RotationToSlow},
        {"Plane1Overamplify", m_Plane1Overamplify},
        {"Plane1OutOfLock", m_Plane1OutOfLock},
        {"Plane2SensorFailure", m_Plane2SensorFailure},
        {"Plane2RotationToSlow", m_Plane2RotationToSlow},
        {"Plane2Overamplify", m_Plane2Overamplify},
        {"Plane2OutOfLock", m_Plane2OutOfLock},
    };
    for (const auto& flag : flags)
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "%s: %d", flag.name, flag.value);
}

}  // namespace Wren
