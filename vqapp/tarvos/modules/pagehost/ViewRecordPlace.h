// Where a view that was loaded from a row of the machine database came from: the row's position
// among the rows of its screen and module, and the place the row gives (PosX, PosY, SizeX, SizeY),
// beside the place the view was shown at once it was loaded. A screen smaller than the one the
// operator arranged the views on shows some of them moved into it; that is no change of the
// arrangement, so the row's own place is stored again for as long as the view stands where
// loading put it. Once the operator moves or sizes the view, the place it shows is stored.
// A value type; any thread.
#pragma once

// A view's place in control client coordinates: the corner of its window and the size of its
// client area, or a size of -1 for the page's own size (as the rows hold it).
struct ViewPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ViewPlace&) const = default;
};

class CViewRecordPlace {
public:
    CViewRecordPlace(int order, const ViewPlace& stored, const ViewPlace& shown)
        : m_order(order), m_stored(stored), m_shown(shown)
    {
    }

    // The row's position among the rows it was read with (0 for the first).
    int Order() const { return m_order; }
    // The place to store for the view now shown at `now`: the row's own place while the view
    // stands where loading put it, else `now`.
    ViewPlace ToStore(const ViewPlace& now) const { return now == m_shown ? m_stored : now; }

private:
    int m_order;
    ViewPlace m_stored;
    ViewPlace m_shown;
};
