// GDI objects: the handle registry, pens, brushes, bitmaps, regions, stock objects and the
// system colours.
#include "platform/ui/internal/GdiInternal.h"

#include "platform/core/LastError.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform::ui::detail {

namespace {

// Windows' classic scheme, by COLOR_* index (unused indexes 0).
constexpr std::array<COLORREF, COLOR_MENUBAR + 1> kSysColors = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25 (unused)
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

// The stock flag is set before the brush is registered. It makes Delete refuse the handle and
// keeps Reselect from counting selections.
HGDIOBJ MakeStockBrush(UINT style, COLORREF color)
{
    auto brush = std::make_unique<BrushObject>();
    brush->stock = true;
    brush->log = LOGBRUSH{style, color, 0};
    return GdiRegistry::Instance().Add(std::move(brush));
}

// Works like MakeStockBrush. The width is fixed at 1; only the x part of the LOGPEN width carries
// a pen's width.
HGDIOBJ MakeStockPen(UINT style, COLORREF color)
{
    auto pen = std::make_unique<PenObject>();
    pen->stock = true;
    pen->log = LOGPEN{style, POINT{1, 0}, color};
    return GdiRegistry::Instance().Add(std::move(pen));
}

HGDIOBJ MakeStockFont(LONG height, LONG weight, BYTE pitch, const char* face)
{
    LOGFONT log{};
    // By the LOGFONT convention a positive height is the cell height and a negative one the
    // character height, so 13 and -11 below are measured differently.
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfPitchAndFamily = pitch;
    // The struct was zeroed and the copy stops one short of the array, so the name always ends in
    // a zero.
    std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    auto font = std::make_unique<FontObject>();
    font->stock = true;
    font->log = log;
    return GdiRegistry::Instance().Add(std::move(font));
}

// Creates all stock handles in one go, on the first call to Stock(). An index with no assignment
// in the constructor, such as DEFAULT_PALETTE, stays null, and GetStockObject then returns null
// for it.
struct StockObjects {
    std::array<HGDIOBJ, DC_PEN + 1> objects{};
    // One brush per COLOR_* index, used for GetSysColorBrush and for the "COLOR_* + 1" form of a
    // brush handle.
    std::array<HBRUSH, COLOR_MENUBAR + 1> sysBrushes{};

    StockObjects()
    {
        objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
        objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
        objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
        objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
        objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
        objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
        objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
        objects[OEM_FIXED_FONT] = MakeStockFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New");
        // These slots share one handle, so two different stock indexes can compare equal.
        objects[ANSI_FIXED_FONT] = objects[OEM_FIXED_FONT];
        objects[SYSTEM_FIXED_FONT] = objects[OEM_FIXED_FONT];
        objects[ANSI_VAR_FONT] = MakeStockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        objects[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
        objects[DEVICE_DEFAULT_FONT] = objects[SYSTEM_FONT];
        // Only height, weight, pitch and face name are taken from this font; the other fields get
        // the defaults of MakeStockFont.
        const LOGFONT gui = DefaultGuiLogFont();
        objects[DEFAULT_GUI_FONT] = MakeStockFont(gui.lfHeight, gui.lfWeight, gui.lfPitchAndFamily, gui.lfFaceName);
        {
            // Built by hand because MakeStockBrush does not set the dcBrush flag. The DC pen below
            // needs the same treatment.
            auto brush = std::make_unique<BrushObject>();
            brush->stock = true;
            brush->dcBrush = true;
            brush->log = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0};
            objects[DC_BRUSH] = GdiRegistry::Instance().Add(std::move(brush));
        }
        {
            auto pen = std::make_unique<PenObject>();
            pen->stock = true;
            pen->dcPen = true;
            pen->log = LOGPEN{PS_SOLID, POINT{1, 0}, RGB(0, 0, 0)};
            objects[DC_PEN] = GdiRegistry::Instance().Add(std::move(pen));
        }
        for (size_t i = 0; i < sysBrushes.size(); ++i)
            sysBrushes[i] = reinterpret_cast<HBRUSH>(MakeStockBrush(BS_SOLID, kSysColors[i]));
    }
};

// The language guarantees that the first call builds the set once, even with several threads.
// Since it is never destroyed, the handles stay valid for code that runs during shutdown.
StockObjects& Stock()
{
    static StockObjects* stock = new StockObjects();  // lives until the process ends
    return *stock;
}

// Corners may come in any order. A rectangle without area gives an empty region rather than an
// error, both when a region is created and when SetRectRgn changes one.
QRegion NormalizedRectRegion(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    return r.IsRectEmpty() ? QRegion() : QRegion(ToQRect(r));
}

// Converts rows of 1, 8, 24 or 32 bits per pixel, each padded to 16 bits, into the image.
void LoadBits(QImage& image, UINT bitsPerPixel, const void* bits)
{
    const auto* bytes = static_cast<const unsigned char*>(bits);
    const int width = image.width();
    const size_t rowBits = static_cast<size_t>(width) * bitsPerPixel;
    // Rounds each row up to whole 16-bit words. Ten pixels at 1 bit need 10 bits and take 2 bytes;
    // three pixels at 24 bits need 72 bits and take 10 bytes.
    const size_t stride = ((rowBits + 15) / 16) * 2;
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char* row = bytes + stride * static_cast<size_t>(y);
        // Writes whole QRgb values, so the image must have 32 bits per pixel, as those from
        // MakeBitmap do.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            case 1:
                // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 1 under
                // the mask 0x80 >> 2 = 0x20. A set bit becomes white, a clear one black.
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                break;
            case 8:
                // There is no palette, so the byte is used as a grey level.
                out[x] = qRgb(row[x], row[x], row[x]);
                break;
            case 24:
                // The source stores blue, green, red, while qRgb takes red first. It also sets the
                // top byte to 0xFF, so the fourth byte of 32-bit input is dropped.
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                break;
            default:
                out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
                break;
            }
        }
    }
}

