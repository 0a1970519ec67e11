#include "vqlib/vqprt/harrier/SetRange.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <cstdint>

namespace Harrier {

namespace {

template <typename Record>
void CopyOptional(std::unique_ptr<Record>& target, const std::unique_ptr<Record>& source)
{
    if (!source)
        target.reset();
    else if (target)
        *target = *source;
    else
        target = std::make_unique<Record>(*source);
}

template <typename Record>
void CopyIn(std::unique_ptr<Record>& target, const Record& source)
{
    if (target)
        *target = source;
    else
        target = std::make_unique<Record>(source);
}

// Decodes one optional sub-record into `member` unless the record already has one (then it
// consumes nothing).
template <typename Record>
int DecodeOnce(std::unique_ptr<Record>& member, const CString& logID, const char* exists, const BYTE* data,
               UINT size, UINT* used)
{
    *used = 0;
    if (member) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, logID, "%s", exists);
        return 1;
    }
    member = std::make_unique<Record>(logID);
    return member->Decode(data, size, used);
}

}  // namespace

CSetRange::CSetRange(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

CSetRange::CSetRange(const CSetRange& other) : m_LogID(other.m_LogID)
{
    *this = other;
}

CSetRange& CSetRange::operator=(const CSetRange& other)
{
    if (&other == this)
        return *this;
    m_Set = other.m_Set;
    CopyOptional(m_SetParams, other.m_SetParams);
    CopyOptional(m_AE, other.m_AE);
    CopyOptional(m_Voltage, other.m_Voltage);
    m_Profibus = other.m_Profibus;
    CopyOptional(m_SupervisionStrategy, other.m_SupervisionStrategy);
    return *this;
}

CSetRange::~CSetRange() = default;

void CSetRange::Clear()
{
    m_SetParams.reset();
    m_AE.reset();
    m_Voltage.reset();
    m_SupervisionStrategy.reset();
    m_Profibus.RemoveAll();
}

void CSetRange::SetSetParams(const CSetParams& params)
{
    CopyIn(m_SetParams, params);
}

void CSetRange::SetAE(const CAE& channel)
{
    CopyIn(m_AE, channel);
}

void CSetRange::SetVoltage(const CVoltage& channel)
{
    CopyIn(m_Voltage, channel);
}

void CSetRange::SetSupervisionStrategy(const CSupervisionStrategy& strategy)
{
    CopyIn(m_SupervisionStrategy, strategy);
}

int CSetRange::FindLimit(BYTE id, CLimit& found) const
{
    if (!m_SupervisionStrategy)
        return 0;
    const auto& limits = m_SupervisionStrategy->GetLimitArray();
    for (INT_PTR i = 0; i < limits.GetSize(); ++i) {
        if (limits[i].GetID() == id) {
            found = limits[i];
            return 1;
        }
    }
    return 0;
}

int CSetRange::FindEnvelope(BYTE id, CEnvelope& found) const
{
    if (!m_SupervisionStrategy)
        return 0;
    const auto& envelopes = m_SupervisionStrategy->GetEnvelopeArray();
    for (INT_PTR i = 0; i < envelopes.GetSize(); ++i) {
        if (envelopes[i].GetID() == id) {
            found = envelopes[i];
            return 1;
        }
    }
    return 0;
}

int CSetRange::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size == 0) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetRange::Decode: Null pointer! (pData=0x%X, nSize=%d)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), static_cast<int>(size));
        return 0;
    }
    Clear();
    m_Set = data[0];
    UINT position = 1;
    while (position < size) {
        const BYTE* record = data + position;
        const UINT left = size - position;
        UINT used = 0;
        int ok = 1;
        switch (record[0]) {
        case CSupervisionStrategy::kType:
            ok = DecodeOnce(m_SupervisionStrategy, m_LogID, "CSupervisionStrategy already exists!", record, left,
                            &used);
            break;
        case CSetParams::kType:
            ok = DecodeOnce(m_SetParams, m_LogID, "CSetParams already exists!", record, left, &used);
            break;
        case CAE::kType:
            ok = DecodeOnce(m_AE, m_LogID, "CAE already exists!", record, left, &used);
            break;
        case CVoltage::kType:
            ok = DecodeOnce(m_Voltage, m_LogID, "CVoltage already exists!", record, left, &used);
            break;
        case CProfibus::kType: {
            CProfibus channel(m_LogID);
            ok = channel.Decode(record, left, &used);
            if (ok != 0)
                m_Profibus.Add(channel);
            break;
        }
        default:
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetRange::Decode: unknown type!");
            break;
        }
        if (ok == 0)
            return 0;
        if (used == 0) {
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "No bytes decoded!");
            return 0;
        }
        position += used;
    }
    *consumed = size;
    return 1;
}

void CSetRange::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSetRange");
    CLogBlockScope block(Base::g_pLogProtocols);
    if (m_SetParams)
        m_SetParams->Log();
    if (m_AE)
        m_AE->Log();
    if (m_Voltage)
        m_Voltage->Log();
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i)
        m_Profibus[i].Log();
    if (m_SupervisionStrategy)
        m_SupervisionStrategy->Log();
}

}  // namespace Harrier
