// CBaseMath and CSinglePlaneMath: the one-plane calculation of the balancer pre-balancing page.
// It averages the incoming unbalance vectors in blocks, checks the test run (ratio 1.5 or 30
// degrees), solves the one complex influence coefficient and gives the compensation vector UA;
// a re-balancing run corrects UA by the inverse coefficient. UI thread; owned by the page window.
#pragma once

#include "platform/matrix/Matrix.h"

namespace Trimpage {

class CBaseMath {
public:
    explicit CBaseMath(int blockSize);
    CBaseMath(const CBaseMath&) = delete;
    CBaseMath& operator=(const CBaseMath&) = delete;

    virtual void GetInvA(math::matrix<double>& out) const = 0;
    virtual void SetInvA(const math::matrix<double>& invA) = 0;
    virtual bool BuildMatrixA() = 0;
    virtual bool InvertMatrixA() = 0;

    // One incoming unbalance vector (2 x 1); a block average is formed at every block-th one.
    void AddSample(const math::matrix<double>& v);
    // Kind 0 run 0, 1 test run, 3 re-balancing run; other kinds do nothing.
    void Evaluate(int kind);
    bool IsTestRunValid();
    // True when A is usable and the masses can produce UA.
    bool CalculateUA();
    // The two test positions (2 x 1, degrees); mirrored to 360 - angle with direction 1.
    void SetTestWeightAngles(const math::matrix<int>& angles);
    void SetCurrentWeightAngles(const math::matrix<int>& angles);
    void ResetTransformation();
    void SetDirection(int direction) { m_direction = direction; }
    void GetUA(math::matrix<double>& out) const { out = m_UA; }
    // Stored only when `ua` is 2 x 1.
    void SetUA(const math::matrix<double>& ua);
    const math::matrix<double>& GetV0() const { return m_V0; }
    const math::matrix<double>& GetV1() const { return m_V1; }
    const math::matrix<double>& GetAverage() const { return m_average; }
    const math::matrix<int>& GetTestAngles() const { return m_testAngles; }
    int GetSampleCount() const { return m_sampleCount; }

protected:
    ~CBaseMath() = default;

    int m_direction = 0;
    math::matrix<int> m_testAngles{2, 1};
    math::matrix<double> m_A{2, 2};
    math::matrix<double> m_InvA{2, 2};
    math::matrix<double> m_T{2, 2};
    math::matrix<double> m_V0{2, 1};
    math::matrix<double> m_V1{2, 1};
    math::matrix<double> m_D{2, 1};
    math::matrix<double> m_average{2, 1};
    math::matrix<double> m_UA{2, 1};
    math::matrix<double> m_reference{2, 1};
    math::matrix<double> m_accumulator{2, 1};
    int m_blockSize;
    int m_sampleCount = 0;
    bool m_transformationUsable = true;
};

class CSinglePlaneMath final : public CBaseMath {
public:
    CSinglePlaneMath();
    ~CSinglePlaneMath() = default;

    void GetInvA(math::matrix<double>& out) const override { out = m_InvA; }
    void SetInvA(const math::matrix<double>& invA) override { m_InvA = invA; }
    bool BuildMatrixA() override;
    bool InvertMatrixA() override;
};

}  // namespace Trimpage
