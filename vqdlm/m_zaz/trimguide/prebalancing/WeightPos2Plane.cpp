/*
 * Writes and reads one pre-balancing record as a fixed sequence of fields. Both branches of
 * Serialize must keep the same order, since no tag or length marks a field; a change on one side
 * shifts what follows.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPos2Plane.h"

namespace Trimguide {

IMPLEMENT_SERIAL(WeightPos2Plane, CObject, 1)

WeightPos2Plane::~WeightPos2Plane() = default;

namespace {

void StorePositions(CArchive& ar, const math::matrix<double>& positions)
{
    ar << positions(0, 0) << positions(1, 0);
}

void LoadPositions(CArchive& ar, math::matrix<double>& positions)
{
    // Sized first, since the target may hold another shape.
    positions.SetSize(2, 1);
    ar >> positions(0, 0) >> positions(1, 0);
}

}  // namespace

void WeightPos2Plane::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_PositionsStored << m_RPM;
        StorePositions(ar, m_Plane1Positions);
        ar << m_Reserved1;
        StorePositions(ar, m_Plane2Positions);
        ar << m_Reserved2 << m_SinglePlaneRecord;
        return;
    }
    ar >> m_PositionsStored >> m_RPM;
    LoadPositions(ar, m_Plane1Positions);
    ar >> m_Reserved1;
    LoadPositions(ar, m_Plane2Positions);
    ar >> m_Reserved2 >> m_SinglePlaneRecord;
}

}  // namespace Trimguide
