#include "vqlib/vqprt/harrier/Set.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"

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

bool DeleteIfWithoutID(CSignalSource& source)
{
    const CEnvelope* envelope = source.GetEnvelope();
    if (envelope == nullptr || envelope->GetID() != 0)
        return false;
    source.DestroyEnvelope();
    return true;
}

// Decodes one optional sub-record into `member` unless the set already has one.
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

CSet::CSet(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

CSet::CSet(const CSet& other) : m_LogID(other.m_LogID)
{
    *this = other;
}

CSet& CSet::operator=(const CSet& other)
{
    if (&other == this)
        return *this;
    m_Set = other.m_Set;
    m_LogID = other.m_LogID;
    CopyOptional(m_SetParams, other.m_SetParams);
    CopyOptional(m_AE, other.m_AE);
    CopyOptional(m_Voltage, other.m_Voltage);
    m_Profibus = other.m_Profibus;
    return *this;
}

CSet::~CSet() = default;

void CSet::SetSetParams(const CSetParams& params)
{
    if (m_SetParams)
        *m_SetParams = params;
    else
        m_SetParams = std::make_unique<CSetParams>(params);
}

CAE* CSet::CreateAE()
{
    if (!m_AE)
        m_AE = std::make_unique<CAE>(m_LogID);
    return m_AE.get();
}

void CSet::SetAE(const CAE& channel)
{
    *CreateAE() = channel;
}

CVoltage* CSet::CreateVoltage()
{
    if (!m_Voltage)
        m_Voltage = std::make_unique<CVoltage>(m_LogID);
    return m_Voltage.get();
}

void CSet::SetVoltage(const CVoltage& channel)
{
    *CreateVoltage() = channel;
}

void CSet::Clear()
{
    m_SetParams.reset();
    m_AE.reset();
    m_Voltage.reset();
    m_Profibus.RemoveAll();
}

int CSet::DeleteEnvelopeWithoutID()
{
    if (m_AE && DeleteIfWithoutID(*m_AE))
        return 1;
    if (m_Voltage && DeleteIfWithoutID(*m_Voltage))
        return 1;
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i) {
        if (DeleteIfWithoutID(m_Profibus[i]))
            return 1;
    }
    return 0;
}

int CSet::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    if (buffer == nullptr || bufferSize == 0) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSet::Encode: buffer too small (pData=0x%X, nSize)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
        return 0;
    }
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSet");
    CLogBlockScope block(Base::g_pLogProtocols);
    CSupervisionStrategy collected;
    bool ok = true;
    UINT position = 0;
    buffer[position++] = m_Set;
    auto put = [&](const auto& record) {
        UINT used = 0;
        if (record.Encode(buffer + position, bufferSize - position, &used) == 0)
            ok = false;
        position += used;
    };
    if (m_SetParams)
        put(*m_SetParams);
    if (m_AE) {
        if (m_AE->HasDuplicates(collected) != 0)
            ok = false;
        put(*m_AE);
    }
    if (m_Voltage) {
        if (m_Voltage->HasDuplicates(collected) != 0)
            ok = false;
        put(*m_Voltage);
    }
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i) {
        if (m_Profibus[i].HasDuplicates(collected) != 0)
            ok = false;
        put(m_Profibus[i]);
    }
    if (!ok)
        return 0;
    *written = position;
    return 1;
}

int CSet::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size == 0) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSet::Decode: Null pointer! (pData=0x%X, nSize=%d)!",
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
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "skipping data of type CSupervisionStrategy(0)!");
            // Skipped by its length byte, which must lie within the data.
            if (left < 2 || record[1] > left)
                ok = 0;
            else
                used = record[1];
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
            m_Profibus.Add(channel);
            break;
        }
        default:
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSet::Decode: unknown type!");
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

void CSet::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSet");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Set: %d", m_Set);
    if (m_SetParams)
        m_SetParams->Log();
    if (m_AE)
        m_AE->Log();
    if (m_Voltage)
        m_Voltage->Log();
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i)
        m_Profibus[i].Log();
}

}  // namespace Harrier
