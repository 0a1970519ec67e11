// CZRWndPosition: where a window was, as stored between sessions (x, y, width and height in
// screen pixels), with -100 in all four fields for "not stored". A plain value owned by its user.
#pragma once

class CZRWndPosition {
public:
    static constexpr int kNotSet = -100;

    CZRWndPosition() = default;
    CZRWndPosition(int x, int y, int width, int height) : m_nX(x), m_nY(y), m_nWidth(width), m_nHeight(height) {}
    CZRWndPosition(const CZRWndPosition&) = default;
    CZRWndPosition& operator=(const CZRWndPosition&) = default;

    int m_nX = kNotSet;
    int m_nY = kNotSet;
    int m_nWidth = kNotSet;
    int m_nHeight = kNotSet;
};

// True when all four fields are -100.
inline bool IsWindowRectUnset(const CZRWndPosition& position)
{
    return position.m_nX == CZRWndPosition::kNotSet && position.m_nY == CZRWndPosition::kNotSet &&
           position.m_nWidth == CZRWndPosition::kNotSet && position.m_nHeight == CZRWndPosition::kNotSet;
}
