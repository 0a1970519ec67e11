// The class-library drawing classes: ownership of handles, temporary wrappers, selection
// with typed results, and the window contexts CPaintDC, CClientDC and CWindowDC.
#include "platform/ui/AfxGdi.h"

#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

// Gives the drawing classes their bodies. Creation calls hand their new handle to Attach, which
// makes the object its owner until Detach, DeleteObject or the destructor lets it go. Handles that
// GDI reports back, such as the previous pen of a SelectObject, take the other path: they go
// through FromHandle into maps kept per thread, whose wrappers are flagged temporary so that their
// destructors leave the handle alone. GdiWrapperAccess is the friend that sets this private flag.
// The window contexts at the end detach their handle before the base destructor runs, because it
// must be released and not deleted.
struct GdiWrapperAccess {
    static void MarkTemporary(CGdiObject& object) { object.m_temporary = true; }
    static void MarkTemporary(CDC& dc) { dc.m_temporary = true; }
};

namespace {

// FromHandle wrappers of this thread. A wrapper only names its handle, so one made for a
// handle value stays right even when the value is reused. When a map grows large, the wrappers
// of handles that are gone are dropped; a wrapper of a live handle stays, since a caller may
// still hold it (the pen a SelectObject handed back, to be selected again later).
template <class Wrapper, class Key>
Wrapper* TemporaryWrapper(std::map<std::pair<Key, std::type_index>, std::unique_ptr<Wrapper>>& map, Key handle,
                          const std::type_info& type, Wrapper* (*make)())
{
    // One threshold exists per thread and per Wrapper and Key pair, so the GdiWrapper maps of the
    // different kinds share it while each kind has its own map.
    thread_local size_t trimAt = 4096;
    if (map.size() > trimAt) {
        // GetObjectType may set the last error for a dead handle, so the caller's value is put
        // back after the sweep.
        const DWORD lastError = ::GetLastError();
        std::erase_if(
            map, [](const auto& entry) { return ::GetObjectType(reinterpret_cast<HGDIOBJ>(entry.first.first)) == 0; });
        ::SetLastError(lastError);
        // Doubling keeps a map full of live handles from being swept on each call: with 3000
        // survivors the next sweep waits for more than 6000 entries, with 1000 it waits for more
        // than 4096.
        trimAt = std::max<size_t>(4096, map.size() * 2);
    }
    // The lookup comes after the sweep, so the slot it refers to cannot be erased before the
    // return. The wrapper sits behind a unique_ptr, so its address stays the same as the map
    // grows.
    auto& slot = map[{handle, std::type_index(type)}];
    if (!slot) {
        slot.reset(make());
        // Without the flag, sweeping the map or ending the thread would delete handles that belong
        // to others.
        GdiWrapperAccess::MarkTemporary(*slot);
    }
    return slot.get();
}

// Finds or makes this thread's wrapper of class T for a handle; null gives null. The class comes
// from T alone, so the caller must know the kind of the handle.
template <class T>
T* GdiWrapper(HGDIOBJ handle)
{
    thread_local std::map<std::pair<HGDIOBJ, std::type_index>, std::unique_ptr<CGdiObject>> map;
    if (!handle)
        return nullptr;
    CGdiObject* wrapper =
        TemporaryWrapper<CGdiObject, HGDIOBJ>(map, handle, typeid(T), []() -> CGdiObject* { return new T(); });
    // Set on each call and not just for a new wrapper, since a caller may have emptied the wrapper
    // with Detach or DeleteObject.
    wrapper->m_hObject = handle;
    // The downcast holds because entries of this map are made by `new T()` and keyed by T's type.
    return static_cast<T*>(wrapper);
}

template <class Handle>
HGDIOBJ Object(Handle handle)
{
    return reinterpret_cast<HGDIOBJ>(handle);
}

}  // namespace

// --- CGdiObject and kinds ---------------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    if (!m_temporary)
        DeleteObject();
}

// Asks GDI for the kind and picks the matching wrapper class, so the result can be cast down to
// CPen, CFont and so on. An unlisted kind or a handle GDI does not know gets a plain CGdiObject;
// null gives null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    switch (::GetObjectType(object)) {
    case OBJ_PEN:
        return GdiWrapper<CPen>(object);
    case OBJ_BRUSH:
        return GdiWrapper<CBrush>(object);
    case OBJ_FONT:
        return GdiWrapper<CFont>(object);
    case OBJ_BITMAP:
        return GdiWrapper<CBitmap>(object);
    case OBJ_REGION:
        return GdiWrapper<CRgn>(object);
    default:
        return GdiWrapper<CGdiObject>(object);
    }
}

// Refuses null, which turns a failed creation into FALSE, and refuses to replace a handle already
// held. A refused handle stays the caller's, so call DeleteObject before creating again in the
// same object.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach clears the member before GDI is asked, so the object is empty afterwards even when
    // the deletion fails.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // A stock object is never deleted; this object only names it.
    const HGDIOBJ stock = ::GetStockObject(index);
    if (!stock || m_hObject)
        return FALSE;
    m_hObject = stock;
    return TRUE;
}

CPen* CPen::FromHandle(HPEN pen)
{
    return GdiWrapper<CPen>(Object(pen));
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return GdiWrapper<CBrush>(Object(brush));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap && Attach(Object(::CreatePatternBrush(*bitmap)));
}

