// The class-library drawing classes over GdiObjects.h and DeviceContext.h: CGdiObject with
// CPen, CBrush, CFont, CBitmap and CRgn, and CDC with CPaintDC, CClientDC and CWindowDC.
//
// Threads: as DeviceContext.h (a context and its objects on one thread at a time).
// Ownership: an object owns the handle it created or attached and deletes it in its
// destructor (DeleteObject / DeleteDC); CPaintDC, CClientDC and CWindowDC give their window
// context back when they go. FromHandle returns a temporary wrapper owned by the layer (per
// thread, never deleted by the caller) that does not own the handle.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UserApi.h"

// Wraps GDI handles in objects and forwards most calls straight to the global function of the same
// name, adding the object's own handle. An object starts empty and gains a handle through a
// creation call or Attach; one that already holds a handle refuses another. Selecting an object
// into a context lends its handle without moving ownership, so the object must outlive its
// selection. The usual order is to create, select and keep the returned previous object, draw,
// select the previous one again, and then let the new object go.
class CWnd;
class CDC;

class PLATFORM_API CGdiObject {
public:
    CGdiObject() = default;
    // Virtual because the wrapper maps delete pens, brushes and other kinds through a CGdiObject
    // pointer.
    virtual ~CGdiObject();
    // A copy would be a second owner, and the handle would be deleted twice.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means empty. The member is public, but writing to it directly skips the check in Attach
    // and can lose a handle that is still owned.
    HGDIOBJ m_hObject = nullptr;

    // Lends the handle to GDI calls; the object still owns it, so the result must not be kept
    // beyond the object's life.
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    static CGdiObject* PASCAL FromHandle(HGDIOBJ object);

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // The leading :: is needed here and in the similar methods below, since the bare name would
    // find the member and not the GDI function.
    int GetObject(int count, LPVOID buffer) const { return ::GetObject(m_hObject, count, buffer); }
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    BOOL CreateStockObject(int index);
    // Touches nothing in GDI; it only tells whether a handle is held.
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
    // Compares handle values and not contents: a FromHandle wrapper equals the object that owns
    // the handle, two pens created alike differ, and two empty objects are equal.
    BOOL operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
    BOOL operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

private:
    friend struct GdiWrapperAccess;
    bool m_temporary = false;  // a FromHandle wrapper: does not own its handle
};

// Adds typed creation and conversion to the handle kept in the base. The creation methods end in
// Attach, so they return FALSE both when GDI fails and when the object already holds a pen.
class PLATFORM_API CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the result, so a failed creation shows only as a null
    // GetSafeHandle().
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    static CPen* PASCAL FromHandle(HPEN pen);

    // Exists beside the inherited conversion to HGDIOBJ; a function that takes an HPEN picks this
    // one without a cast.
    operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(style, width, color)));
    }
    BOOL CreatePenIndirect(LPLOGPEN logPen) { return Attach(reinterpret_cast<HGDIOBJ>(::CreatePenIndirect(logPen))); }
    int GetLogPen(LOGPEN* logPen) const { return ::GetObject(m_hObject, sizeof(LOGPEN), logPen); }
};

class PLATFORM_API CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, so that a bare colour number is not silently turned into a temporary brush that
    // dies at the end of the expression.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    // The hatch index comes first and the colour second; both are plain numbers, so the compiler
    // does not catch a swap.
    CBrush(int hatchIndex, COLORREF color) { CreateHatchBrush(hatchIndex, color); }
    static CBrush* PASCAL FromHandle(HBRUSH brush);

    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(reinterpret_cast<HGDIOBJ>(::CreateSolidBrush(color))); }
    BOOL CreateHatchBrush(int index, COLORREF color)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateHatchBrush(index, color)));
    }
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateBrushIndirect(logBrush)));
    }
    // The word `class` declares CBitmap on the spot, because its definition comes only further
    // down.
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    // A brush of a system colour (a new brush, owned by this object).
    BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(::GetSysColor(index)); }
    int GetLogBrush(LOGBRUSH* logBrush) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), logBrush); }
};

