// The band operations of the time graph: the spectral level of curve 1, the out-of-range bands
// of the plot and the sample queries of the frequency pages.
#include "vqlib/vqgui/timegraph/AEGraph.h"

#include "vqlib/vqgui/timegraph/BandLevel.h"

#include <algorithm>
#include <vector>

double CAEGraph::GetBandLevel() const
{
    if (m_curveCount < 1)
        return TimeGraph::BandLevel(nullptr, 0, false, m_valueMax);
    const CPointQueue& samples = m_curves[0].samples;
    const size_t count = samples.GetCount();
    std::vector<int> values(std::min<size_t>(count, TimeGraph::kBandLevelPoints));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = samples[i].y;
    // The level counts every sample of the curve but reads only the oldest 2^14 of them.
    return TimeGraph::BandLevel(values.data(), count, true, m_valueMax);
}

void CAEGraph::SetBandLimits(double lower, double upper)
{
    Plot();
    lower = std::clamp(lower, 0.0, 100.0);
    upper = std::clamp(upper, 0.0, 100.0);
    if (lower == m_lowerBand && upper == m_upperBand)
        return;
    m_lowerBand = lower;
    m_upperBand = upper;
    if (GetSafeHwnd() != nullptr && m_bandsShown)
        DrawEnvelopeAndLimits();
}

void CAEGraph::ShowOutOfRangeBands()
{
    Plot();
    if (m_bandsShown)
        return;
    m_bandsShown = 1;
    if (GetSafeHwnd() != nullptr)
        DrawEnvelopeAndLimits();
}

int CAEGraph::GetLowestSample() const
{
    int lowest = 255;
    if (m_curveCount < 1)
        return lowest;
    const CPointQueue& samples = m_curves[0].samples;
    for (size_t i = 0; i < samples.GetCount(); ++i)
        lowest = std::min(lowest, static_cast<int>(samples[i].y));
    return lowest;
}

int CAEGraph::GetHighestSample() const
{
    int highest = 0;
    if (m_curveCount < 1)
        return highest;
    const CPointQueue& samples = m_curves[0].samples;
    for (size_t i = 0; i < samples.GetCount(); ++i)
        highest = std::max(highest, static_cast<int>(samples[i].y));
    return highest;
}

bool CAEGraph::HasNoSamples() const
{
    for (int i = 0; i < m_curveCount; ++i) {
        if (!m_curves[i].samples.IsEmpty())
            return false;
    }
    return true;
}