HBITMAP MakeBitmap(int width, int height)
{
    // The product is formed in 64 bits, because 65536 × 65536 would wrap in 32 bits and pass the
    // test. The limit of 2^28 pixels means 1 GiB of image data.
    if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1LL << 28)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A size of zero is raised to 1, so 0 × 50 yields a 1 × 50 bitmap and the surface always has
    // an image.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (image.isNull()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A new QImage has undefined contents, so it is cleared before anyone can read it.
    image.fill(qRgb(0, 0, 0));
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = std::make_shared<Surface>(std::move(image));
    return reinterpret_cast<HBITMAP>(GdiRegistry::Instance().Add(std::move(bitmap)));
}

}  // namespace

GdiRegistry& GdiRegistry::Instance()
{
    static GdiRegistry* registry = new GdiRegistry();  // lives until the process ends
    return *registry;
}

// A handle is the object's own address. It is looked up in the set before anything reads through
// it, so a stale or invalid value gives null. The lock covers only the lookup: the caller must
// make sure the object is not deleted while it is in use.
GdiObject* GdiRegistry::Find(const void* handle) const
{
    if (!handle)
        return nullptr;
    auto* object = static_cast<GdiObject*>(const_cast<void*>(handle));
    std::lock_guard lock(m_mutex);
    return m_objects.count(object) ? object : nullptr;
}

// Refuses unknown and stock handles, postpones the deletion of a selected object and frees any
// other at once. The postponed case also returns TRUE.
BOOL GdiRegistry::Delete(const void* handle)
{
    auto* object = static_cast<GdiObject*>(const_cast<void*>(handle));
    // Declared outside the locked block, so the object's destructor runs after the mutex has been
    // released.
    std::unique_ptr<GdiObject> doomed;
    {
        std::lock_guard lock(m_mutex);
        // The membership test must come before object->stock, which would otherwise be read
        // through an unchecked pointer.
        if (!handle || !m_objects.count(object) || object->stock)
            return FALSE;
        if (object->selectCount > 0) {
            // The object stays in the set, so lookups still find it until Reselect drops the last
            // selection.
            object->deletePending = true;  // freed when the last context lets go of it
            return TRUE;
        }
        m_objects.erase(object);
        doomed.reset(object);
    }
    return TRUE;
}

// Moves a selection from one object to another and completes deletions that Delete postponed.
// Either pointer may be null. A new object must be alive, since it is not looked up here.
void GdiRegistry::Reselect(GdiObject* oldObject, GdiObject* newObject)
{
    // Declared before the lock, so it is destroyed after it: the mutex is free again when the old
    // object's destructor runs.
    std::unique_ptr<GdiObject> doomed;
    std::lock_guard lock(m_mutex);
    // Stock objects are never deleted: their selections are not counted.
    if (newObject && !newObject->stock)
        ++newObject->selectCount;
    if (oldObject && m_objects.count(oldObject) && !oldObject->stock) {
        --oldObject->selectCount;
        if (oldObject->selectCount == 0 && oldObject->deletePending) {
            m_objects.erase(oldObject);
            doomed.reset(oldObject);
        }
    }
}