// Has no creating constructor, unlike CPen and CBrush: a new CFont is empty until one of the
// creation methods succeeds.
class PLATFORM_API CFont : public CGdiObject {
public:
    static CFont* PASCAL FromHandle(HFONT font);

    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* logFont)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirect(logFont)));
    }
    // Passes the arguments on in the same order. A negative height means character height and a
    // positive one cell height, both in logical units, unlike the point-based methods below.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateFont(height, width, escapement, orientation, weight, italic,
                                                             underline, strikeOut, charSet, outPrecision, clipPrecision,
                                                             quality, pitchAndFamily, faceName)));
    }
    // pointSize in tenths of a point, at 96 dots per inch (80 = 8 points = 11 pixels).
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    // Here lfHeight counts tenths of a point. The resolution comes from dc, or is 96 dots per inch
    // when dc is null.
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* logFont) const { return ::GetObject(m_hObject, sizeof(LOGFONT), logFont); }
};

class PLATFORM_API CBitmap : public CGdiObject {
public:
    static CBitmap* PASCAL FromHandle(HBITMAP bitmap);

    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateBitmap(width, height, planes, bitsPerPixel, bits)));
    }
    // Uses five fields of the BITMAP; bmWidthBytes and bmType are not passed on, so the row length
    // follows from width and depth. Null info returns FALSE.
    BOOL CreateBitmapIndirect(const BITMAP* info)
    {
        return info && CreateBitmap(info->bmWidth, info->bmHeight, info->bmPlanes, info->bmBitsPixel, info->bmBits);
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* info) const { return ::GetObject(m_hObject, sizeof(BITMAP), info); }
    // The count is a number of bytes and must fit in a LONG, since the cast would make a larger
    // one negative.
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const
    {
        return static_cast<DWORD>(
            ::GetBitmapBits(reinterpret_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
    }
    DWORD SetBitmapBits(DWORD count, const void* bits)
    {
        return static_cast<DWORD>(::SetBitmapBits(reinterpret_cast<HBITMAP>(m_hObject), count, bits));
    }
    // A constant (0, 0), whatever the bitmap. The size in pixels comes from GetBitmap, in bmWidth
    // and bmHeight.
    CSize GetBitmapDimension() const { return CSize(0, 0); }
    // A bitmap registered as a resource (platform::RegisterBitmapResource).
    BOOL LoadBitmap(UINT resourceId);
    BOOL LoadBitmap(LPCTSTR resourceName);
};

// A region serves both as operand and as result. The methods that change it write into the
// existing handle, so the object must hold a region first, for instance one from CreateRectRgn(0,
// 0, 0, 0).
class PLATFORM_API CRgn : public CGdiObject {
public:
    static CRgn* PASCAL FromHandle(HRGN region);

    operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int l, int t, int r, int b)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateRectRgn(l, t, r, b)));
    }
    BOOL CreateRectRgnIndirect(LPCRECT rect)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateRectRgnIndirect(rect)));
    }
    BOOL CreateEllipticRgn(int l, int t, int r, int b)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreateEllipticRgn(l, t, r, b)));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(::CreatePolygonRgn(points, count, fillMode)));
    }
    // Replaces the shape and keeps the handle. The result of the GDI call is dropped, so a failure
    // goes unnoticed.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    void SetRectRgn(LPCRECT rect) { ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom); }
    // Stores the combination of a and b in this object's region and returns its complexity code. A
    // null pointer is passed on as a null region, which suits b with RGN_COPY.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
    }
    // Copies the shape into the region already held here, so both objects keep their own handles.
    // The source is dereferenced and must not be null.
    int CopyRgn(const CRgn* source) { return ::CombineRgn(*this, *source, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const { return ::EqualRgn(*this, *other); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int OffsetRgn(POINT point) { return ::OffsetRgn(*this, point.x, point.y); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
    // The right and bottom edges lie outside: a region from CreateRectRgn(0, 0, 10, 10) contains
    // (9, 9) but not (10, 10).
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT point) const { return ::PtInRegion(*this, point.x, point.y); }
    BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
};

// Forwards to GDI with m_hDC. A plain CDC owns its context and ends it with DeleteDC, which suits
// memory contexts; the derived classes below hold contexts borrowed from a window. Only some
// methods are virtual, so an override of another one is not reached through a CDC pointer.
class PLATFORM_API CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    // Attach and FromHandle set it to the same value as m_hDC and Detach clears both. The queries
    // in this class read m_hDC, so changing this member alone does not redirect them.
    HDC m_hAttribDC = nullptr;
    // IsPrinting hands this back as it stands; it does not alter how the methods here draw.
    BOOL m_bPrinting = FALSE;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* PASCAL FromHandle(HDC hdc);
    // The process's brush of alternating black and white pixels (PATINVERT tracking lines); the
    // layer owns it. WindowUpdateLock.cpp.
    static CBrush* PASCAL GetHalftoneBrush();
    // Takes ownership, so the destructor will call DeleteDC. A handle that came from GetDC must be
    // detached again and given to ReleaseDC.
    BOOL Attach(HDC hdc);
    HDC Detach();
    BOOL DeleteDC();
    // Makes a memory context owned by this object; select a bitmap into it before drawing, and
    // select the old one back before the bitmap is deleted.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL IsPrinting() const { return m_bPrinting; }
    CWnd* GetWindow() const;

    // Objects. The previous object comes back as a temporary wrapper.
    CPen* SelectObject(CPen* pen);
    // Keep the returned pointer for the restore. It belongs to the thread's wrapper map, so do not
    // delete it or use it on another thread.
    CBrush* SelectObject(CBrush* brush);
    // The one virtual overload. A derived class that overrides it hides the other SelectObject
    // overloads in its own scope unless it brings them in with a using declaration.
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    int SelectObject(CRgn* region);
    // Works on bare handles and returns the previous one as it is, without making a wrapper.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    virtual int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned, or -1 for the most recent save. Restoring an outer level
    // also drops the levels saved after it.
    virtual BOOL RestoreDC(int savedDc) { return ::RestoreDC(m_hDC, savedDc); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Attributes.
    virtual COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    virtual COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    virtual int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }

    // Origins.
    virtual CPoint SetViewportOrg(int x, int y);
    // Goes through the virtual overload, so a class that overrides the two-number form sees these
    // calls too.
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    // Treats the rectangle as two points, left-top and right-bottom, which works because a RECT is
    // four LONGs in that order. The result is not normalised: in a mapping whose y axis points up,
    // top and bottom may come out swapped.
    void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

    // Clipping.
    virtual int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    // Can only shrink the visible area. To widen it again, restore a saved state or select another
    // clip region.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT rect)
    {
        return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT rect)
    {
        return ::ExcludeClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    // GDI copies the region, so the CRgn may be changed or destroyed afterwards. Null removes the
    // clip region.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
    int SelectClipRgn(CRgn* region, int mode)
    {
        return ::ExtSelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr, mode);
    }
    int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT point) const { return ::PtVisible(m_hDC, point.x, point.y); }
    BOOL RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Draws from the current position up to but not including the end point, which then becomes
    // the current position. After MoveTo(0, 0), LineTo(5, 0) colours x 0 to 4.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // Starts at the current position and moves it to the last point, whereas Polyline neither uses
    // nor moves it.
    BOOL PolylineTo(const POINT* points, int count) { return ::PolylineTo(m_hDC, points, static_cast<DWORD>(count)); }
    // The points of all the lines lie in one array and counts gives the length of each: counts {2,
    // 3} reads five points.
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount)
    {
        return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylineCount));
    }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL PolyPolygon(const POINT* points, const INT* counts, int count)
    {
        return ::PolyPolygon(m_hDC, points, counts, count);
    }
    // Outlines with the current pen and fills with the current brush. The right and bottom edges
    // are excluded, so (0, 0, 10, 10) covers 0 to 9 each way.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    // The corner holds the width and height of the ellipse that rounds the corners, so each curve
    // spans half of them.
    BOOL RoundRect(LPCRECT rect, POINT corner)
    {
        return ::RoundRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT rect) { return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
    // The first four numbers bound the full ellipse. The last two points only give directions from
    // its centre and need not lie on the curve.
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF SetPixel(POINT point, COLORREF color) { return ::SetPixel(m_hDC, point.x, point.y, color); }
    // Reports only success, where SetPixel returns the colour actually set.
    BOOL SetPixelV(int x, int y, COLORREF color) { return ::SetPixelV(m_hDC, x, y, color); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    BOOL FloodFill(int x, int y, COLORREF border) { return ::FloodFill(m_hDC, x, y, border); }
    BOOL ExtFloodFill(int x, int y, COLORREF color, UINT type) { return ::ExtFloodFill(m_hDC, x, y, color, type); }
    // The mode decides how mesh is read: as GRADIENT_RECT entries for the rectangle modes, as
    // GRADIENT_TRIANGLE entries for the triangle mode. The entries are indices into vertices and
    // must stay below vertexCount.
    BOOL GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, DWORD mode)
    {
        return ::GradientFill(m_hDC, vertices, vertexCount, mesh, meshCount, mode);
    }

    // Fills, frames and blits.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
    // Drawn by XOR, so a second call with the same rectangle removes it. Calls must therefore come
    // in pairs.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    // Region and brush are dereferenced here and in FrameRgn, so neither may be null, unlike the
    // brush of FillRect.
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *region, *brush, w, h); }
    BOOL InvertRgn(CRgn* region) { return ::InvertRgn(m_hDC, *region); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // A null source is allowed for raster operations that read no source, such as BLACKNESS.
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int xs, int ys, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, xs, ys, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int xs, int ys, int ws, int hs, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, xs, ys, ws, hs, rop);
    }
    // Takes a colour in place of a raster operation: source pixels of that colour are left out and
    // the rest are copied.
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* source, int xs, int ys, int ws, int hs, UINT transparent)
    {
        return ::TransparentBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, xs, ys, ws, hs, transparent);
    }
    // Moves pixels only. The uncovered area is reported through updateRegion and updateRect,
    // either of which may be null, and is left for the caller to repaint.
    BOOL ScrollDC(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* updateRegion, LPRECT updateRect)
    {
        return ::ScrollDC(m_hDC, dx, dy, scrollRect, clipRect, updateRegion ? HRGN(*updateRegion) : nullptr,
                          updateRect);
    }

    // Text (UTF-8).
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
    // Forwards to the virtual overload. The length counts bytes and not characters, so an "é" in
    // UTF-8 counts as two.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT dx)
    {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx)
    {
        return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
    }
    // With DT_CALCRECT nothing is drawn and rect receives the size needed, which is why it is not
    // const. A count of -1 stands for zero-terminated text.
    virtual int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
    {
        return ::DrawText(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // The same as GetTextExtent, since output and attribute queries go to one context here.
    CSize GetOutputTextExtent(LPCTSTR text, int count) const { return GetTextExtent(text, count); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    int GetTextFace(CString& face) const;

private:
    friend struct GdiWrapperAccess;
    bool m_temporary = false;  // a FromHandle wrapper: does not own its context
};

// Spans one WM_PAINT: the constructor calls BeginPaint and the destructor EndPaint. Create it on
// the stack of the paint handler, once per message, because BeginPaint also clears the window's
// update region.
class PLATFORM_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    // Keeps the handle and not the CWnd, so the destructor does not touch the CWnd object.
    HWND m_hWnd;
    // Filled by BeginPaint and needed unchanged by EndPaint. Its rcPaint gives the area to redraw.
    PAINTSTRUCT m_ps;
};

// Draws in a window's client area outside WM_PAINT. The context is borrowed until the destructor,
// so keep the object local and brief.
class PLATFORM_API CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

    HWND m_hWnd;
};

// Covers the whole window with its frame and caption, so (0, 0) is the window's top-left corner
// and not that of the client area.
class PLATFORM_API CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

    HWND m_hWnd;
};
