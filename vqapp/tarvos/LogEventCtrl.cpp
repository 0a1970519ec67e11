/*
 * Shows log events as rows of a report list, each with a type and its picture, a time and a
 * message. InitColumns has to run before the first row is added, since the cells and pictures need
 * the columns and the image list. SetLogEventList then replaces all rows by walking the event list
 * from its head under that list's lock and passing each element to AddElement. The texts are
 * handed to the control row by row, so the event list is not kept here after the call.
 */
#include "vqapp/tarvos/LogEventCtrl.h"

#include "vqapp/tarvos/LogEventElementList.h"
#include "vqapp/tarvos/LogEventPictures.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"

namespace {

constexpr int kLogEventTypeColumn = 0;
constexpr int kLogEventTimeColumn = 1;
constexpr int kLogEventTextColumn = 2;

}  // namespace

CLogEventCtrl::CLogEventCtrl() = default;

CLogEventCtrl::~CLogEventCtrl() = default;

BOOL CLogEventCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // A control taken over by subclassing already exists and does not pass through here, so a
    // dialog template that wants these two styles has to set them itself.
    cs.style |= LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    return CListCtrl::PreCreateWindow(cs);
}

int CLogEventCtrl::ImageOfLevel(int level)
{
    // The level is compared as a whole value, not bit by bit: a combination such as 3 gets picture
    // 4, not that of level 1 or 2.
    switch (level) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 4;
    }
}

void CLogEventCtrl::InitColumns()
{
    InsertColumn(kLogEventTypeColumn, GetText("TYPE"), LVCFMT_LEFT, kTypeWidth);
    InsertColumn(kLogEventTimeColumn, GetText("TIME"), LVCFMT_LEFT, kTimeWidth);
    InsertColumn(kLogEventTextColumn, GetText("TEXT"), LVCFMT_LEFT, kTextWidth);
    // The pictures are loaded only while the image list has no handle, so an existing one is used
    // again.
    if (m_imageList.GetSafeHandle() == nullptr) {
        // Registered right before use: the strip is the window's own whatever else the id held.
        RegisterLogEventPictures();
        m_imageList.Create(kLogEventImagesBitmapId, kLogEventImageSize, 0, kLogEventSeeThrough);
    }
    SetImageList(&m_imageList, LVSIL_SMALL);
    // SetExtendedStyle replaces the whole set, so the styles already there are read and kept.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

void CLogEventCtrl::SetLogEventList(CLogEventElementList* list)
{
    DeleteAllItems();
    if (list == nullptr)
        return;
    // Null elements are only counted inside the lock, so several of them lead to a single report
    // afterwards.
    int missing = 0;
    {
        CLogEventListLock lock(*list);
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CLogEventElement* const element = list->GetNext(pos);
            if (element == nullptr)
                ++missing;
            else
                AddElement(element);
        }
    }
    // Reported after the lock is left: a thread that logs an event holds the log's locks while
    // it waits for the list's.
    if (missing > 0)
        Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__),
                                "CLogEventCtrl::SetLogEventList", "pLogEvent", nullptr, false, "%s", "must be valid");
}

void CLogEventCtrl::AddElement(CLogEventElement* element)
{
    if (element == nullptr) {
        Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__),
                                "CLogEventCtrl::AddElement", "pLogElement", nullptr, false, "%s", "Wrong usage");
        return;
    }
    // Inserting at the current item count appends the row, so a walk from the newest event to the
    // oldest keeps that order on the screen.
    const int row = InsertItem(LVIF_TEXT | LVIF_IMAGE, GetItemCount(), element->m_strType, 0, 0,
                               ImageOfLevel(element->m_nLevel), 0);
    if (row < 0)
        return;
    // The other cells use the index InsertItem gave back, which is the row's real position; a
    // negative one means that no row exists to fill.
    SetItemText(row, kLogEventTimeColumn, element->m_strTime);
    SetItemText(row, kLogEventTextColumn, element->m_strMessage);
    FitTypeColumn();
    SetColumnWidth(kLogEventTextColumn, LVSCW_AUTOSIZE_USEHEADER);
}

void CLogEventCtrl::FitTypeColumn()
{
    SetColumnWidth(kLogEventTypeColumn, LVSCW_AUTOSIZE_USEHEADER);
    // The fit to header and contents may shrink the column, so the minimum is put back: a fitted
    // width of 64 becomes 80, while 97 stays 97.
    if (GetColumnWidth(kLogEventTypeColumn) < kTypeWidth)
        SetColumnWidth(kLogEventTypeColumn, kTypeWidth);
}
