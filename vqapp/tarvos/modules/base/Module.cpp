/*
 * Keeps a device module's views in step across three places: the module's own view list, the
 * window list shared by the modules for overlap tests, and the stored view records of the screen.
 * A view's window is measured in screen coordinates, converted to scroll-independent control
 * coordinates and written back together with the records that found no place. Deleting a view has
 * to clear the selection cursor and the shared window list before the view destroys itself,
 * because both would otherwise refer to something gone. Selection either tells all views at once
 * or, for module types that cycle, moves a cursor through the list one view per selection. The
 * tile background is painted here as well, and the window's end is reported to the device
 * communication library.
 */
#include "vqapp/tarvos/modules/base/Module.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/PageTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// The reference is bound once at start-up to the list behind ShownPageWindows(), so a window added
// through one module is seen by the overlap tests of the others.
CPageWindowList& CModule::m_wndList = ShownPageWindows();
int CModule::m_nTotalWeight = 1;

namespace {

// A COLORREF holds its bytes as blue, green, red from the top: 0x66F4AA is red 0xAA, green 0xF4,
// blue 0x66, a light green, and 0x3C76FF is red 0xFF, green 0x76, blue 0x3C, an orange red.
constexpr COLORREF kOnlineColor = 0x66F4AA;
constexpr COLORREF kOfflineColor = 0x3C76FF;
constexpr COLORREF kLightEdge = 0xC0C0C0;
constexpr COLORREF kDarkEdge = 0x808080;
// The last screen that keeps view records; screens from 100 on are fixed screens.

// Copies at most `maxChars` bytes of `text` into a field of `fieldSize` bytes (maxChars <
// fieldSize), NUL-terminated, without splitting a UTF-8 sequence at the cut.
void CopyCut(char* field, size_t fieldSize, const CString& text, size_t maxChars)
{
    // The inner minimum leaves one byte of the field for the terminator even if maxChars were as
    // large as the field.
    size_t length = std::min(static_cast<size_t>(text.GetLength()), std::min(maxChars, fieldSize - 1));
    const char* source = text.GetString();
    if (length < static_cast<size_t>(text.GetLength())) {
        // Reading source[length] is valid because the text is longer than the cut. With a cut at
        // 254 and a two-byte character at bytes 253 and 254, byte 254 is a continuation byte, so
        // length drops to 253; byte 253 is a lead byte and ends the loop, leaving the whole
        // character out.
        while (length > 0 && (static_cast<unsigned char>(source[length]) & 0xC0u) == 0x80u)
            --length;  // the byte after the cut continues a character: cut before that character
    }
    std::memcpy(field, source, length);
    field[length] = '\0';
}

// The subtraction is done in int and held at 0, since a BYTE would wrap: 10 less 12 would come out
// as 254, a bright row in the dark part of the gradient.
BYTE Darker(BYTE channel, int steps)
{
    return static_cast<BYTE>(std::max(0, static_cast<int>(channel) - steps));
}

// A null name matches every view, which is how the two message broadcasts reach all pages by
// default.
bool SameLibrary(const CModuleView* view, const char* dllName)
{
    return dllName == nullptr || view->m_strDLLName.CompareNoCase(dllName) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CModule, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CModule::CModule(int address, int moduleType, int deviceType, const CString& name)
    : m_nPage(-1), m_bSelected(0), m_bLabelViewSelected(0), m_bOnline(0), m_bDataRateRequestPending(0),
      m_nModuleState(0), m_nSetByte(0), m_nAddress(address), m_nPartnerAddress(-1), m_nModuleType(moduleType),
      m_nDeviceType(deviceType), m_nStateWord(0), m_strLabel(name), m_pSpare(nullptr), m_pActiveView(nullptr),
      m_clrOnline(kOnlineColor), m_clrOffline(kOfflineColor), m_bDestroyed(0), m_posViewCursor(nullptr),
      m_bKeyUpHandled(0)
{
    std::memset(m_settings, 0xFF, sizeof m_settings);
    Base::CreateBoldGuiFont(&m_fontTile);
}

CModule::~CModule()
{
    // The flag is tested before the window is destroyed below, so the warning also appears when
    // this destructor has to do the destroying, and for a module that never had a window.
    if (!m_bDestroyed) {
        LOG_MSG(::Tarvos::g_pLogTarvos, TARVOS_METHOD_LEVEL("CModule::~CModule", 0x2u, "Warning"),
                "CModule::OnDestroy() not called!");
    }
    // A window that still exists goes now, while this class's handlers still answer: its
    // registration with the device communication library ends with it.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Each view is taken off the list before it is deleted, so the loop advances whatever the
    // view's destructor does.
    while (!m_viewList.IsEmpty()) {
        CModuleView* view = m_viewList.RemoveHead();
        delete view;  // unregisters and destroys its window and unloads its library
    }
    m_posViewCursor = nullptr;
    m_fontTile.DeleteObject();
}

void CModule::OnDestroy()
{
    // The notification needs the window handle, which is still valid while WM_DESTROY is handled,
    // so it goes out before the base class finishes.
    m_bDestroyed = 1;
    ::Notify(m_hWnd, 0, m_nAddress);
    CWnd::OnDestroy();
}

CTarvosControlInterface* CModule::GetControl() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The permanent lookup finds only windows that already have a C++ object and creates no
    // temporary wrapper; a parent of another class, or one without an object, gives null through
    // the cast.
    return dynamic_cast<CTarvosControlInterface*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// --- Settings ------------------------------------------------------------------------------------

BYTE CModule::GetSetting(int index)
{
    return m_settings[std::clamp(index, 0, kModuleSettingsSize - 1)];
}

int CModule::SetSetting(int index, BYTE value)
{
    const int used = std::clamp(index, 0, kModuleSettingsSize - 1);
    m_settings[used] = value;
    return used;
}

// --- Tiles ---------------------------------------------------------------------------------------

void CModule::DrawBackground(CDC* dc, const CRect& rect, COLORREF color)
{
    if (dc == nullptr)
        return;
    // With 256 colours or fewer the shades of a gradient cannot be shown reliably, so the two
    // state colours become pure green and red and the tile is filled flat. Other colours are used
    // as given.
    if (dc->GetDeviceCaps(BITSPIXEL) <= 8) {
        COLORREF fill = color;
        if (color == m_clrOnline)
            fill = RGB(0, 255, 0);
        else if (color == m_clrOffline)
            fill = RGB(255, 0, 0);
        dc->FillSolidRect(&rect, fill);
        // The hollow brush lets Rectangle draw the outline without painting over the fill.
        CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
        dc->Rectangle(&rect);
        dc->SelectObject(oldBrush);
        return;
    }
    const int height = rect.Height();
    // About the upper third keeps the plain colour, then each row is 4 darker than the one above.
    // For a height of 30 the limit is 11: rows 0 to 11 are plain, row 12 is 4 darker and row 29 is
    // 72 darker per channel.
    const int limit = static_cast<int>(height / 3.0 + 1.0);
    for (int i = 0; i < height; ++i) {
        COLORREF rowColor = color;
        if (i >= limit) {
            const int steps = 4 * (i - limit);
            rowColor =
                RGB(Darker(GetRValue(color), steps), Darker(GetGValue(color), steps), Darker(GetBValue(color), steps));
        }
        CPen pen(PS_SOLID, 1, rowColor);
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(rect.left, rect.top + i);
        dc->LineTo(rect.right, rect.top + i);
        // The pen must leave the device context before it goes out of scope, because GDI does not
        // properly delete an object that is still selected.
        dc->SelectObject(oldPen);
    }
    CPen light(PS_SOLID, 1, kLightEdge);
    CPen dark(PS_SOLID, 1, kDarkEdge);
    CPen* oldPen = dc->SelectObject(&light);
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->SelectObject(&dark);
    // The dark edge runs on the last pixels inside the rectangle. LineTo leaves out its end point,
    // so the top right corner keeps the light colour.
    dc->MoveTo(rect.left, rect.bottom - 1);
    dc->LineTo(rect.right - 1, rect.bottom - 1);
    dc->LineTo(rect.right - 1, rect.top);
    dc->SelectObject(oldPen);
}

// --- Views ---------------------------------------------------------------------------------------

BOOL CModule::IsAreaOccupied(const CRect& rect)
{
    for (POSITION pos = m_wndList.GetHeadPosition(); pos != nullptr;) {
        CWnd* window = m_wndList.GetNext(pos);
        // An entry whose window no longer exists takes up no space and must not block a place.
        if (window == nullptr || !::IsWindow(window->GetSafeHwnd()))
            continue;
        CRect windowRect;
        window->GetWindowRect(&windowRect);
        CRect overlap;
        // Right and bottom edges are exclusive, so windows that only touch do not overlap: 10..110
        // and 110..210 can stand side by side. AddViewByWizard lists a new window only after its
        // place is found, so it is not tested against itself.
        if (overlap.IntersectRect(&rect, &windowRect))
            return TRUE;
    }
    return FALSE;
}

ViewPlace CModule::ShownPlace(const CModuleView& view) const
{
    if (!view.HasWindow())
        return ViewPlace{};
    CRect window;
    CRect client;
    view.m_pWnd->GetWindowRect(&window);
    view.m_pWnd->GetClientRect(&client);
    POINT topLeft{window.left, window.top};
    // Without a module window the view's own parent serves as the reference for the coordinates.
    CWnd* const parent = m_hWnd != nullptr ? GetParent() : view.m_pWnd->GetParent();
    if (parent != nullptr) {
        parent->ScreenToClient(&topLeft);
        // A screen scrolled to bring views into sight moves none of them.
        topLeft.x += parent->GetScrollPos(SB_HORZ);
        // Scrolling moves child windows against the scroll position, so adding it back cancels the
        // shift: a view made at x 310 stands at 110 once the control is scrolled by 200, and 110 +
        // 200 gives 310 again.
        topLeft.y += parent->GetScrollPos(SB_VERT);
    }
    // The size is that of the client area while the corner is that of the whole window, so a
    // border counts for the position but not for the size.
    return ViewPlace{topLeft.x, topLeft.y, client.Width(), client.Height()};
}

void CModule::KeepUnplacedRecord(int order, const _DLLView_& record)
{
    // The record is copied by value and its link is cut, because the copy may outlive the list it
    // was read from.
    m_unplacedRecords.push_back(UnplacedRecord{order, record});
    m_unplacedRecords.back().record.pNext = nullptr;
}

void CModule::SaveViews()
{
    if (m_nPage < 0 || m_nPage > kLastFreeScreen)
        return;  // fixed screens keep no records
    const auto type = static_cast<_ModuleType_>(m_nModuleType);
    // The records in the order they were read; views added since come behind them.
    struct Ordered {
        int order;
        _DLLView_ record;
    };
    std::vector<Ordered> ordered;
    ordered.reserve(static_cast<size_t>(m_viewList.GetCount()) + m_unplacedRecords.size());
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        // A view without a record place gets the highest order, which sorts it behind everything
        // that was read.
        ordered.push_back(Ordered{view->m_recordPlace ? view->m_recordPlace->Order() : INT_MAX, _DLLView_{}});
        _DLLView_& record = ordered.back().record;
        record.PageID = m_nPage;
        record.ModuleID = m_nAddress;
        record.ModuleType = type;
        CopyCut(record.DLLName, sizeof record.DLLName, view->m_strDLLName, 255);
        // A view without a window keeps its record, with the position and size left at their
        // initial values.
        if (view->HasWindow()) {
            const ViewPlace shown = ShownPlace(*view);
            const ViewPlace place = view->m_recordPlace ? view->m_recordPlace->ToStore(shown) : shown;
            record.PosX = place.x;
            record.PosY = place.y;
            record.SizeX = place.width;
            record.SizeY = place.height;
        }
        // Parameters 0 to 3 go to the Config fields and 4 to 9 to the Color fields, so the
        // configuration word in parameter 0 is stored as Config1 and the wizard's colours in
        // parameters 4 to 7 as Color1 to Color4. Reordering this table would change the meaning of
        // stored rows.
        int* const numbers[] = {&record.Config1, &record.Config2, &record.Config3, &record.Config4, &record.Color1,
                                &record.Color2,  &record.Color3,  &record.Color4,  &record.Color5,  &record.Color6};
        for (int i = 0; i < 10; ++i)
            *numbers[i] = view->m_nParameter[i];
        char* const labels[] = {record.Label1, record.Label2, record.Label3, record.Label4};
        for (int i = 0; i < 4; ++i)
            CopyCut(labels[i], sizeof record.Label1, view->m_strText[i], 254);
    }
    for (const UnplacedRecord& unplaced : m_unplacedRecords)
        ordered.push_back(Ordered{unplaced.order, unplaced.record});
    // Loaded views and unplaced records interleave again by their read order: views 0 and 3, an
    // unplaced record 1 and a new view become 0, 1, 3, new. The sort is stable because new views
    // share one order value and must stay in creation order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Ordered& a, const Ordered& b) { return a.order < b.order; });
    std::vector<_DLLView_> records;
    records.reserve(ordered.size());
    for (const Ordered& entry : ordered)
        records.push_back(entry.record);
    // One replacement: unchanged rows are not written again, changed ones all together or not at
    // all, so a failure keeps the screen's previous records instead of a part of them.
    if (MDB_ReplaceViews(m_nPage, m_nAddress, type, records.data(), static_cast<int>(records.size())) == -2) {
        // The failure is only logged; callers get no result and carry on with the views as shown.
        LOG_MSG(::Tarvos::g_pLogTarvos, TARVOS_METHOD_LEVEL("CModule::SaveViews", 0x2u, "Warning"),
                "The views of screen %d (module %d) could not be stored", m_nPage, m_nAddress);
    }
}

void CModule::DeleteOneView(CModuleView* view)
{
    POSITION windowPos = view->m_pWnd != nullptr ? m_wndList.Find(view->m_pWnd) : nullptr;
    if (windowPos == nullptr)
        return;
    // This must precede the deletion: once the view has left the list, its position is no longer
    // valid and GetAt could not be used on it.
    if (m_posViewCursor != nullptr && m_viewList.GetAt(m_posViewCursor) == view)
        m_posViewCursor = nullptr;
    // The shared list gives up the window while the pointer is still good, so no later overlap
    // test meets a destroyed object. After the next call the view pointer is dead as well.
    m_wndList.RemoveAt(windowPos);
    view->DeleteView();
}

void CModule::DeleteView(CModuleView* view, int save)
{
    if (view != nullptr) {
        if (view->m_pWnd == nullptr || m_wndList.Find(view->m_pWnd) == nullptr)
            return;  // not on the shown screen: nothing is deleted or saved
        DeleteOneView(view);
    } else {
        // Every view of the screen goes, those that found no place on it too.
        ForgetUnplacedRecords();
        m_posViewCursor = nullptr;
        while (!m_viewList.IsEmpty()) {
            // The head is fetched afresh each time because the deletion removes it from the list;
            // the loop ends only because of that removal.
            CModuleView* head = m_viewList.GetHead();
            head->DeleteView();  // leaves the list and deletes itself
        }
    }
    // Saving after the deletion writes what is left. When all views went, the unplaced records
    // were forgotten too, so the stored set becomes empty.
    if (save)
        SaveViews();
}

BOOL CModule::CollectViewsInRect(CRect& rect, CList<CModuleView*, CModuleView*>& views)
{
    BOOL found = FALSE;
    CRect united;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (!view->HasWindow())
            continue;
        const CRect window = view->GetWindowRect();
        CRect overlap;
        // The test uses the caller's rectangle as passed in, not the growing union. With 0..100
        // given and windows at 90..200 and 190..300 in a row, only the first is found and the
        // rectangle becomes 90..200; a second call would be needed to reach the other.
        if (!overlap.IntersectRect(&rect, &window))
            continue;
        views.AddTail(view);
        if (found)
            united.UnionRect(&united, &window);
        else
            united = window;
        found = TRUE;
    }
    // The union covers the windows alone, not the area asked for; without a hit the caller's
    // rectangle stays unchanged.
    if (found)
        rect = united;
    return found;
}

