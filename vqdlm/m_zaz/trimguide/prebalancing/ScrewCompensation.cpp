/*
 * Chooses screws by trying the permitted combinations of holes and table screws and keeping the
 * one with the smallest distance to a target vector. UA2Screws turns the correction into grams,
 * appends empty result slots and calls SearchScrews, which fills them and converts the best sum
 * back to units of UA. Target, best sum and residual are members rewritten by each run, so
 * SearchScrews depends on UA2Screws having set the target and the reference weight first.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewCompensation.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <cmath>

namespace Trimguide {

namespace {

// Least gain, in squared grams, by which a combination must beat the best one. It keeps rounding
// noise between equal combinations from changing the choice.
constexpr double kBetter = 2.220446049250313e-13;

}  // namespace

CScrewCompensation::CScrewCompensation(std::vector<PreBalDB::CScrew> table, double radius, int numberOfScrews,
                                       int numberOfHoles, int plane)
    : m_ScrewTable(std::move(table)), m_Radius(radius), m_NumberOfScrews(numberOfScrews),
      m_NumberOfHoles(numberOfHoles), m_Plane(plane)
{
}

bool CScrewCompensation::UA2Screws(const math::matrix<double>& UA, std::vector<CScrew>& rScrews, double referenceWeight,
                                   double* pPerCent, math::matrix<double>& rAchievedUA)
{
    PB_LOG(PB_LEVEL_FLOW, "CScrewCompensation::UA2Screws(rScrews, ReferenceWeight=%.2lf", referenceWeight);
    m_ReferenceWeight = referenceWeight;
    // Plane 1 is calculated with y mirrored, and SearchScrews mirrors the result back. A UA of
    // (0.5, 0.2) with a reference weight of 10 g has the target (5, -2) in plane 1 and (5, 2) in
    // plane 0.
    const double sign = m_Plane == 1 ? -1.0 : 1.0;
    m_Target[0] = UA(0, 0) * referenceWeight;
    m_Target[1] = sign * UA(1, 0) * referenceWeight;
    // The new slots start with hole 0 and keep it unless a combination is found.
    rScrews.resize(rScrews.size() + (m_NumberOfScrews == 3 ? 3 : 2));
    SearchScrews(rScrews, pPerCent, rAchievedUA);
    for (std::size_t i = 0; i < rScrews.size(); ++i)
        PB_LOG(PB_LEVEL_MATH, "Screw %d (hole: %d, weight: %.2lf)", static_cast<int>(i + 1),
               static_cast<int>(rScrews[i].m_Hole), rScrews[i].m_Weight);
    return true;
}

void CScrewCompensation::SearchScrews(std::vector<CScrew>& rScrews, double* pPerCent, math::matrix<double>& rAchievedUA)
{
    // A residual this large lets the first combination of ordinary weights replace it.
    m_BestResidual[0] = m_BestResidual[1] = 100000.0;
    m_BestSum[0] = m_BestSum[1] = 0.0;
    const bool three = m_NumberOfScrews == 3;
    const int holes = m_NumberOfHoles;
    const int n = static_cast<int>(m_ScrewTable.size());
    std::vector<double> cx(static_cast<std::size_t>(holes > 0 ? holes : 0)), cy(cx.size());
    for (int h = 0; h < holes; ++h) {
        cx[static_cast<std::size_t>(h)] = std::cos(h * 2.0 * kPi / holes);
        cy[static_cast<std::size_t>(h)] = std::sin(h * 2.0 * kPi / holes);
    }
    // First of the slots just appended; entries before it are not touched.
    const std::size_t base = rScrews.size() - (three ? 3 : 2);
    std::vector<double> weights(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s)
        weights[static_cast<std::size_t>(s)] = m_ScrewTable[static_cast<std::size_t>(s)].GetWeight();
    double bestNorm = m_BestResidual[0] * m_BestResidual[0] + m_BestResidual[1] * m_BestResidual[1];
    // One combination: the sum is formed in the order screw 1, 2, 3 (the same value whether the
    // partial sums are kept or not); only a clearly better residual replaces the best, so the
    // first of equal combinations stays.
    const auto consider = [&](double sx, double sy, int i, int j, int k, int s1, int s2, int s3) {
        const double dx = sx - m_Target[0];
        const double dy = sy - m_Target[1];
        if (bestNorm - (dx * dx + dy * dy) <= kBetter)
            return;
        // Residual, norm and sum change together with the screws, so the achieved vector always
        // belongs to the combination in the slots.
        m_BestResidual[0] = dx;
        m_BestResidual[1] = dy;
        bestNorm = dx * dx + dy * dy;
        m_BestSum[0] = sx;
        m_BestSum[1] = sy;
        const auto fill = [&](std::size_t slot, int hole, int screw) {
            CScrew& r = rScrews[base + slot];
            r.m_Hole = static_cast<unsigned short>(hole + 1);
            r.m_Weight = weights[static_cast<std::size_t>(screw)];
            r.m_Name = m_ScrewTable[static_cast<std::size_t>(screw)].GetScrewName();
        };
        fill(0, i, s1);
        fill(1, j, s2);
        if (three)
            fill(2, k, s3);
    };
    const auto at = [](const std::vector<double>& v, int index) { return v[static_cast<std::size_t>(index)]; };
    // Holes rise from i to k, so no hole is used twice and no set of holes is tried twice, while
    // one table screw may be used repeatedly. Two screws run the k loop once, with -1. With a
    // single 5 g screw, four holes and the target (10, 0), holes 1 and 2 give (5, 5) and a squared
    // residual of 50; holes 1 and 4 only equal that, so the first pair stays.
    for (int i = 0; i < holes; ++i)
        for (int j = i + 1; j < holes; ++j)
            for (int k = three ? j + 1 : -1; three ? k < holes : k == -1; ++k)
                for (int s1 = 0; s1 < n; ++s1) {
                    // The cost grows steeply: 36 holes and ten table screws mean 63,000
                    // combinations for two screws and 7,140,000 for three. Partial sums are
                    // therefore formed outside the inner loops.
                    const double x1 = at(weights, s1) * at(cx, i);
                    const double y1 = at(weights, s1) * at(cy, i);
                    for (int s2 = 0; s2 < n; ++s2) {
                        const double x12 = x1 + at(weights, s2) * at(cx, j);
                        const double y12 = y1 + at(weights, s2) * at(cy, j);
                        if (!three) {
                            consider(x12, y12, i, j, k, s1, s2, -1);
                            continue;
                        }
                        for (int s3 = 0; s3 < n; ++s3)
                            consider(x12 + at(weights, s3) * at(cx, k), y12 + at(weights, s3) * at(cy, k), i, j, k, s1,
                                     s2, s3);
                    }
                }
    if (rScrews[base].m_Hole == 0)
        PB_LOG(PB_LEVEL_MATH, "SearchScrews: no combination (%d screws in the table, %d holes, %d screws to place)", n,
               holes, three ? 3 : 2);
    rAchievedUA.SetSize(2, 1);
    rAchievedUA(0, 0) = m_ReferenceWeight != 0.0 ? m_BestSum[0] / m_ReferenceWeight : 0.0;
    rAchievedUA(1, 0) = m_ReferenceWeight != 0.0 ? m_BestSum[1] / m_ReferenceWeight : 0.0;
    if (m_Plane == 1)
        rAchievedUA(1, 0) = -rAchievedUA(1, 0);
    if (pPerCent) {
        // Relies on the table rising by weight.
        const double heaviest = n > 0 ? weights.back() : 0.0;
        // The greatest pull comes from the heaviest screws in neighbouring holes. With 10 g and 12
        // holes, three screws reach 10 * (1 + 2 * cos 30°) = 27.32 g and two reach 19.32 g. A
        // target of 30 g then exceeds three screws by about 9.8 percent.
        const double capacity =
            holes > 0 ? heaviest * (three ? 1.0 + 2.0 * std::cos(2.0 * kPi / holes) : 2.0 * std::cos(kPi / holes))
                      : 0.0;
        const double target = std::sqrt(m_Target[0] * m_Target[0] + m_Target[1] * m_Target[1]);
        *pPerCent = capacity > 0.0 && target > capacity ? (target - capacity) / capacity * 100.0 : 0.0;
    }
}

}  // namespace Trimguide
