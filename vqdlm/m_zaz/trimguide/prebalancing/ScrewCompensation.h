// CScrewCompensation: finds the two or three screws of a screw table, in a plane's equally
// spaced threaded holes, whose vector sum comes nearest to UA times the reference weight
// (exhaustive search). Base of the screw method; no window; user-interface thread only.
#pragma once

#include "platform/matrix/Matrix.h"
#include "vqdll/plantdata/prebaldb/Screw.h"

#include <string>
#include <vector>

namespace Trimguide {

// One mounted screw of a result.
struct CScrew {
    unsigned short m_Hole = 0;  // 1-based hole number; 0: no combination filled it
    double m_Weight = 0.0;      // grams
    std::string m_Name;
};

class CScrewCompensation {
public:
    // table: ascending by weight (the last is the heaviest); holes N: hole h at (h-1)·360/N
    // degrees; numberOfScrews 3 places three, any other value two; plane 0 or 1.
    CScrewCompensation(std::vector<PreBalDB::CScrew> table, double radius, int numberOfScrews, int numberOfHoles,
                       int plane);

    // Appends two (three) screws to rScrews (passed empty) with the best combination and writes
    // the vector they realise, in units of UA, to rAchievedUA; the percentage (may be null) is
    // how far the target exceeds the capacity (0 when it does not). Always true; an empty table,
    // no holes or fewer holes than screws find no combination: the screws stay unfilled (hole 0,
    // which is how "no combination" is reported) and the achieved vector is (0, 0).
    bool UA2Screws(const math::matrix<double>& UA, std::vector<CScrew>& rScrews, double referenceWeight,
                   double* pPerCent, math::matrix<double>& rAchievedUA);

    const std::vector<PreBalDB::CScrew>& GetScrewTable() const { return m_ScrewTable; }
    int GetNumberOfHoles() const { return m_NumberOfHoles; }

protected:
    void SearchScrews(std::vector<CScrew>& rScrews, double* pPerCent, math::matrix<double>& rAchievedUA);

    std::vector<PreBalDB::CScrew> m_ScrewTable;
    double m_Radius;               // of the hole circle; kept, not used by the split
    double m_ReferenceWeight = 0;  // grams per unit of UA
    int m_NumberOfScrews;
    int m_NumberOfHoles;
    int m_Plane;
    double m_BestResidual[2] = {0, 0};
    double m_BestSum[2] = {0, 0};  // grams
    double m_Target[2] = {0, 0};   // grams
};

}  // namespace Trimguide
