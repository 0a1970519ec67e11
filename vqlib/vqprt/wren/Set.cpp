/*
 * Holds one parameter set as a number and three optional parts, and reads, writes, copies,
 * compares and logs it as a whole. Decode walks the blocks and hands each to the decoder of its
 * type; Encode writes the parts back in a fixed order. The planes are stored by their wire ID, and
 * GetPlane1 and GetPlane2 apply Swap at the time of the call, so changing Swap moves no block.
 * Pointers from the getters stay owned by the set and end when the part is dropped or a new Decode
 * clears it.
 */
#include "vqlib/vqprt/wren/Set.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

CSet::CSet(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

CSet::~CSet() = default;

// Shares the assignment's code: the parts start out null here, so each one the source has is newly
// created.
CSet::CSet(const CSet& other) : m_LogID(other.m_LogID)
{
    *this = other;
}

namespace {

// The target's part becomes a copy of the source's (made when the target has none), or goes when
// the source has none.
template <class Part>
void CopySetPart(std::unique_ptr<Part>& target, const std::unique_ptr<Part>& source)
{
    // A part present on both sides is assigned in place, so a pointer handed out earlier by a
    // getter stays valid.
    if (!source)
        target.reset();
    else if (target)
        *target = *source;
    else
        target = std::make_unique<Part>(*source);
}

}  // namespace

CSet& CSet::operator=(const CSet& other)
{
    if (this == &other)
        return *this;
    m_LogID = other.m_LogID;
    m_SetNumber = other.m_SetNumber;
    CopySetPart(m_SetParams, other.m_SetParams);
    CopySetPart(m_FirstPlane, other.m_FirstPlane);
    CopySetPart(m_SecondPlane, other.m_SecondPlane);
    return *this;
}

CSetParams* CSet::GetSetParams()
{
    // Merely calling this makes the part present, which Encode and IsDifferent then take into
    // account; FindSetParams looks without creating. The new block has an undefined mode, so
    // Encode refuses the set until a mode is set.
    if (!m_SetParams)
        m_SetParams = std::make_unique<CSetParams>(m_LogID);
    return m_SetParams.get();
}

CPlane* CSet::GetFirstPlane()
{
    // A plane created here has no valid sensor adaption yet, and its presence alone makes Encode
    // fail until one is set.
    if (!m_FirstPlane)
        m_FirstPlane = std::make_unique<CPlane>(m_LogID, 0);
    return m_FirstPlane.get();
}

CPlane* CSet::GetSecondPlane()
{
    if (!m_SecondPlane)
        m_SecondPlane = std::make_unique<CPlane>(m_LogID, 1);
    return m_SecondPlane.get();
}

CPlane* CSet::GetPlane1() const
{
    if (!m_SetParams) {
        WREN_CHECK_BOX(m_LogID, "m_pSetParams", "no set params!");
        return m_FirstPlane.get();
    }
    return m_SetParams->GetSwap() ? m_SecondPlane.get() : m_FirstPlane.get();
}

CPlane* CSet::GetPlane2() const
{
    if (!m_SetParams) {
        WREN_CHECK_BOX(m_LogID, "m_pSetParams", "no set params!");
        return m_SecondPlane.get();
    }
    // The mirror image of GetPlane1: for either value of Swap, the two calls pick different
    // blocks.
    return m_SetParams->GetSwap() ? m_FirstPlane.get() : m_SecondPlane.get();
}

int CSet::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length == 0) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CSet::Decode: Null pointer! (pData=0x%X, nSize=%d)!",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), static_cast<int>(length));
        return 0;
    }
    // Null or empty data leaves the old contents alone, but from here on they are gone. If a later
    // block fails, the result is 0 and the set keeps the blocks read up to then.
    m_SetParams.reset();
    m_FirstPlane.reset();
    m_SecondPlane.reset();
    m_SetNumber = data[0];
    UINT position = 1;
    // A single byte is a complete set: the number alone, without parts.
    while (position < length) {
        const BYTE* block = data + position;
        const UINT left = length - position;
        UINT used = 0;
        if (block[0] == CSetParams::kType) {
            // Read into a fresh block, so a block that fails leaves the set's parameters as they were.
            CSetParams params(m_LogID);
            // A repeated block overwrites the earlier one, since GetSetParams returns the part
            // already there. The same holds for two planes with one ID.
            if (params.Decode(block, left, &used) != 0)
                *GetSetParams() = params;
        } else if (block[0] == CPlane::kType) {
            // The block's ID decides where it goes; a block of another ID is read and skipped.
            CPlane plane(m_LogID);
            if (plane.Decode(block, left, &used) != 0) {
                if (plane.GetID() == 0)
                    *GetFirstPlane() = plane;
                else if (plane.GetID() == 1)
                    *GetSecondPlane() = plane;
                else
                    WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid PlaneID");
            }
        } else {
            WREN_CHECK_LOG(m_LogID, "FALSE", "CSet::Decode: unknown type!");
        }
        // Zero covers both an unknown type and a block its decoder refused. Stopping here also
        // keeps the loop from standing still at the same position.
        if (used == 0) {
            WREN_CHECK_LOG(m_LogID, "FALSE", "No bytes decoded!");
            return 0;
        }
        // For a name of two characters and one plane, the position goes from 1 to 10 (7 + 2 bytes)
        // and then to 22.
        position += used;
    }
    // The position equals the length here, because neither block decoder reports more bytes than
    // it was given.
    if (consumed != nullptr)
        *consumed = length;
    return 1;
}

