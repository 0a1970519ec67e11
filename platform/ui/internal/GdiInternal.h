// GDI objects and device-context state of the UI layer (private to libplatform_ui; never
// included by system code, which sees only GdiObjects.h and DeviceContext.h).
//
// Every HGDIOBJ and HDC handle points at one of the objects below; a process-wide registry
// validates handles, so a deleted or forged handle fails cleanly instead of being used.
// An object selected into a context stays alive until the context lets go of it, even when
// it was deleted meanwhile (the deletion is carried out then).
// A context draws with one QPainter, opened on its target surface when drawing starts and
// closed when another context needs the same surface, when the target changes, and when the
// context is released. A surface is a 32-bit image: a bitmap's pixels or a window's client
// area (the window's widget shows it).
#pragma once

#include "platform/ui/DcDib.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QRegion>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

namespace platform::ui::detail {

class DcState;

inline QRgb ToRgb(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

inline COLORREF ToColorRef(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

inline QRect ToQRect(const RECT& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

inline RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// NULLREGION, SIMPLEREGION or COMPLEXREGION: the kind of region the calls report.
inline int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Pixels that device contexts draw into.
class Surface {
public:
    explicit Surface(QImage image) : m_image(std::move(image)) {}
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    QImage& Image() { return m_image; }
    // Called (on the drawing thread) after a context drew into `deviceRegion` (only what its
    // clip let it touch) and closed its painter.
    virtual void OnDrawn(const QRegion& deviceRegion) { (void)deviceRegion; }
    // A device capability of a surface that is no screen surface (a printer page); nothing for the screen's.
    virtual std::optional<int> DeviceCaps(int index) const
    {
        (void)index;
        return std::nullopt;
    }
    // A printer page: its pixels go only to paper or PDF, never to the screen.
    virtual bool IsPrinterPage() const { return false; }

    // The context whose QPainter is open on the image (one painter at a time per image).
    DcState* painterOwner = nullptr;

private:
    QImage m_image;  // Format_RGB32
};

enum class GdiKind { kPen = OBJ_PEN, kBrush = OBJ_BRUSH, kFont = OBJ_FONT, kBitmap = OBJ_BITMAP, kRegion = OBJ_REGION };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const GdiKind kind;
    bool stock = false;          // stock objects are never deleted
    int selectCount = 0;         // contexts that have it selected (registry mutex); 0 for stock
    bool deletePending = false;  // DeleteObject came while it was selected
};

struct PenObject final : GdiObject {
    PenObject() : GdiObject(GdiKind::kPen) {}
    LOGPEN log{};
    bool dcPen = false;  // DC_PEN: takes the context's pen colour
};

struct BrushObject final : GdiObject {
    BrushObject() : GdiObject(GdiKind::kBrush) {}
    LOGBRUSH log{};
    QImage pattern;        // BS_PATTERN
    bool dcBrush = false;  // DC_BRUSH: takes the context's brush colour
};

struct FontObject final : GdiObject {
    FontObject() : GdiObject(GdiKind::kFont) {}
    LOGFONT log{};
    // The Qt font with its pixel size resolved, and its metrics; made at first use (they
    // need the font database, hence the GUI application).
    const QFont& Font() const;
    const QFontMetrics& Metrics() const;

private:
    void Resolve() const;
    mutable std::once_flag m_once;
    mutable QFont m_font;
    mutable std::optional<QFontMetrics> m_metrics;
};

// The bits and colour table a DIB section keeps beside its picture.
struct DibSectionData {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colours;
    std::vector<BYTE> bits;  // rows as the header says, each padded to 4 bytes
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(GdiKind::kBitmap) {}
    std::shared_ptr<Surface> surface;
    std::shared_ptr<DibSectionData> dib;  // a DIB section's own data; none for other bitmaps
    bool selectedInto = false;            // a bitmap can be selected into one memory context at a time
};

struct RegionObject final : GdiObject {
    RegionObject() : GdiObject(GdiKind::kRegion) {}
    QRegion region;  // device pixels
};

// The objects and contexts alive in the process.
class GdiRegistry {
public:
    static GdiRegistry& Instance();

    template <class T>
    HGDIOBJ Add(std::unique_ptr<T> object)
    {
        GdiObject* raw = object.release();
        std::lock_guard lock(m_mutex);
        m_objects.insert(raw);
        return reinterpret_cast<HGDIOBJ>(raw);
    }
    // nullptr for handles that are not live objects. Any handle type (HPEN, HBRUSH ...) is taken.
    GdiObject* Find(const void* handle) const;
    template <class T>
    T* FindAs(const void* handle, GdiKind kind) const
    {
        GdiObject* object = Find(handle);
        return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
    }
    // FALSE for stock or unknown objects; a selected object is deleted when released.
    BOOL Delete(const void* handle);
    // Moves a selection from the old object to the new one (either may be null); carries out
    // a deletion that waited for the old object to be released.
    void Reselect(GdiObject* oldObject, GdiObject* newObject);

    HDC AddDc(std::unique_ptr<DcState> dc);
    DcState* FindDc(HDC hdc) const;
    // Removes the context from the registry and returns it (nullptr for an unknown handle).
    std::unique_ptr<DcState> TakeDc(HDC hdc);

private:
    mutable std::mutex m_mutex;
    std::unordered_set<GdiObject*> m_objects;
    std::unordered_set<DcState*> m_dcs;
};

PenObject* FindPen(const void* handle);
// Also takes "COLOR_* + 1" in place of a brush.
BrushObject* FindBrush(const void* handle);
FontObject* FindFont(const void* handle);
BitmapObject* FindBitmap(const void* handle);
RegionObject* FindRegion(const void* handle);

// GDI handles are distinct types; the layer converts them to HGDIOBJ in one place.
template <class Handle>
inline HGDIOBJ AsObject(Handle handle)
{
    return reinterpret_cast<HGDIOBJ>(handle);
}

// The stock font objects and the fonts of the layer's controls.
QFont MakeQFont(const LOGFONT& log);
LOGFONT DefaultGuiLogFont();
const QFont& DefaultGuiFont();
// The brush of a system colour index, or of a "COLOR_* + 1" pseudo handle.
HBRUSH ResolveBrushHandle(HBRUSH brush);

// What SaveDC keeps.
struct DcAttributes {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;  // memory contexts
    // The selected objects themselves: they stay alive while selected, so drawing needs no
    // registry lookups.
    PenObject* penObject = nullptr;
    BrushObject* brushObject = nullptr;
    FontObject* fontObject = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    QPoint viewportOrg;
    QPoint windowOrg;
    QPoint brushOrg;
    QPoint currentPos;  // logical
    bool hasClip = false;
    QRegion clip;  // device pixels; set by the program
};

// What a brush paints with under a context's attributes (DC_BRUSH takes the context's colour);
// Qt::NoBrush for a hollow brush. A hatch's gaps are left to the caller: in OPAQUE mode they
// show the background colour.
QBrush BrushOf(const BrushObject& brush, const DcAttributes& a);
bool IsHatched(const QBrush& brush);

class DcState {
public:
    enum class Kind { kMemory, kWindow, kPaint, kScreen };

    DcState(Kind kind, HWND hwnd, std::shared_ptr<Surface> surface);
    ~DcState();
    DcState(const DcState&) = delete;
    DcState& operator=(const DcState&) = delete;

    Kind kind;
    HWND hwnd;
    HDC handle = nullptr;
    DcAttributes a;
    std::vector<DcAttributes> saved;
    // The part of the surface this context may touch (device pixels); empty = all of it.
    QRegion systemClip;
    bool hasSystemClip = false;

    Surface* Target() const { return m_surface.get(); }
    void SetTarget(std::shared_ptr<Surface> surface);
    QPoint Offset() const { return a.viewportOrg - a.windowOrg; }
    // What drawing may touch, device pixels (system clip, program clip, surface bounds).
    QRegion EffectiveClip() const;

    // The painter with clip and origin applied; nullptr when there is nothing to draw on.
    QPainter* Painter();
    // Closes the painter and reports the drawn area to the surface.
    void EndPainting();
    // Whether the painter is open on the surface (drawing since it was last closed).
    bool PainterOpen() const { return m_painter && m_painter->isActive(); }
    // The geometry or clip changed: the painter must be set up again before the next drawing.
    void InvalidatePainterState() { m_stateValid = false; }
    // Adds a device rectangle to what was drawn since the painter was opened.
    void MarkDrawn(const QRect& deviceRect) { m_drawn |= deviceRect; }
    void MarkDrawnLogical(const QRect& logicalRect) { m_drawn |= logicalRect.translated(Offset()); }

    // The pen, brush and composition for outlines and fills of shapes, from the selected objects.
    void ApplyShapeTools(QPainter& painter, bool withBrush);
    // The composition mode of the current ROP2 for pen drawing, and whether it draws at all.
    bool ApplyRop2(QPainter& painter);
    // Valid until the next call (a copy keeps it).
    const QPen& CurrentPen() const;
    QBrush CurrentBrush() const;
    bool PenIsNull() const;
    bool BrushIsNull() const;
    int PenWidth() const;
    const QFont& CurrentFont() const;
    const QFontMetrics& CurrentMetrics() const;
    const LOGFONT& CurrentLogFont() const;
    // Looks up the objects of the selected handles (after a selection changed).
    void BindObjects();
    // Font, text colour and composition for drawing text.
    void ApplyTextTools(QPainter& painter);
    // After QPainter::restore the painter's font is no longer known.
    void PainterRestored() { m_appliedFont = nullptr; }
    // The clip the painter was last set up with, device pixels, when it is one rectangle (an
    // empty one when nothing may be drawn); nothing when it is made of several rectangles.
    const std::optional<QRect>& PainterClipRect() const { return m_painterClipRect; }

private:
    // The pens of the pen objects, colours and raster modes last asked for: repaints ask for
    // the same pen thousands of times, or take turns between a few (a curve per colour).
    struct PenCache {
        bool valid = false;
        const PenObject* object = nullptr;
        LOGPEN log{};
        COLORREF dcPenColor = 0;
        int rop2 = 0;
        QPen pen;
    };
    QPen MakeCurrentPen() const;

    std::shared_ptr<Surface> m_surface;
    std::unique_ptr<QPainter> m_painter;
    bool m_stateValid = false;
    std::optional<QRect> m_painterClipRect;
    mutable std::array<PenCache, 4> m_penCache;
    mutable std::size_t m_penCacheNext = 0;     // the entry the next new pen replaces
    const FontObject* m_appliedFont = nullptr;  // the font set on the painter (none after it restarts)
    QRect m_drawn;                              // device pixels
};

DcState* FindDc(HDC hdc);
// FindDc for the drawing calls: an unknown handle sets ERROR_INVALID_HANDLE.
DcState* FindOrFail(HDC hdc);

// The picture of DIB rows (1, 4, 8, 24 or 32 bits, BI_RGB), top row first, as RGB32; null for
// another format. `colours` holds `colourCount` entries for 8 bits or fewer (missing ones black).
QImage DibImage(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int colourCount, const void* bits);
// The colour-table entries a header of 8 bits or fewer brings (biClrUsed, else 2^bits); 0 above.
int DibColourCount(const BITMAPINFOHEADER& header);

// Window device contexts (GetDC / BeginPaint) are made by the window layer through this
// hook, so the GDI part does not depend on windows.
struct WindowDcSource {
    std::function<std::shared_ptr<Surface>(HWND hwnd, QRegion* visible)> surfaceFor;
    // The whole window, non-client area included (the client surface for a window without one).
    std::function<std::shared_ptr<Surface>(HWND hwnd, QRegion* visible)> wholeWindowFor;
};
void SetWindowDcSource(WindowDcSource source);
// A context on a window's client surface; `paint` makes a paint context clipped to `clip`.
HDC CreateWindowDc(HWND hwnd, const QRegion* clip, bool paint);
// A context over the whole window (GetWindowDC): window coordinates from its top-left corner.
HDC CreateWholeWindowDc(HWND hwnd);
// A context on a fresh 1 × 1 surface that keeps nothing (screen and information contexts).
HDC CreateScreenDc();
bool ReleaseWindowDc(HDC hdc);

// Raster-operation helpers shared by the blit and fill code.
enum class RopSource { kNone, kPattern, kSource };
bool MapRop3(DWORD rop, QPainter::CompositionMode& mode, RopSource& source, bool& fillBlack, bool& fillWhite);

}  // namespace platform::ui::detail
