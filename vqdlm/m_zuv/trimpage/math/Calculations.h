// CCalculations: the two-plane calculation of the balancer pre-balancing page. One CPlaneMath
// record per measuring plane (the master module's sensor plane 1, the slave's plane 2), the
// 4 x 4 system of direct and cross influence coefficients, its inverse and the compensation
// vector of both planes; re-balancing from residual vectors. UI thread; owned by the page window.
#pragma once

#include "platform/matrix/Matrix.h"
#include "vqdlm/m_zuv/trimpage/math/PlaneMath.h"

namespace Trimpage {

struct TrimVector {
    double x = 0.0;
    double y = 0.0;
};

class CCalculations {
public:
    CCalculations();
    virtual ~CCalculations() = default;
    CCalculations(const CCalculations&) = delete;
    CCalculations& operator=(const CCalculations&) = delete;

    // Vectors: first the one of plane 1's sensor, then plane 2's.
    void SetInitialRun(const TrimVector& first, const TrimVector& second);
    void SetTestRunPlane1(const TrimVector& first, const TrimVector& second);
    void SetTestRunPlane2(const TrimVector& first, const TrimVector& second);
    void ResetTransformations();
    void ResetRuns();
    // The test positions (degrees) of a plane (0 or 1), mirrored by the plane's direction.
    // False when the two masses cancel: the run that follows cannot be used.
    bool SetTestWeightAngles(int plane, int angle1, int angle2);
    void SetCurrentWeightAngles(int a1, int a2, int b1, int b2);
    // 0, or -1 when A is singular or a test run had no usable test angles (InvA then stays).
    int BuildMatrices();
    // 0, or -2 when the masses of a plane cannot produce its UA.
    int CalculateUAValues();
    // UA := UA - InvA K with the residual vectors of both sensors; false when a plane's masses
    // cannot produce its new UA.
    bool Rebalance(const TrimVector& k1, const TrimVector& k2);
    int RunsChanged() const;
    bool RunChanged(int plane) const;
    // The plane's two mass positions, mirrored by the plane's direction.
    void GetWeightAngles(int plane, int out[2]) const;
    // A 4 x 1 matrix of int: rows 0-1 plane 1, rows 2-3 plane 2.
    bool GetAllWeightAngles(math::matrix<int>& m) const;
    void SetDirection(int plane, int direction);
    void SetUA(const math::matrix<double>& ua);
    void SetInvA(const math::matrix<double>& invA) { m_InvA = invA; }
    const math::matrix<double>& GetUA() const { return m_UA; }
    const math::matrix<double>& GetInvA() const { return m_InvA; }
    const math::matrix<double>& GetA() const { return m_A; }
    void RecalculateWeightAngles();
    CPlaneMath& Plane(int plane) { return plane == 0 ? m_plane1 : m_plane2; }
    const CPlaneMath& Plane(int plane) const { return plane == 0 ? m_plane1 : m_plane2; }

private:
    bool Mirrored(int plane) const;
    void HandOutUA();

    math::matrix<double> m_A{4, 4};
    math::matrix<double> m_InvA{4, 4};
    math::matrix<double> m_UA{4, 1};
    math::matrix<double> m_U{4, 1};
    CPlaneMath m_plane1;
    CPlaneMath m_plane2;
};

}  // namespace Trimpage
