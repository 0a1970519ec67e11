#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPos2Plane.h"

IMPLEMENT_SERIAL(WeightPos2Plane, CObject, 1)

WeightPos2Plane::~WeightPos2Plane() = default;

namespace {

void StorePositions(CArchive& ar, const math::matrix<double>& positions)
{
    ar << positions(0, 0) << positions(1, 0);
}

void LoadPositions(CArchive& ar, math::matrix<double>& positions)
{
    positions.SetSize(2, 1);
    ar >> positions(0, 0) >> positions(1, 0);
}

}  // namespace

void WeightPos2Plane::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(m_PositionsStored ? 1 : 0) << m_RPM;
        StorePositions(ar, m_Plane1Positions);
        ar << m_Reserved1;
        StorePositions(ar, m_Plane2Positions);
        ar << m_Reserved2 << static_cast<BYTE>(m_SinglePlaneRecord ? 1 : 0);
        return;
    }
    BYTE stored = 0;
    BYTE single = 0;
    ar >> stored >> m_RPM;
    LoadPositions(ar, m_Plane1Positions);
    ar >> m_Reserved1;
    LoadPositions(ar, m_Plane2Positions);
    ar >> m_Reserved2 >> single;
    m_PositionsStored = stored != 0;
    m_SinglePlaneRecord = single != 0;
}
