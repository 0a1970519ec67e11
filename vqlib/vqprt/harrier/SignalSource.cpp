#include "vqlib/vqprt/harrier/SignalSource.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"

#include <cstdint>

namespace Harrier {

CSignalSource::CSignalSource(const char* logID) : m_SourceLogID(LogIDOrDefault(logID)) {}

CSignalSource::CSignalSource(const CSignalSource& other) : m_SourceLogID(other.m_SourceLogID)
{
    *this = other;
}

CSignalSource& CSignalSource::operator=(const CSignalSource& other)
{
    if (&other == this)
        return *this;
    m_SourceLogID = other.m_SourceLogID;
    m_Limits = other.m_Limits;
    DeleteExtendedSupervison();
    if (other.m_ExtendedType == eEnvelopeSupervision) {
        if (other.m_Envelope)
            *CreateEnvelope() = *other.m_Envelope;
        else
            HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "Source Envelope: Null pointer!");
    } else if (other.m_ExtendedType == eUnknownExtendedSupervisionType) {
        if (other.m_Unknown)
            *CreateUnknownSupervision() = *other.m_Unknown;
        else
            HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "Source Envelope: Null pointer!");
    }
    return *this;
}

CSignalSource::~CSignalSource() = default;

CEnvelope* CSignalSource::CreateEnvelope()
{
    if (m_ExtendedType == eEnvelopeSupervision && m_Envelope)
        return m_Envelope.get();
    m_Unknown.reset();
    m_Envelope = std::make_unique<CEnvelope>(m_SourceLogID);
    m_ExtendedType = eEnvelopeSupervision;
    return m_Envelope.get();
}

void CSignalSource::DestroyEnvelope()
{
    if (m_ExtendedType != eEnvelopeSupervision) {
        HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "No envelope available!");
        return;
    }
    m_Envelope.reset();
    m_ExtendedType = eNoExtendedSupervision;
}

CUnknownSupervision* CSignalSource::CreateUnknownSupervision()
{
    if (m_ExtendedType == eUnknownExtendedSupervisionType && m_Unknown)
        return m_Unknown.get();
    m_Envelope.reset();
    m_Unknown = std::make_unique<CUnknownSupervision>();
    m_ExtendedType = eUnknownExtendedSupervisionType;
    return m_Unknown.get();
}

void CSignalSource::DeleteExtendedSupervison()
{
    m_Envelope.reset();
    m_Unknown.reset();
    m_ExtendedType = eNoExtendedSupervision;
}

int CSignalSource::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    if (buffer == nullptr) {
        HARRIER_CHECK_LOG(m_SourceLogID, "pData", "CSignalSource::Encode: Null pointer!");
        return 0;
    }
    UINT position = 0;
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i) {
        UINT used = 0;
        if (m_Limits[i].Encode(buffer + position, bufferSize - position, &used) == 0)
            return 0;
        position += used;
    }
    UINT used = 0;
    if (m_ExtendedType == eUnknownExtendedSupervisionType && m_Unknown) {
        if (m_Unknown->Encode(buffer + position, bufferSize - position, &used) == 0)
            return 0;
    } else if (m_ExtendedType == eEnvelopeSupervision && m_Envelope) {
        if (m_Envelope->Encode(buffer + position, bufferSize - position, &used) == 0)
            return 0;
    }
    *written = position + used;
    return 1;
}

int CSignalSource::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr) {
        HARRIER_CHECK_LOG(m_SourceLogID, "pData", "CSignalSource::Decode: Null pointer!");
        return 0;
    }
    if (size == 0) {
        HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "CSignalSource::Decode: pData=0x%X, nSize=%d!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), 0);
        return 0;
    }
    m_Limits.RemoveAll();
    DeleteExtendedSupervison();
    UINT position = 0;
    while (position < size) {
        const BYTE* entry = data + position;
        const UINT left = size - position;
        UINT used = 0;
        if (entry[0] == CLimit::kType) {
            CLimit limit(m_SourceLogID);
            if (limit.Decode(entry, left, &used) == 0)
                return 0;
            m_Limits.Add(limit);
        } else if (m_ExtendedType != eNoExtendedSupervision) {
            // A second extended supervision: the module sent more than a channel can hold. What
            // was read so far stands; the rest is not looked at.
            HARRIER_CHECK_LOG(m_SourceLogID, "FALSE",
                              "Only one extended supervision strategy per signal source is allowed!");
            break;
        } else if (entry[0] == CEnvelope::kType) {
            if (CreateEnvelope()->Decode(entry, left, &used) == 0) {
                DeleteExtendedSupervison();
                return 0;
            }
        } else {
            if (CreateUnknownSupervision()->Decode(entry, left, &used) == 0) {
                DeleteExtendedSupervison();
                return 0;
            }
        }
        position += used;
    }
    *consumed = size;
    return 1;
}

void CSignalSource::Log() const
{
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i)
        m_Limits[i].Log();
    if (m_ExtendedType == eEnvelopeSupervision && m_Envelope)
        m_Envelope->Log();
    else if (m_ExtendedType == eUnknownExtendedSupervisionType && m_Unknown)
        m_Unknown->Log();
}

std::vector<CLimitLine> CSignalSource::GetLimitLines() const
{
    constexpr BYTE kHighestDrawnID = 10;
    constexpr BYTE kHighestDrawnPercent = 99;
    std::vector<CLimitLine> lines;
    lines.reserve(static_cast<size_t>(m_Limits.GetSize()));
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i) {
        const CLimit& limit = m_Limits[i];
        lines.push_back({limit.GetID() + 1, limit.GetLimit(),
                         limit.GetID() <= kHighestDrawnID && limit.GetLimit() <= kHighestDrawnPercent});
    }
    return lines;
}

int CSignalSource::HasDuplicates() const
{
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < m_Limits.GetSize(); ++j) {
            if (m_Limits[i].GetID() == m_Limits[j].GetID()) {
                HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "local limit duplicate detected");
                return 1;
            }
        }
    }
    return 0;
}

int CSignalSource::HasDuplicates(CSupervisionStrategy& collected) const
{
    int duplicate = HasDuplicates();
    Base::CAKArray<CLimit>& limits = collected.GetLimitArray();
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i) {
        for (INT_PTR j = 0; j < limits.GetSize(); ++j) {
            if (m_Limits[i].GetID() == limits[j].GetID()) {
                HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "limit duplicate detected");
                duplicate = 1;
            }
        }
    }
    if (duplicate == 0) {
        for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i)
            limits.Add(m_Limits[i]);
    }
    if (m_ExtendedType == eUnknownExtendedSupervisionType) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_SourceLogID, "eUnknownExtendedSupervisionType not implemented");
    } else if (m_ExtendedType == eEnvelopeSupervision && m_Envelope) {
        Base::CAKArray<CEnvelope>& envelopes = collected.GetEnvelopeArray();
        bool found = false;
        for (INT_PTR j = 0; j < envelopes.GetSize() && !found; ++j)
            found = envelopes[j].GetID() == m_Envelope->GetID();
        if (found) {
            HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "envelope duplicate detected");
            duplicate = 1;
        } else {
            envelopes.Add(*m_Envelope);
        }
    }
    return duplicate;
}

}  // namespace Harrier
