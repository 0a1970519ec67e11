// CListCtrlEx: a report list that draws its rows itself: light grey grid lines, a light grey
// background behind the sub-item columns, the highlight colours over the first column, the state
// and small pictures, and an ellipsis for texts that do not fit. Everything else (items, columns,
// image lists) is the list view's own; the control must have LVS_OWNERDRAWFIXED so that the list
// asks for each row. Used by subclassing a list of a dialog (SubclassDlgItem) or by Create.
//
// UI thread. The object belongs to its dialog or window; it owns no drawing object beyond the
// drawing of one row.
#pragma once

#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageMap.h"

class CListCtrlEx : public CListCtrl {
public:
    CListCtrlEx();
    ~CListCtrlEx() override;

    // Paints the row of the record into its context (see the .cpp for the layout).
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    // The list view paints and asks for the rows: WM_PAINT goes to its own handling unchanged.
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
