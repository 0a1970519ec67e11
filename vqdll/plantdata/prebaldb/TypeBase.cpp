/*
 * Turns directions and planes into fixed log texts; a number outside the enumerators, such as a
 * direction 7 cast from a database column, falls past the switch to the fallback text.
 */
#include "vqdll/plantdata/prebaldb/TypeBase.h"

namespace PreBalDB {

const char* CTypeBase::DirectionToString(Direction direction)
{
    switch (direction) {
    case eCW:
        return "cw";
    case eCCW:
        return "ccw";
    }
    return "invalid direction";
}

const char* CTypeBase::AffectedPlaneToString(AffectedPlane plane)
{
    switch (plane) {
    case ePlane1:
        return "Plane1";
    case ePlane2:
        return "Plane2";
    case eUnknownPlane:
        break;
    }
    return "UnknownPlane";
}

}  // namespace PreBalDB
