// CPlaneMath: the record of one measuring plane of the two-plane calculation: the runs of its
// sensor (run 0, direct and cross test run), their differences transformed by the test-angle
// transformations, the direct and cross response matrices, the plane's compensation vector UA
// and the two mass positions it gives. UI thread; owned by CCalculations.
#pragma once

#include "platform/matrix/Matrix.h"

#include <cstdint>

namespace Trimpage {

class CPlaneMath {
public:
    CPlaneMath();

    // Run 0, V1, V2 and D1 become unset; D2 keeps its value.
    void ResetRuns();
    // M1 and M2 become the identity (and usable again).
    void ResetTransformations();
    // Type 0 V0, 1 V1, 2 V2: both components measured; any other type is not set.
    bool IsRunSet(int type) const;
    // Type 0 run 0, 1 direct test run, 2 cross test run (see the page's measurement order);
    // `crossReference` (when not 0) is the other record's direct magnitude of the same test.
    void SetRun(int type, double x, double y, double crossReference);
    // Type 0 V0, 1 V1, 2 V2, 3 D1, 4 D2; the result is IsRunSet(type).
    bool GetRun(int type, double& x, double& y) const;
    double GetDirectMagnitude() const { return m_magnitudeD1; }
    // Kind 0: A1 (V0 and V1 set); kind 1: A2 (V0 and V2 set); other kinds false.
    bool GetResponseMatrix(int kind, math::matrix<double>& out) const;
    // Kind 0 sets M1, kind 1 M2 from two mass positions in degrees (reduced modulo 360). False
    // when the two masses cancel: the transformation is then unusable until reset.
    bool SetTestWeightAngles(int kind, std::uint16_t angle1, std::uint16_t angle2);
    bool TransformationsUsable() const { return m_usableM1 && m_usableM2; }
    void SetUA(double x, double y);
    const math::matrix<double>& GetUA() const { return m_UA; }
    // The two mass positions from UA. A UA longer than 2 puts both masses at its direction.
    void RecalculateWeightAngles();
    double GetUAMagnitude() const;
    // Rows 0 and 1: the positions of mass 1 and mass 2 in whole degrees 0..359.
    const math::matrix<double>& GetWeightAngles() const { return m_weightAngles; }
    // UA from the current positions: plane index 0 takes a1, a2, plane index 1 b1, b2.
    void SetCurrentWeightAngles(int a1, int a2, int b1, int b2);
    // False when run 0 and the direct test run differ by less than 0.5 in x and in y.
    bool RunChanged() const;
    void SetPlaneIndex(int index) { m_planeIndex = index; }
    void SetDirection(int direction) { m_direction = direction; }
    int GetDirection() const { return m_direction; }

private:
    struct Vec {
        double x = 0.0;
        double y = 0.0;
    };
    static bool IsSet(const Vec& v);
    static Vec Apply(const math::matrix<double>& m, const Vec& v);
    static math::matrix<double> Rotation(const Vec& v);
    // A test run's difference from run 0; on the page of the other plane (`otherPlaneIndex`)
    // without the share of that plane's own test (`otherTest`).
    Vec TestDifference(double x, double y, int otherPlaneIndex, const Vec& otherTest) const;

    Vec m_V0;
    Vec m_V1;
    Vec m_V2;
    Vec m_D1;
    Vec m_D2;
    Vec m_d1;
    Vec m_d2;
    double m_magnitudeD1 = 0.0;
    double m_crossReference = 0.0;
    math::matrix<double> m_A1{2, 2};
    math::matrix<double> m_A2{2, 2};
    math::matrix<double> m_M1{2, 2};
    math::matrix<double> m_M2{2, 2};
    math::matrix<double> m_UA{2, 1};
    math::matrix<double> m_weightAngles{2, 1};
    int m_planeIndex = 0;
    int m_direction = 0;
    bool m_usableM1 = true;
    bool m_usableM2 = true;
};

}  // namespace Trimpage