// When several views use the same library, the first in creation order is returned.
CModuleView* CModule::FindView(const char* dllName) const
{
    if (dllName == nullptr)
        return nullptr;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (view->m_strDLLName.CompareNoCase(dllName) == 0)
            return view;
    }
    return nullptr;
}

CModuleView* CModule::FindViewByWindow(const CWnd* window) const
{
    // Without this check a null argument would match a view that has no window.
    if (window == nullptr)
        return nullptr;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (view->m_pWnd == window)
            return view;
    }
    return nullptr;
}

void CModule::SendMessageToViews(UINT message, WPARAM wParam, const char* dllName)
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        // The position moves on before the message is sent, so a handler that removes the current
        // view does not break the loop; removing the following view would.
        CModuleView* view = m_viewList.GetNext(pos);
        if (SameLibrary(view, dllName) && view->HasWindow())
            view->m_pWnd->SendMessage(message, wParam, 0);
    }
}

// The messages are handled after this call has returned, so lParam must not point to data that
// ends with the caller.
void CModule::PostMessageToViews(UINT message, WPARAM wParam, LPARAM lParam, const char* dllName)
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (SameLibrary(view, dllName) && view->HasWindow())
            view->m_pWnd->PostMessage(message, wParam, lParam);
    }
}

// --- Selection -----------------------------------------------------------------------------------

