#include "vqlib/vqprt/harrier/SetRange.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/internal/SetRecords.h"

namespace Harrier {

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
    SetRecords::CopyOptional(m_SetParams, other.m_SetParams);
    SetRecords::CopyOptional(m_AE, other.m_AE);
    SetRecords::CopyOptional(m_Voltage, other.m_Voltage);
    m_Profibus = other.m_Profibus;
    SetRecords::CopyOptional(m_SupervisionStrategy, other.m_SupervisionStrategy);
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
    SetRecords::CopyIn(m_SetParams, params);
}

void CSetRange::SetAE(const CAE& channel)
{
    SetRecords::CopyIn(m_AE, channel);
}

void CSetRange::SetVoltage(const CVoltage& channel)
{
    SetRecords::CopyIn(m_Voltage, channel);
}

void CSetRange::SetSupervisionStrategy(const CSupervisionStrategy& strategy)
{
    SetRecords::CopyIn(m_SupervisionStrategy, strategy);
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
    if (!SetRecords::CheckInput(m_LogID, "CSetRange", data, size, consumed))
        return 0;
    Clear();
    auto strategy = [this](const BYTE* record, UINT left, UINT* used) {
        return SetRecords::DecodeOnce(m_SupervisionStrategy, m_LogID, "CSupervisionStrategy already exists!", record,
                                      left, used);
    };
    const SetRecords::SParts parts{m_Set, m_SetParams, m_AE, m_Voltage, m_Profibus};
    return SetRecords::ReadSubRecords(m_LogID, "CSetRange", parts, false, strategy, data, size, consumed);
}

void CSetRange::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSetRange");
    CLogBlockScope block(Base::g_pLogProtocols);
    SetRecords::LogParts(m_SetParams.get(), m_AE.get(), m_Voltage.get(), m_Profibus);
    if (m_SupervisionStrategy)
        m_SupervisionStrategy->Log();
}

}  // namespace Harrier
