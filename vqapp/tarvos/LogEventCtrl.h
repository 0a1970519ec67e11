// CLogEventCtrl: the list of the diagnosis log window, a report-view list control with three
// columns ("TYPE" with the level's picture, "TIME", "TEXT") that shows the events of a
// CLogEventElementList newest first. The pictures come from bitmap resource 4
// (LogEventPictures.h). Whole rows are selected; a window the class makes itself also gets
// single selection and an always-visible selection.
//
// Thread: the control's user-interface thread. Ownership: the dialog that holds it; it owns its
// image list and borrows the event list only while filling.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CLogEventElement;
class CLogEventElementList;

class CLogEventCtrl : public CListCtrl {
public:
    // Column widths in pixels; the text column is fitted to its texts after every insertion, and
    // the type column widened when a type text with its picture needs more than kTypeWidth (the
    // level names are the log's own, "Information" among them).
    static constexpr int kTypeWidth = 80;
    static constexpr int kTimeWidth = 80;
    static constexpr int kTextWidth = 290;

    CLogEventCtrl();
    ~CLogEventCtrl() override;

    // The three columns, the pictures and the full-row selection.
    void InitColumns();
    // Empties the list and adds every element of `list` from its head (newest first), holding
    // the list's lock; a null list only empties.
    void SetLogEventList(CLogEventElementList* list);
    // Appends one row: type text with the level's picture, time, message.
    void AddElement(CLogEventElement* element);
    // The type column as wide as its widest text with its picture, at least kTypeWidth.
    void FitTypeColumn();

    // The picture of a level bit: 1 -> 0, 2 -> 1, 4 -> 2, 8 -> 3, any other -> 4.
    static int ImageOfLevel(int level);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

private:
    CImageList m_imageList;
};