// The registry takes ownership as a raw pointer, and TakeDc turns it back into an owning one. The
// handle is the address itself and is stored before the context becomes visible to lookups.
HDC GdiRegistry::AddDc(std::unique_ptr<DcState> dc)
{
    DcState* raw = dc.release();
    raw->handle = reinterpret_cast<HDC>(raw);
    std::lock_guard lock(m_mutex);
    m_dcs.insert(raw);
    return raw->handle;
}

namespace {

// Counts the contexts taken out of the registry: a thread that found a context while the count
// stood where it stands now knows it is still alive without asking the registry again (drawing
// calls look their context up thousands of times per repaint).
std::atomic<std::uint64_t> g_dcsTaken{0};

}  // namespace

// Each thread remembers the last context it found. A hit needs the same handle and an unchanged
// count, so removing any context, on any thread, makes every thread ask the registry again.
DcState* GdiRegistry::FindDc(HDC hdc) const
{
    if (!hdc)
        return nullptr;
    thread_local HDC t_found = nullptr;
    thread_local std::uint64_t t_foundAt = 0;
    auto* dc = reinterpret_cast<DcState*>(hdc);
    // The count must be read before the lookup. If it reads 5 and another thread removes a context
    // just after the lookup, making it 6, the remembered 5 no longer matches and the next call
    // checks again.
    const std::uint64_t taken = g_dcsTaken.load(std::memory_order_acquire);
    if (hdc == t_found && taken == t_foundAt)
        return dc;
    std::lock_guard lock(m_mutex);
    // A failed lookup is not remembered, so the previous hit stays usable.
    if (!m_dcs.count(dc))
        return nullptr;
    t_found = hdc;
    t_foundAt = taken;
    return dc;
}

// Removes the context and hands ownership to the caller, who destroys it by dropping the pointer.
// A null, unknown or already taken handle gives null.
std::unique_ptr<DcState> GdiRegistry::TakeDc(HDC hdc)
{
    auto* dc = reinterpret_cast<DcState*>(hdc);
    std::lock_guard lock(m_mutex);
    if (!hdc || !m_dcs.erase(dc))
        return nullptr;
    // Must happen before the caller can free the context. Otherwise a thread that remembers this
    // handle could still accept it, although its memory is gone or reused.
    g_dcsTaken.fetch_add(1, std::memory_order_acq_rel);
    return std::unique_ptr<DcState>(dc);
}

PenObject* FindPen(const void* handle)
{
    return GdiRegistry::Instance().FindAs<PenObject>(handle, GdiKind::kPen);
}

// The handle is resolved first because a "COLOR_* + 1" value is no address and the registry would
// not know it.
BrushObject* FindBrush(const void* handle)
{
    return GdiRegistry::Instance().FindAs<BrushObject>(
        ResolveBrushHandle(reinterpret_cast<HBRUSH>(const_cast<void*>(handle))), GdiKind::kBrush);
}

FontObject* FindFont(const void* handle)
{
    return GdiRegistry::Instance().FindAs<FontObject>(handle, GdiKind::kFont);
}

BitmapObject* FindBitmap(const void* handle)
{
    return GdiRegistry::Instance().FindAs<BitmapObject>(handle, GdiKind::kBitmap);
}

RegionObject* FindRegion(const void* handle)
{
    return GdiRegistry::Instance().FindAs<RegionObject>(handle, GdiKind::kRegion);
}

HBRUSH ResolveBrushHandle(HBRUSH brush)
{
    // FillRect and the window classes take "COLOR_* + 1" in place of a brush.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // COLOR_WINDOW is 5, so the value 6 selects sysBrushes[5]. Zero and anything past the table
    // pass through unchanged for the normal lookup.
    if (value >= 1 && value <= kSysColors.size())
        return Stock().sysBrushes[value - 1];
    return brush;
}

DcState* FindDc(HDC hdc)
{
    return GdiRegistry::Instance().FindDc(hdc);
}

