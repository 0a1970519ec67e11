// The hosts of the common controls (private to libplatform_ui): up-down, trackbar, progress
// bar, list view, tree view, tab and tool tips. The classes of ListCtrl.h, TreeCtrl.h,
// TabCtrl.h, RangeCtrls.h and ToolTipCtrl.h call them.
// UI thread; owned like every WindowHost.
#pragma once

#include "platform/ui/ListCtrl.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/LabelEditor.h"
#include "platform/ui/internal/ListGroupSet.h"

#include <QImage>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <chrono>
#include <vector>

class QAbstractItemDelegate;
class QObject;
class QMouseEvent;
class QPainter;
class QRect;
class QRegion;
class QTableWidgetItem;
class QToolButton;

namespace platform::ui::detail {

class SpinHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    void SetRange(int lower, int upper);
    void Range(int& lower, int& upper) const
    {
        lower = m_lower;
        upper = m_upper;
    }
    int SetPos(int pos);  // the previous position
    int Pos(bool* error) const;
    HWND SetBuddy(HWND buddy);
    HWND Buddy() const { return m_buddy; }
    int SetBase(int base);
    int Base() const { return m_base; }
    void SetAccel(std::vector<UDACCEL> accel) { m_accel = std::move(accel); }
    const std::vector<UDACCEL>& Accel() const { return m_accel; }
    // One press of an arrow (+1 towards the upper end, -1 towards the lower end), by the
    // increment of the last acceleration entry whose seconds have passed since the press began
    // (1 without entries).
    void Step(int direction);
    void StepReleased();
    // A primary-button press that a program posts (not a Qt event) steps by the arrow under the
    // point, and its release ends the press, as a pointer click would.
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    void OnFocusChanged(bool gained) override { (void)gained; }

private:
    void ShowInBuddy();
    void AlignToBuddy();
    int m_lower = 100;  // Windows' default range runs from 100 down to 0
    int m_upper = 0;
    int m_pos = 0;
    int m_base = 10;
    HWND m_buddy = nullptr;
    std::vector<UDACCEL> m_accel;
    bool m_pressing = false;  // a press is stepping (until StepReleased)
    std::chrono::steady_clock::time_point m_pressStart{};
};

class SliderHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    void SetRange(int minPos, int maxPos);
    int Min() const;
    int Max() const;
    void SetPos(int pos);
    int Pos() const;
    void SetTicFrequency(int frequency);
    void SetTic(int pos) { m_tics.push_back(pos); }
    void ClearTics() { m_tics.clear(); }
    UINT TicCount() const;
    int SetPageSize(int size);
    int PageSize() const;
    int SetLineSize(int size);
    int LineSize() const;

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override { return DLGC_WANTARROWS; }

private:
    void Send(UINT code);
    QSlider* m_slider = nullptr;
    int m_pendingAction = -1;
    int m_ticFrequency = 1;
    std::vector<int> m_tics;
};

class ProgressHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    void SetRange(int lower, int upper);
    void Range(int& lower, int& upper) const;
    int SetPos(int pos);
    int Pos() const;
    int SetStep(int step) { return std::exchange(m_step, step); }
    int StepIt();
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBackColor(COLORREF color);
    void SetMarquee(bool on);

protected:
    QWidget* MakeWidget(QWidget* parent) override;

private:
    QProgressBar* m_bar = nullptr;
    int m_step = 10;
    int m_lower = 0;
    int m_upper = 100;
    COLORREF m_barColor = CLR_DEFAULT;
    COLORREF m_backColor = CLR_DEFAULT;
};

class ListViewHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    ~ListViewHost() override;
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD ExtendedStyle() const { return m_exStyle; }
    int InsertColumn(int column, const LVCOLUMN& info);
    bool DeleteColumn(int column);
    bool SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    bool GetColumn(int column, LVCOLUMN& info) const;
    bool SetColumn(int column, const LVCOLUMN& info);
    int ColumnCount() const;
    int InsertItem(const LVITEM& info);
    bool SetItem(const LVITEM& info);
    bool GetItem(LVITEM& info) const;
    bool SetItemText(int item, int subItem, const std::string& text);
    bool ItemText(int item, int subItem, std::string& text) const;
    bool DeleteItem(int item);
    bool DeleteAllItems();
    int ItemCount() const;
    bool SetItemData(int item, LPARAM data);
    LPARAM ItemData(int item) const;
    bool SetItemState(int item, UINT state, UINT mask);
    UINT ItemState(int item, UINT mask) const;
    int NextItem(int start, int flags) const;
    UINT SelectedCount() const;
    int SelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int item) { return std::exchange(m_selectionMark, item); }
    bool EnsureVisible(int item);
    int TopIndex() const;
    int CountPerPage() const;
    bool ItemRect(int item, int subItem, UINT code, RECT& rect) const;
    int HitTest(LVHITTESTINFO& info, bool subItems) const;
    void SetColors(COLORREF* back, COLORREF* text, COLORREF* textBack);
    COLORREF BackColor() const { return m_backColor; }
    COLORREF TextColor() const { return m_textColor; }
    COLORREF TextBackColor() const { return m_textBackColor; }
    // LVSIL_*; borrowed lists. Returns the previous one (null for an unknown kind).
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* ImageList(int kind) const;
    // LVS_OWNERDRAWFIXED: the rows are drawn by the parent (WM_DRAWITEM).
    bool OwnerDraws() const;
    // Has the parent draw the rows of the viewport that `region` (viewport coordinates) touches.
    void DrawOwnerRows(QPainter& painter, const QRegion& region);
    void OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle) override;
    // Rows take the height of the new font's text (or of their tallest picture).
    void SetFont(HFONT font, bool redraw) override;

    // Renaming an item's label (ListLabelEdit.cpp).
    CEdit* EditLabel(int item);
    CEdit* LabelEdit() { return m_labelEditor.Edit(); }

    // Groups (ListGroups.cpp). The header band of a group stands in the top of the row of the
    // first item of each run of its items; rows of a collapsed group keep only that band.
    // Group changes call LayOutGroups, which sets the rows' heights and hidden state while the
    // group view is on and gives them back their plain height when it goes off.
    LRESULT EnableGroupView(bool enable);
    bool GroupViewEnabled() const { return m_groupView; }
    ListGroupSet& Groups() { return m_groups; }
    const ListGroupSet& Groups() const { return m_groups; }
    void LayOutGroups();
    int ItemGroup(int row) const;
    bool SetItemGroup(int row, int groupId);
    // Pixels of the header band above the row's item (viewport coordinates), 0 for none.
    int GroupBand(int row) const;
    // The row of a collapsed group's first item: its band shows, its item does not.
    bool RowIsBandOnly(int row) const;
    // Draws the bands the region (viewport coordinates) touches.
    void PaintGroupBands(QPainter& painter, const QRegion& region);
    // A mouse event in a band (eaten, true); the release of a click on a task link sends
    // LVN_LINKCLICK.
    bool OnGroupBandMouse(QMouseEvent* event);

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void OnFocusChanged(bool gained) override;
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QTableWidgetItem* Cell(int row, int column, bool create) const;
    void OnSelectionChanged();
    void SendItemChanged(int item, UINT oldState, UINT newState);
    UINT StateOf(int row) const;
    void ApplyExtendedStyle();
    void ApplyRowHeight();
    // The state bits an item keeps itself (cut, drop target, overlay, state picture).
    UINT StoredState(int row) const;
    void SetStoredState(int row, UINT state, UINT mask);
    int ItemImage(int row) const;
    void SetItemImage(int row, int image);
    // The row's pictures (state, then small) as the decoration of its first cell.
    void ShowImages(int row);
    void ShowAllImages();
    // Width of the pictures of a list (0 without one), pixels.
    int ImageWidth(int kind) const;
    // The task link of the row's band (viewport coordinates), empty without one.
    QRect TaskLinkRect(int row) const;
    int GroupBandHeight() const;
    LabelEditor m_labelEditor;
    ListGroupSet m_groups;
    bool m_groupView = false;
    std::vector<int> m_groupBands;                     // per row while the group view is on: its band's pixels
    int m_linkPressRow = -1;                           // the row whose task link the left button went down on
    QAbstractItemDelegate* m_plainDelegate = nullptr;  // the view's own, while the group view is on
    QObject* m_bandMouseFilter = nullptr;              // owned by the viewport
    QTableWidget* m_table = nullptr;
    CImageList* m_imageLists[3] = {nullptr, nullptr, nullptr};  // LVSIL_NORMAL, _SMALL, _STATE (borrowed)
    int m_textRowHeight = 0;                                    // pixels a row needs for its text
    DWORD m_exStyle = 0;
    int m_selectionMark = -1;
    std::vector<UINT> m_knownStates;  // per row: LVIS_SELECTED | LVIS_FOCUSED as last reported
    std::vector<int> m_formats;       // LVCFMT_* per column
    COLORREF m_backColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_textBackColor = RGB(255, 255, 255);
};