CFont* CFont::FromHandle(HFONT font)
{
    return GdiWrapper<CFont>(Object(font));
}

// Passes the size on in lfHeight, still in tenths of a point; CreatePointFontIndirect turns it
// into pixels. A null face name leaves the name empty.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT log{};
    // The struct is zeroed and at most LF_FACESIZE - 1 characters are copied below, so a long face
    // name is cut but still terminated.
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfHeight = pointSize;
    if (faceName)
        std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&log, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc)
{
    if (!logFont)
        return FALSE;
    // Works on a copy, so the caller's LOGFONT keeps its height in tenths of a point.
    LOGFONT log = *logFont;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    const int pixels = MulDiv(dpi, log.lfHeight, 720);  // tenths of a point to pixels
    // A negative height asks for the character height without internal leading. For 120 (12
    // points) at 96 dpi, 96 * 120 / 720 = 16, stored as -16; an input of -120 gives the same.
    log.lfHeight = -std::abs(pixels);
    return CreateFontIndirect(&log);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return GdiWrapper<CBitmap>(Object(bitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(Object(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height)));
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    return Attach(Object(platform::LoadBitmapResource(resourceId)));
}

// Accepts just a number packed into the pointer, as MAKEINTRESOURCE does: MAKEINTRESOURCE(101)
// loads bitmap 101, while a pointer to real text returns FALSE.
BOOL CBitmap::LoadBitmap(LPCTSTR resourceName)
{
    if (!IS_INTRESOURCE(resourceName))
        return FALSE;  // bitmaps are registered by number
    return LoadBitmap(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(resourceName)));
}

CRgn* CRgn::FromHandle(HRGN region)
{
    return GdiWrapper<CRgn>(Object(region));
}

// --- CDC ---------------------------------------------------------------------------------------

CDC::~CDC()
{
    // The null test matters for CPaintDC, CClientDC and CWindowDC, whose destructors have already
    // run and emptied the object.
    if (!m_temporary && m_hDC)
        ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hdc)
{
    thread_local std::map<std::pair<HDC, std::type_index>, std::unique_ptr<CDC>> map;
    if (!hdc)
        return nullptr;
    CDC* dc = TemporaryWrapper<CDC, HDC>(map, hdc, typeid(CDC), []() -> CDC* { return new CDC(); });
    // Both handles are refreshed on each call, in case a caller detached the wrapper earlier.
    dc->m_hDC = dc->m_hAttribDC = hdc;
    return dc;
}

BOOL CDC::Attach(HDC hdc)
{
    if (!hdc || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hdc;
    return TRUE;
}

HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

CWnd* CDC::GetWindow() const
{
    return nullptr;  // contexts do not remember their window through this class
}

// Returns the pen that was selected before, so the caller can select it again before its own pen
// goes. A null result from GDI comes back as a null pointer. The brush, font and bitmap overloads
// work the same way.
CPen* CDC::SelectObject(CPen* pen)
{
    return CPen::FromHandle(reinterpret_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* font)
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

// The static type says nothing about the kind here, so the previous object's wrapper class is
// chosen by CGdiObject::FromHandle.
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

// Unlike the other overloads this sets the clip region and returns its complexity code, not a
// previous object. A null region removes the clipping.
int CDC::SelectObject(CRgn* region)
{
    return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr);
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle(reinterpret_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Preset so that a failed call returns (0, 0) and not stray values; the other origin and
    // position methods do the same.
    POINT previous{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return CPoint(previous);
}

CPoint CDC::GetViewportOrg() const
{
    POINT origin{0, 0};
    ::GetViewportOrgEx(m_hDC, &origin);
    return CPoint(origin);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT previous{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT previous{0, 0};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &previous);
    return CPoint(previous);
}

CPoint CDC::GetWindowOrg() const
{
    POINT origin{0, 0};
    ::GetWindowOrgEx(m_hDC, &origin);
    return CPoint(origin);
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT previous{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT position{0, 0};
    ::GetCurrentPositionEx(m_hDC, &position);
    return CPoint(position);
}

// Fills by drawing an empty string with an opaque background, so no brush has to be created or
// selected.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // As in the class library: the background colour stays set to `color`.
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    CRect rect(x, y, x + cx, y + cy);
    // Allows negative sizes: x = 10 with cx = -4 gives left 10 and right 6, which becomes 6 to 10.
    rect.NormalizeRect();
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// Draws a one-pixel frame whose top-right and bottom-left corners take the bottomRight colour. At
// (0, 0) with size 10 by 5, the top covers x 0 to 8 and the left y 0 to 3, while the right column
// x = 9 and the bottom row y = 4 run full length.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, count, &size);
    return CSize(size);
}

int CDC::GetTextFace(CString& face) const
{
    char buffer[LF_FACESIZE] = {};
    const int length = ::GetTextFace(m_hDC, LF_FACESIZE, buffer);
    face = buffer;
    return length;
}

// --- Window contexts -----------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr), m_ps{}
{
    // If BeginPaint returns null, Attach refuses it and the context stays empty.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // Empties the object so that ~CDC does not call DeleteDC on a context that EndPaint has
    // already taken back.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
