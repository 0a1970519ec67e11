// CSplitterWnd: a static splitter: a child window divided into rows and columns of panes, each
// pane a view (or a nested splitter) whose control id names its place (AFX_IDW_PANE_FIRST +
// row * 16 + column). Rows and columns take their ideal sizes in order, the last row and column
// what is left; the panes are separated by a bar of kSplitterGap pixels. The panes keep their
// places: a static splitter is not dragged.
// Threads: UI thread. Ownership: the parent keeps the splitter object; the pane views delete
// themselves when their windows go.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Wnd.h"

#include <vector>

class PLATFORM_API CSplitterWnd : public CWnd {
public:
    static constexpr int kSplitterGap = 4;  // pixels between two panes

    CSplitterWnd();
    ~CSplitterWnd() override;

    // A splitter of rows x columns (each 1 to 16) as child `id` of `parent`.
    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Makes the view of `viewClass` in the pane, for the document of `context`, and gives the
    // pane the ideal size (its width for the column, its height for the row).
    virtual BOOL CreateView(int row, int column, AfxViewFactory viewClass, SIZE initialSize, CCreateContext* context);
    // Destroys the window of the pane.
    virtual void DeleteView(int row, int column);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CWnd* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return AFX_IDW_PANE_FIRST + row * 16 + column; }
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;
    // Places the panes in the client area.
    virtual void RecalcLayout();

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    struct Band {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    // Lays the bands out over `extent` pixels.
    static void PlaceBands(std::vector<Band>& bands, int extent);

    std::vector<Band> m_rows;
    std::vector<Band> m_columns;
};
