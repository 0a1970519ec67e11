/*
 * Holds one set: a number, optional parameter, AE and voltage records, and a list of Profibus
 * channels. The set owns these records, and copying and clearing treat them together. Encode
 * writes the set number and then the records that are present, in a fixed order, while Decode
 * empties the set and lets the shared reader in SetRecords fill it. Pointers from CreateAE and
 * CreateVoltage therefore end with Clear or Decode.
 */
#include "vqlib/vqprt/harrier/Set.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"
#include "vqlib/vqprt/harrier/internal/SetRecords.h"

#include <cstdint>

namespace Harrier {

namespace {

// An ID of 0 counts as having no ID. The local pointer must not be used once DestroyEnvelope has
// run.
bool DeleteIfWithoutID(CSignalSource& source)
{
    const CEnvelope* envelope = source.GetEnvelope();
    if (envelope == nullptr || envelope->GetID() != 0)
        return false;
    source.DestroyEnvelope();
    return true;
}

}  // namespace

CSet::CSet(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

CSet::CSet(const CSet& other) : m_LogID(other.m_LogID)
{
    *this = other;
}

// The log ID is taken over as well, so the copy logs under the source's ID. The copy constructor
// relies on this operator for the records.
CSet& CSet::operator=(const CSet& other)
{
    if (&other == this)
        return *this;
    m_Set = other.m_Set;
    m_LogID = other.m_LogID;
    SetRecords::CopyOptional(m_SetParams, other.m_SetParams);
    SetRecords::CopyOptional(m_AE, other.m_AE);
    SetRecords::CopyOptional(m_Voltage, other.m_Voltage);
    m_Profibus = other.m_Profibus;
    return *this;
}

CSet::~CSet() = default;

void CSet::SetSetParams(const CSetParams& params)
{
    SetRecords::CopyIn(m_SetParams, params);
}

// Creates the channel only if there is none; an existing one is returned with its contents, not
// reset. The set keeps ownership.
CAE* CSet::CreateAE()
{
    if (!m_AE)
        m_AE = std::make_unique<CAE>(m_LogID);
    return m_AE.get();
}

// Assigns into the existing object, so a pointer obtained earlier from CreateAE stays valid.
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

// The set number and the log ID are kept.
void CSet::Clear()
{
    m_SetParams.reset();
    m_AE.reset();
    m_Voltage.reset();
    m_Profibus.RemoveAll();
}

// Removes at most one envelope per call, looking at AE, voltage and then the Profibus channels. To
// remove them all, a caller repeats the call until it returns 0.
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
    // Handed to every channel in turn, so that the duplicate test spans the whole set and not just
    // one channel.
    CSupervisionStrategy collected;
    bool ok = true;
    UINT position = 0;
    buffer[position++] = m_Set;
    // A failing record does not stop the run: the later ones are still encoded and can report
    // their own errors, but the result is already 0.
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
    // By now the buffer has been written to; only the count of 0 tells the caller that its
    // contents are not usable.
    if (!ok)
        return 0;
    *written = position;
    return 1;
}

int CSet::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    if (!SetRecords::CheckInput(m_LogID, "CSet", data, size, consumed))
        return 0;
    // Comes after the input check, so rejected input leaves the old contents in place. A failure
    // later on does not bring them back.
    Clear();
    // A set carries no supervision strategy: it is skipped by its length byte, which must lie
    // within the data. A Profibus channel that fails to decode stays in the set.
    auto skipStrategy = [this](const BYTE* record, UINT left, UINT* used) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "skipping data of type CSupervisionStrategy(0)!");
        // With 20 bytes left, a length byte of 6 skips 6 bytes; with 5 left the same record is
        // refused.
        if (left < 2 || record[1] > left)
            return 0;
        *used = record[1];
        return 1;
    };
    // Gives the shared reader access to this set's members, which were emptied above.
    const SetRecords::SParts parts{m_Set, m_SetParams, m_AE, m_Voltage, m_Profibus};
    return SetRecords::ReadSubRecords(m_LogID, "CSet", parts, true, skipStrategy, data, size, consumed);
}

void CSet::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSet");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Set: %d", m_Set);
    SetRecords::LogParts(m_SetParams.get(), m_AE.get(), m_Voltage.get(), m_Profibus);
}

}  // namespace Harrier