// For calls that should report a bad context: it sets the error itself, so the caller only has to
// return. FindDc leaves the last error alone.
DcState* FindOrFail(HDC hdc)
{
    DcState* dc = FindDc(hdc);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

HPEN CreatePen(int style, int width, COLORREF color)
{
    LOGPEN log{static_cast<UINT>(style), POINT{width, 0}, color};
    return CreatePenIndirect(&log);
}

HPEN CreatePenIndirect(const LOGPEN* logPen)
{
    // The mask removes cap, join and type bits, so only the line style is checked; the stored pen
    // keeps them all.
    if (!logPen || (logPen->lopnStyle & PS_STYLE_MASK) > PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_unique<uidetail::PenObject>();
    pen->log = *logPen;
    // A negative width is not refused but stored as 0.
    if (pen->log.lopnWidth.x < 0)
        pen->log.lopnWidth.x = 0;
    return reinterpret_cast<HPEN>(uidetail::GdiRegistry::Instance().Add(std::move(pen)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD /*styleCount*/, const DWORD* /*styles*/)
{
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The dash array is not used, so a user-defined style becomes a solid line. The remaining
    // style bits are kept.
    const DWORD lineStyle = (style & PS_STYLE_MASK) == PS_USERSTYLE ? PS_SOLID : (style & PS_STYLE_MASK);
    LOGPEN log{(style & ~PS_STYLE_MASK) | lineStyle, POINT{static_cast<LONG>(width), 0},
               brush->lbStyle == BS_NULL ? 0 : brush->lbColor};
    // A null brush turns the pen into PS_NULL and drops the other style bits with it.
    if (brush->lbStyle == BS_NULL)
        log.lopnStyle = PS_NULL;
    return CreatePenIndirect(&log);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // Clears the top byte, so that only the three colour bytes of the COLORREF are stored.
    LOGBRUSH log{BS_SOLID, color & 0x00FFFFFFu, 0};
    return CreateBrushIndirect(&log);
}

HBRUSH CreateHatchBrush(int hatchStyle, COLORREF color)
{
    // A negative style turns into a huge unsigned value here, so the single upper limit in
    // CreateBrushIndirect rejects it as well.
    LOGBRUSH log{BS_HATCHED, color & 0x00FFFFFFu, static_cast<ULONG_PTR>(hatchStyle)};
    return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    // For a pattern brush the lbHatch field carries the bitmap handle, which CreateBrushIndirect
    // reads back.
    LOGBRUSH log{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    return CreateBrushIndirect(&log);
}

// All brush creation except the stock brushes ends up here. On an early return the half-built
// brush is freed by its unique_ptr and never reaches the registry.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_unique<uidetail::BrushObject>();
    brush->log = *logBrush;
    switch (logBrush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
        break;
    case BS_HATCHED:
        if (logBrush->lbHatch > HS_DIAGCROSS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        break;
    case BS_PATTERN: {
        uidetail::BitmapObject* bitmap = uidetail::FindBitmap(reinterpret_cast<const void*>(logBrush->lbHatch));
        if (!bitmap) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // A deep copy: the bitmap may be redrawn or deleted later without changing the brush.
        brush->pattern = bitmap->surface->Image().copy();
        // The brush no longer depends on the bitmap, so its handle is not kept, and GetObject
        // reports 0 here.
        brush->log.lbHatch = 0;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<HBRUSH>(uidetail::GdiRegistry::Instance().Add(std::move(brush)));
}

HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_unique<uidetail::FontObject>();
    font->log = *logFont;
    // A caller's face name may fill the whole array without a terminating zero.
    font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return reinterpret_cast<HFONT>(uidetail::GdiRegistry::Instance().Add(std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONT log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    // Compared with 0 before narrowing, since a plain cast would turn a nonzero value such as 256
    // into 0.
    log.lfItalic = static_cast<BYTE>(italic != 0);
    log.lfUnderline = static_cast<BYTE>(underline != 0);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Without a name the zeroed field stays empty. With one, the last byte is never written and
    // remains the terminator.
    if (faceName)
        std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&log);
}

// The depth describes only the incoming bits; the bitmap itself is always stored with 32 bits per
// pixel. Without bits it stays black.
HBITMAP CreateBitmap(int width, int height, UINT /*planes*/, UINT bitsPerPixel, const void* bits)
{
    HBITMAP bitmap = uidetail::MakeBitmap(width, height);
    // A zero size was raised to 1 by MakeBitmap, but the caller's data then holds no pixel, so
    // nothing may be read from it.
    if (bitmap && bits && width > 0 && height > 0) {
        if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
            bitsPerPixel = 32;
        uidetail::LoadBits(uidetail::FindBitmap(bitmap)->surface->Image(), bitsPerPixel, bits);
    }
    return bitmap;
}

// The context is ignored because all bitmaps from MakeBitmap share one pixel format.
HBITMAP CreateCompatibleBitmap(HDC /*hdc*/, int width, int height)
{
    return uidetail::MakeBitmap(width, height);
}

// A rectangle without area still gives a valid handle, to an empty region. Such a region can serve
// as the destination that CombineRgn needs.
HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_unique<uidetail::RegionObject>();
    region->region = uidetail::NormalizedRectRegion(left, top, right, bottom);
    return reinterpret_cast<HRGN>(uidetail::GdiRegistry::Instance().Add(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    auto region = std::make_unique<uidetail::RegionObject>();
    // QRegion is given only ordered, non-empty bounds; otherwise the new region keeps its empty
    // default.
    if (!r.IsRectEmpty())
        region->region = QRegion(uidetail::ToQRect(r), QRegion::Ellipse);
    return reinterpret_cast<HRGN>(uidetail::GdiRegistry::Instance().Add(std::move(region)));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    auto region = std::make_unique<uidetail::RegionObject>();
    // Any mode other than WINDING counts as alternate filling.
    region->region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return reinterpret_cast<HRGN>(uidetail::GdiRegistry::Instance().Add(std::move(region)));
}

// Contexts are kept in a separate set of the registry, so passing an HDC here returns FALSE.
BOOL DeleteObject(HGDIOBJ object)
{
    return uidetail::GdiRegistry::Instance().Delete(object);
}

// The handles are shared by the whole process. Passing one to DeleteObject does no harm, because
// Delete refuses stock objects.
HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index > DC_PEN)
        return nullptr;
    return uidetail::Stock().objects[static_cast<size_t>(index)];
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    // Resolving first lets a "COLOR_* + 1" value be queried like a real brush.
    uidetail::GdiObject* found =
        uidetail::GdiRegistry::Instance().Find(uidetail::ResolveBrushHandle(reinterpret_cast<HBRUSH>(object)));
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Without a buffer the result is the size needed. With one, the copy is cut to the caller's
    // size: 8 bytes asked of a larger record copies and returns 8, and a negative size copies
    // nothing.
    auto copyOut = [&](const void* data, size_t bytes) -> int {
        if (!buffer)
            return static_cast<int>(bytes);
        const size_t n = std::min(bytes, static_cast<size_t>(std::max(size, 0)));
        std::memcpy(buffer, data, n);
        return static_cast<int>(n);
    };
    switch (found->kind) {
    case uidetail::GdiKind::kPen:
        return copyOut(&static_cast<uidetail::PenObject*>(found)->log, sizeof(LOGPEN));
    case uidetail::GdiKind::kBrush:
        return copyOut(&static_cast<uidetail::BrushObject*>(found)->log, sizeof(LOGBRUSH));
    case uidetail::GdiKind::kFont:
        return copyOut(&static_cast<uidetail::FontObject*>(found)->log, sizeof(LOGFONT));
    case uidetail::GdiKind::kBitmap: {
        const auto* bitmap = static_cast<uidetail::BitmapObject*>(found);
        const QImage& image = bitmap->surface->Image();
        // Describes the stored form, 4 bytes per pixel, whatever depth CreateBitmap was given. The
        // pixel pointer stays null for an ordinary bitmap.
        BITMAP info{0, image.width(), image.height(), image.width() * 4, 1, 32, nullptr};
        // A DIB section instead reports the depth and row size from its own header and exposes its
        // pixel memory.
        if (const uidetail::DibSectionData* dib = bitmap->dib.get()) {
            info.bmWidthBytes = static_cast<LONG>(DibRowBytes(dib->header.biWidth, dib->header.biBitCount));
            info.bmBitsPixel = dib->header.biBitCount;
            info.bmBits = const_cast<BYTE*>(dib->bits.data());
        }
        return copyOut(&info, sizeof info);
    }
    case uidetail::GdiKind::kRegion:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// The object set is searched before the contexts. The cast requires the GdiKind values to equal
// the OBJ_* codes.
DWORD GetObjectType(HGDIOBJ object)
{
    if (uidetail::GdiObject* found = uidetail::GdiRegistry::Instance().Find(object))
        return static_cast<DWORD>(found->kind);
    if (uidetail::DcState* dc = uidetail::FindDc(reinterpret_cast<HDC>(object)))
        return dc->kind == uidetail::DcState::Kind::kMemory ? OBJ_MEMDC : OBJ_DC;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, LPVOID bits)
{
    uidetail::BitmapObject* found = uidetail::FindBitmap(bitmap);
    if (!found || !bits || byteCount < 0) {
        // The error tells a bad handle from a bad buffer or count.
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    // The const reference makes this a pure read, which cannot detach the image from others
    // sharing its pixels.
    const QImage& image = found->surface->Image();
    const auto total = static_cast<LONG>(image.sizeInBytes());
    // Copies a prefix of the 32-bit rows. A 10 × 10 bitmap has 400 bytes, so asking for 1000
    // returns 400.
    const LONG n = std::min(total, byteCount);
    std::memcpy(bits, image.constBits(), static_cast<size_t>(n));
    return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits)
{
    uidetail::BitmapObject* found = uidetail::FindBitmap(bitmap);
    if (!found || !bits) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    QImage& image = found->surface->Image();
    const auto total = static_cast<DWORD>(image.sizeInBytes());
    const DWORD n = std::min(total, byteCount);
    // An open painter writes into the same pixels; bits() must not detach them from it.
    std::memcpy(image.bits(), bits, n);
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    // Covers whole pixels only. With n = 10 that is two pixels; bytes 8 and 9 are the low bytes of
    // the third, whose unused byte was not overwritten.
    for (DWORD i = 0; i < n / 4; ++i)
        pixels[i] |= 0xFF000000u;  // the unused byte stays 0xFF in a 32-bit RGB image
    return static_cast<LONG>(n);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size)
{
    if (!uidetail::FindBitmap(bitmap) || !size)
        return FALSE;
    *size = SIZE{0, 0};  // no physical dimension was ever set
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode)
{
    uidetail::RegionObject* target = uidetail::FindRegion(dest);
    uidetail::RegionObject* a = uidetail::FindRegion(source1);
    // RGN_COPY needs no second source, so the first stands in for it and the null check below
    // works for every mode.
    uidetail::RegionObject* b = mode == RGN_COPY ? a : uidetail::FindRegion(source2);
    if (!target || !a || !b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    switch (mode) {
    case RGN_AND:
        // The result is complete before it is assigned, so the destination may also be one of the
        // sources.
        target->region = a->region.intersected(b->region);
        break;
    case RGN_OR:
        target->region = a->region.united(b->region);
        break;
    case RGN_XOR:
        target->region = a->region.xored(b->region);
        break;
    case RGN_DIFF:
        target->region = a->region.subtracted(b->region);
        break;
    case RGN_COPY:
        target->region = a->region;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    return uidetail::RegionKind(target->region);
}

// Replaces the contents and keeps the handle, so code holding the region sees the new shape.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    if (!target)
        return FALSE;
    target->region = uidetail::NormalizedRectRegion(left, top, right, bottom);
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    if (!target)
        return ERROR;
    // Moves the region in place; the returned kind is worked out from the moved region.
    target->region.translate(dx, dy);
    return uidetail::RegionKind(target->region);
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    // Unlike CombineRgn, this returns ERROR without setting the last error.
    if (!target || !rect)
        return ERROR;
    *rect = target->region.isEmpty() ? RECT{0, 0, 0, 0} : uidetail::ToRect(target->region.boundingRect());
    return uidetail::RegionKind(target->region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    return target && target->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    // A rectangle that is empty or has swapped corners never hits, since IsRectEmpty filters it
    // out before the conversion.
    return target && rect && !IsRectEmpty(rect) && target->region.intersects(uidetail::ToQRect(*rect));
}

BOOL EqualRgn(HRGN region1, HRGN region2)
{
    uidetail::RegionObject* a = uidetail::FindRegion(region1);
    uidetail::RegionObject* b = uidetail::FindRegion(region2);
    // Compares the areas, not the handles, so two separate empty regions are equal. An unknown
    // handle equals nothing, not even itself.
    return a && b && a->region == b->region;
}

// Reads a constant table, so the colours never change at run time. An index out of range gives 0,
// which is also black, so the result alone does not show the error.
DWORD GetSysColor(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= uidetail::kSysColors.size())
        return 0;
    return uidetail::kSysColors[static_cast<size_t>(index)];
}

// Returns the shared brush for this index, the same handle on every call. It is a stock object, so
// the caller does not own it and DeleteObject leaves it in place.
HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= uidetail::kSysColors.size())
        return nullptr;
    return uidetail::Stock().sysBrushes[static_cast<size_t>(index)];
}
