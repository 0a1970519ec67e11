// CPointQueue: points in contiguous storage with removal at the front, as the time graph keeps
// its samples and envelope points (the oldest go first, new ones are appended). Indices count
// from the oldest point kept. Used by one thread at a time; owned by its curve or envelope.
#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <vector>

class CPointQueue {
public:
    void AddTail(const CPoint& point) { m_points.push_back(point); }
    // Drops the oldest point; does nothing when empty. The storage is compacted when the dropped
    // part outgrows the kept one, so each point is moved at most once on average.
    void RemoveHead()
    {
        if (IsEmpty())
            return;
        if (++m_head >= m_points.size() / 2 && m_head > 64) {
            m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
    }
    void RemoveAll()
    {
        m_points.clear();
        m_head = 0;
    }
    size_t GetCount() const { return m_points.size() - m_head; }
    bool IsEmpty() const { return GetCount() == 0; }
    CPoint& operator[](size_t i) { return m_points[m_head + i]; }
    const CPoint& operator[](size_t i) const { return m_points[m_head + i]; }
    const CPoint& GetHead() const { return m_points[m_head]; }
    const CPoint& GetTail() const { return m_points.back(); }
    CPoint& GetTail() { return m_points.back(); }

private:
    std::vector<CPoint> m_points;
    size_t m_head = 0;  // index of the oldest point kept
};