class TreeViewHost final : public ControlHost {
public:
    static constexpr int kStateIndexRole = Qt::UserRole + 2;  // an item's state picture index
    static constexpr int kImageRole = Qt::UserRole + 3;       // its picture index in the normal list

    using ControlHost::ControlHost;
    ~TreeViewHost() override;
    HTREEITEM Insert(const TVINSERTSTRUCT& insert);
    bool Delete(HTREEITEM item);
    bool Expand(HTREEITEM item, UINT code);
    HTREEITEM Selected() const;
    bool Select(HTREEITEM item, UINT code);
    bool GetItem(TVITEM& info) const;
    bool SetItem(const TVITEM& info);
    HTREEITEM Next(HTREEITEM item, UINT code) const;
    UINT Count() const;
    UINT VisibleCount() const;
    bool EnsureVisible(HTREEITEM item);
    bool ItemRect(HTREEITEM item, RECT& rect, bool textOnly) const;
    HTREEITEM HitTest(TVHITTESTINFO& info) const;
    bool SortChildren(HTREEITEM item);
    UINT Indent() const;
    void SetIndent(UINT indent);
    COLORREF SetBackColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    bool Valid(HTREEITEM item) const;
    // The state pictures (TVSIL_STATE) or the kept normal list; borrowed, null for none.
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;

    // Dragging (TreeDrag.cpp): the item's picture and text as one picture; the drop mark.
    QImage DragPicture(HTREEITEM item) const;
    bool SetDropHilite(HTREEITEM item);
    HTREEITEM DropHilite() const { return HandleOf(m_dropHilite); }
    // The viewport's press, move and release seen after the other filters: TVN_BEGINDRAG, and
    // the moves of a begun drag relayed to the window only. True when the event is consumed.
    bool TrackDrag(QWidget* viewport, QEvent* event);
    void InstallDragTracking(QWidget* viewport);
    // Renaming an item (TVN_BEGINLABELEDIT, the field, TVN_ENDLABELEDIT).
    CEdit* EditLabel(HTREEITEM item);
    CEdit* LabelEdit() { return m_labelEditor.Edit(); }
    // WM_VSCROLL by one row.
    void ScrollLine(int direction);

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void OnFocusChanged(bool gained) override { NotifyFocus(gained); }
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QTreeWidgetItem* ItemOf(HTREEITEM item) const;
    HTREEITEM HandleOf(QTreeWidgetItem* item) const;
    TVITEM Describe(QTreeWidgetItem* item) const;
    void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool SendExpanding(QTreeWidgetItem* item, bool expand);
    void Forget(QTreeWidgetItem* item);
    UINT StateIndex(QTreeWidgetItem* item) const;
    void SetStateIndex(QTreeWidgetItem* item, UINT index);
    // Shows the item's state index: its picture of the state list, or the Qt check box.
    void ShowStateIndex(QTreeWidgetItem* item);
    void ShowStateIndexes(QTreeWidgetItem* parent);
    // The state picture's place of a row (view coordinates); empty when it shows none.
    QRect StatePictureRect(QTreeWidgetItem* item) const;
    // The place of the picture a row shows before its label: the state picture, else the
    // picture of the normal list; empty when it shows none.
    QRect PictureRect(QTreeWidgetItem* item) const;
    // Where the style puts a row's decoration (view coordinates).
    QRect DecorationRect(QTreeWidgetItem* item) const;
    LabelEditor m_labelEditor;
    QTreeWidgetItem* m_dropHilite = nullptr;
    QTreeWidgetItem* m_dragPress = nullptr;  // the item a left press was on, until a drag begins
    QPoint m_dragPressAt;                    // viewport coordinates
    bool m_dragBegun = false;
    QTreeWidget* m_tree = nullptr;
    CImageList* m_stateImages = nullptr;
    CImageList* m_normalImages = nullptr;
    std::vector<QImage> m_statePictures;           // copies of the state list's pictures
    std::vector<QImage> m_normalPictures;          // copies of the normal list's pictures
    std::unordered_set<QTreeWidgetItem*> m_items;  // the live items (handles are checked against it)
    COLORREF m_backColor = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
};

class TabHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    int Insert(int item, const TCITEM& info);
    bool Delete(int item);
    void DeleteAll();
    int Count() const;
    bool GetItem(int item, TCITEM& info) const;
    bool SetItem(int item, const TCITEM& info);
    int CurSel() const;
    int SetCurSel(int item);
    bool ItemRect(int item, RECT& rect) const;
    void AdjustRect(bool larger, RECT& rect) const;
    int HitTest(TCHITTESTINFO& info) const;
    void SetItemSize(SIZE size) { m_itemSize = size; }
    // The pictures of the tabs (TCIF_IMAGE indexes); borrowed, null for none.
    CImageList* SetImageList(CImageList* list);
    CImageList* GetImageList() const { return m_imageList; }
    // TCS_OWNERDRAWFIXED: the parent draws the inside of each tab.
    bool OwnerDraws() const;
    // Has the parent draw one tab's inside (`inner`, tab-row coordinates) and paints it there.
    void DrawOwnerItem(QPainter& painter, int item, const QRect& inner, bool selected);
    // TCM_ADJUSTRECT for callers that hold only the window; WM_KEYDOWN as TCN_KEYDOWN.
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // TCN_KEYDOWN with the virtual-key code; NM_RCLICK after a right click on the bar.
    void KeyDown(WPARAM key);
    void RightClicked();

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void OnFocusChanged(bool gained) override;

private:
    int BarHeight() const;
    // WM_PRINTCLIENT: the frame and the tab row drawn into the context (PRF_* flags).
    void Print(HDC hdc, LPARAM flags);
    void OnQtCurrentChanged(int index);
    void ShowImage(int item);
    QTabBar* m_bar = nullptr;
    int m_current = -1;
    std::vector<LPARAM> m_params;
    std::vector<int> m_images;  // picture of each tab in the image list, -1 none
    CImageList* m_imageList = nullptr;
    SIZE m_itemSize{0, 0};
};

// The tools of one tool-tip control.
class ToolTipHost final : public WindowHost {
public:
    struct Tool {
        HWND window = nullptr;  // where the tool lies (the tool itself with TTF_IDISHWND)
        UINT_PTR id = 0;
        UINT flags = 0;
        RECT rect{0, 0, 0, 0};  // window client coordinates; empty: the whole window
        std::string text;
        bool callback = false;
    };

    using WindowHost::WindowHost;
    ~ToolTipHost() override;
    bool AddTool(const Tool& tool);
    void DeleteTool(HWND window, UINT_PTR id);
    Tool* FindTool(HWND window, UINT_PTR id);
    int ToolCount() const { return static_cast<int>(m_tools.size()); }
    void SetActive(bool active) { m_active = active; }
    bool Active() const { return m_active; }
    void SetDelay(DWORD which, int ms) { m_delays[which] = ms; }
    int Delay(DWORD which) const;
    int SetMaxWidth(int width) { return std::exchange(m_maxWidth, width); }
    // The text of the tool under a point of `window` (client coordinates); false when none.
    bool TextAt(HWND window, const QPoint& client, std::string& text, QRect& area);

protected:
    QWidget* MakeWidget(QWidget* parent) override;

private:
    std::vector<Tool> m_tools;
    bool m_active = true;
    std::map<DWORD, int> m_delays;
    int m_maxWidth = -1;
};

}  // namespace platform::ui::detail
