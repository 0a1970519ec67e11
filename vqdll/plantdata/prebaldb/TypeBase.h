// PreBalDB::CTypeBase: the empty base of every pre-balancing entry. It names the rotation and
// scaling directions and the planes, with their log texts. No state; any thread.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"

namespace PreBalDB {

class PLANTDATA_API CTypeBase {
public:
    enum Direction : int { eCW = 0, eCCW = 1 };
    enum AffectedPlane : int { ePlane1 = 0, ePlane2 = 1, eUnknownPlane = 255 };

    // "cw", "ccw", else "invalid direction".
    static const char* DirectionToString(Direction direction);
    // "Plane1", "Plane2", else "UnknownPlane".
    static const char* AffectedPlaneToString(AffectedPlane plane);
};

}  // namespace PreBalDB