BOOL CModule::IsViewCycleAtStart() const
{
    // The cursor is also null after the last view was selected, so this is true again at the end
    // of each round.
    return GetModuleTypeFacts(m_nModuleType).cyclesViews && m_posViewCursor == nullptr;
}

void CModule::SetSelected(int selected, int resume)
{
    m_bLabelViewSelected = 0;
    // Selecting an already selected module does not step to its next view; it has to be deselected
    // first.
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    // Deselection goes to all views of a cycling module too, which clears whichever one was
    // selected; only its selection is aimed at a single view.
    if (!GetModuleTypeFacts(m_nModuleType).cyclesViews || !selected) {
        SendMessageToViews(WM_SELECTVIEW, static_cast<WPARAM>(selected));
        return;
    }
    SelectNextQ5View(resume);
}

void CModule::SelectNextQ5View(int resume)
{
    bool cursorValid = false;
    // The cursor is compared with the positions in the list but not followed, since its view may
    // have been removed meanwhile. A cursor not found falls back to null, and the cycle starts at
    // the head.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr && m_posViewCursor != nullptr;
         m_viewList.GetNext(pos)) {
        if (pos == m_posViewCursor)
            cursorValid = true;
    }
    if (!cursorValid)
        m_posViewCursor = nullptr;
    if (m_viewList.IsEmpty())
        return;

    POSITION candidate = nullptr;
    // The cursor stands one behind the view selected last. With views A, B, C and A selected it
    // points to B, so resume steps back and selects A again, while a plain call selects B. A null
    // cursor leads to A in both cases.
    if (resume) {
        if (m_posViewCursor == nullptr) {
            candidate = m_viewList.GetHeadPosition();
        } else {
            candidate = m_posViewCursor;
            m_viewList.GetPrev(candidate);
            // The cursor can stand on the head when the views before it were deleted; stepping
            // back then wraps to the tail.
            if (candidate == nullptr)
                candidate = m_viewList.GetTailPosition();
        }
    } else {
        candidate = m_posViewCursor != nullptr ? m_posViewCursor : m_viewList.GetHeadPosition();
    }
    POSITION next = candidate;
    CModuleView* view = m_viewList.GetNext(next);
    // The cursor is stored before the message goes out, so a page handler already sees the
    // advanced cycle. Behind the tail it is null, which makes the next selection start over.
    m_posViewCursor = next;
    if (view->HasWindow())
        view->m_pWnd->SendMessage(WM_SELECTVIEW, 1, 0);
    if (view->m_strDLLName.CompareNoCase("label.dll") == 0) {
        m_bLabelViewSelected = 1;
        if (m_hWnd != nullptr) {
            // The message is posted with this module's pointer, so the control handles it after
            // the selection is complete and the module must still exist by then.
            if (CWnd* control = GetParent())
                control->PostMessage(WM_MODULECHANGED, reinterpret_cast<WPARAM>(this), 0);
        }
    }
}

// --- Data-rate weights ---------------------------------------------------------------------------

const int* GetViewDataRateWeights(const char* dllName)
{
    return PageDataRateWeights(dllName);
}