int CSet::Encode(BYTE* buffer, UINT bufferSize, UINT* written)
{
    if (written != nullptr)
        *written = 0;
    if (!m_SetParams || buffer == nullptr || bufferSize < 1)
        return 0;
    buffer[0] = m_SetNumber;
    UINT position = 1;
    UINT used = 0;
    // A failure here or in a plane leaves bytes in the buffer but the written count at 0, so the
    // count tells whether the buffer can be used.
    if (m_SetParams->Encode(buffer + position, bufferSize - position, &used) == 0)
        return 0;
    position += used;
    // Ordered by wire ID, not by Swap; Swap itself travels in the mode code of the set-parameter
    // block.
    CPlane* const planes[] = {m_FirstPlane.get(), m_SecondPlane.get()};
    for (BYTE id = 0; id < 2; ++id) {
        if (planes[id] == nullptr)
            continue;
        // Replaces whatever ID the caller gave the plane, which is why Encode is not const. Decode
        // sorts planes by this byte alone.
        planes[id]->SetID(id);
        if (planes[id]->Encode(buffer + position, bufferSize - position, &used) == 0)
            return 0;
        position += used;
    }
    if (written != nullptr)
        *written = position;
    return 1;
}

namespace {

// Parts differ when only one side has one, or both have one and they are not equal.
template <typename Part>
bool SetPartsDiffer(const std::unique_ptr<Part>& a, const std::unique_ptr<Part>& b)
{
    // Two missing parts count as equal; past this test both exist and can be dereferenced.
    if (!a || !b)
        return static_cast<bool>(a) != static_cast<bool>(b);
    return a->IsEqual(*b) == 0;
}

}  // namespace

int CSet::IsDifferent(const CSet& other) const
{
    if (m_SetNumber != other.m_SetNumber)
        return 1;
    if (SetPartsDiffer(m_SetParams, other.m_SetParams))
        return 1;
    // Planes are compared by wire ID, so two sets that name the same plane 1 through opposite Swap
    // flags still differ.
    return SetPartsDiffer(m_FirstPlane, other.m_FirstPlane) || SetPartsDiffer(m_SecondPlane, other.m_SecondPlane) ? 1
                                                                                                                  : 0;
}

void CSet::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSet");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Set: %d", m_SetNumber);
    // Plane 1, then plane 2; a set without set parameters is logged unswapped (logging never
    // raises the "no set params!" box of GetPlane1).
    const bool swap = m_SetParams && m_SetParams->GetSwap();
    if (m_SetParams)
        m_SetParams->Log();
    if (const CPlane* plane = swap ? m_SecondPlane.get() : m_FirstPlane.get())
        plane->Log();
    if (const CPlane* plane = swap ? m_FirstPlane.get() : m_SecondPlane.get())
        plane->Log();
}

}  // namespace Wren
