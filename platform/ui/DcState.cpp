// Device contexts: creation and release, object selection, attributes, origins, clipping and
// saved states. The drawing calls are in DcDraw.cpp and DcText.cpp.
#include "platform/ui/internal/GdiInternal.h"

#include "platform/core/LastError.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/Display.h"

#include <array>
#include <atomic>
#include <type_traits>
#include <utility>

namespace platform::ui::detail {

namespace {

// A function-local static is built on first use, so a call during static initialisation still
// finds it. Its two callbacks are tested before each call, since they stay empty until
// SetWindowDcSource sets them.
WindowDcSource& DcSource()
{
    static WindowDcSource source;
    return source;
}

// "Everything" for clip arithmetic when the program has set no clip region (device pixels).
const QRegion& Unbounded()
{
    // Each axis runs from -16777216 through 16777215, far beyond a real surface yet small enough
    // that moving the region does not overflow an int.
    static const QRegion region(QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25));
    return region;
}

// One opaque white pixel that stands in wherever a context has nothing real to draw on. The
// context code can then work with a surface in every case instead of testing for null.
std::shared_ptr<Surface> NewScratchSurface()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    return std::make_shared<Surface>(std::move(image));
}

// The 1 × 1 bitmap every memory context starts with (may be selected into any number of them).
HBITMAP DefaultBitmap()
{
    // The lambda runs once, on the first call, and the handle is kept for the life of the process.
    // The stock mark keeps CountSelections from counting it, and all contexts that hold this
    // bitmap share its one pixel.
    static const HBITMAP bitmap = [] {
        auto object = std::make_unique<BitmapObject>();
        object->stock = true;
        object->surface = NewScratchSurface();
        return reinterpret_cast<HBITMAP>(GdiRegistry::Instance().Add(std::move(object)));
    }();
    return bitmap;
}

// The direction in which CountSelections moves the counts: kTake when a state starts to hold its
// objects, kGiveBack when it stops.
enum class SelectionChange { kTake, kGiveBack };

// Counts the selections of every object one state holds (pen, brush, font, bitmap): a state
// that holds an object keeps it selected; giving the last selection back carries out a deletion
// that waited for it. The pen, brush and font are the state's bound objects (alive while it
// holds them); stock objects are never deleted, so their selections are not counted.
void CountSelections(const DcAttributes& state, SelectionChange change)
{
    GdiRegistry& registry = GdiRegistry::Instance();
    // The bitmap is looked up because a state keeps just its handle, while the other three have
    // bound pointers. A handle that finds nothing gives null and is skipped.
    const std::array<GdiObject*, 4> objects{state.penObject, state.brushObject, state.fontObject,
                                            registry.Find(AsObject(state.bitmap))};
    for (GdiObject* object : objects) {
        if (!object || object->stock)
            continue;
        // Reselect takes the object given up and then the one taken; a null on one side changes a
        // single count.
        if (change == SelectionChange::kTake)
            registry.Reselect(nullptr, object);
        else
            registry.Reselect(object, nullptr);
    }
}

// The object of a stock handle: stock objects live as long as the process.
template <class Object, class Handle>
Object* StockObjectOf(Handle handle)
{
    // The handle's value is the address of the GdiObject base, so the cast goes to the base first
    // and then down to the concrete type. Nothing checks the kind: the caller must pair the right
    // type with the handle.
    return static_cast<Object*>(reinterpret_cast<GdiObject*>(handle));
}

// Every new context starts with the black pen, the white brush and the system font: stock
// objects, so a context made for a few drawing calls asks the registry nothing.
void SelectDefaults(DcState& dc)
{
    // Handles and bound pointers are set in pairs, because SelectDrawingObject trusts the pointer
    // to be the object behind the handle. The bitmap is left alone; CreateCompatibleDC sets it for
    // memory contexts.
    dc.a.pen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc.a.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc.a.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    dc.a.penObject = StockObjectOf<PenObject>(dc.a.pen);
    dc.a.brushObject = StockObjectOf<BrushObject>(dc.a.brush);
    dc.a.fontObject = StockObjectOf<FontObject>(dc.a.font);
}

void ReleaseSelections(DcState& dc)
{
    // The mark is cleared before the counts go back, since giving back the last selection may
    // delete the bitmap and leave this pointer dangling.
    if (BitmapObject* bitmap = FindBitmap(dc.a.bitmap))
        bitmap->selectedInto = false;
    CountSelections(dc.a, SelectionChange::kGiveBack);
}

// Replaces one selected object of the current state, keeping the selection counts right.
template <class Handle>
void Swap(Handle& slot, Handle value)
{
    GdiRegistry& registry = GdiRegistry::Instance();
    // Both objects are looked up while the slot still holds the old handle; writing the slot first
    // would give back the new object instead of the old one.
    registry.Reselect(registry.Find(slot), registry.Find(value));
    slot = value;
}

// Selects a pen, brush or font (`object`, found in the registry) into the current state and
// returns the one it replaces. The object bound to the slot is the one selected before, alive
// while selected, so only the new one needed a lookup.
template <class Handle, class Object>
HGDIOBJ SelectDrawingObject(DcState& dc, Handle DcAttributes::*slot, Object* DcAttributes::*bound, GdiObject* object)
{
    // The old handle is copied first because the slot is overwritten below. The painter's state
    // stays valid, as Painter() applies no pen, brush or font.
    const HGDIOBJ old = AsObject(dc.a.*slot);
    GdiRegistry::Instance().Reselect(dc.a.*bound, object);
    dc.a.*slot = reinterpret_cast<Handle>(object);
    dc.a.*bound = static_cast<Object*>(object);
    return old;
}

// Turns the corners of a logical rectangle into device pixels, accepting them in either order.
// With an offset of (2, 3), the corners (30, 5) and (10, 25) become the rectangle from (12, 8) to
// (32, 28), right and bottom edges left out. An empty rectangle gives a null QRect, which empties
// a clip it is intersected with and changes nothing when subtracted.
QRect LogicalToDevice(const DcState& dc, int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return QRect();
    return ToQRect(r).translated(dc.Offset());
}

int SetClip(DcState& dc, const QRegion& clip)
{
    // The flag is set even for an empty region: an empty clip blocks all drawing, while a cleared
    // flag means that the program sets no limit.
    dc.a.hasClip = true;
    dc.a.clip = clip;
    dc.InvalidatePainterState();
    // The result describes what can really be drawn on, after the surface and the system clip have
    // cut the region, and not the region just stored.
    return RegionKind(dc.EffectiveClip());
}

// Lets the clip operations work the same way with and without a clip: intersecting with
// "everything" gives the new rectangle itself, and subtracting from it leaves a hole.
QRegion CurrentClipOrAll(const DcState& dc)
{
    return dc.a.hasClip ? dc.a.clip : Unbounded();
}

QSize ScreenSize()
{
    return DisplayGeometry(false).size();
}

}  // namespace

// No painter is started here; the first call of Painter() does that, so a context used just for
// queries does not take the surface from another one.
DcState::DcState(Kind k, HWND window, std::shared_ptr<Surface> surface)
    : kind(k), hwnd(window), m_surface(std::move(surface))
{
    SelectDefaults(*this);
}

// Looks the three pointers up again from the handles, which RestoreDC needs after it has replaced
// all attributes at once. The handles must already be the final ones.
void DcState::BindObjects()
{
    a.penObject = FindPen(a.pen);
    a.brushObject = FindBrush(a.brush);
    a.fontObject = FindFont(a.font);
}

// Painting ends first, while the surface and the selected objects are still there, so that the
// drawn area is reported. Then the current state and each saved one give back their own
// selections, matching what SaveDC took.
DcState::~DcState()
{
    EndPainting();
    ReleaseSelections(*this);
    for (const DcAttributes& state : saved)
        CountSelections(state, SelectionChange::kGiveBack);
}

void DcState::SetTarget(std::shared_ptr<Surface> surface)
{
    // This must come before the surface is replaced: it ends the painter on the old image, gives
    // up its ownership there and reports the drawn area to the old surface.
    EndPainting();
    m_surface = std::move(surface);
    m_stateValid = false;
}

// Intersects up to three limits, all in device pixels: the image, the system clip and the
// program's clip. For an image 100 pixels wide, a system clip over columns 0 to 49 and a program
// clip over columns 40 to 89, columns 40 to 49 remain. Without a surface the result is empty.
QRegion DcState::EffectiveClip() const
{
    if (!m_surface)
        return QRegion();
    QRegion clip(m_surface->Image().rect());
    if (hasSystemClip)
        clip &= systemClip;
    if (a.hasClip)
        clip &= a.clip;
    return clip;
}

// Hands out a running painter with clip and origins up to date, or null when there is no surface
// or the painter cannot start. Work is done just when needed: starting if no painter is active,
// and applying the state if something has invalidated it. The painter belongs to the context, so
// callers must not delete it.
QPainter* DcState::Painter()
{
    if (!m_surface)
        return nullptr;
    Surface& surface = *m_surface;
    if (!m_painter || !m_painter->isActive()) {
        // Qt lets one painter at a time work on an image. Several contexts can share a surface, so
        // the one painting now is ended first, which also reports what it has drawn.
        if (surface.painterOwner && surface.painterOwner != this)
            surface.painterOwner->EndPainting();
        if (!m_painter)
            m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&surface.Image()))
            return nullptr;
        surface.painterOwner = this;
        // A painter that has just begun has Qt's default state, so clip, origin and font must all
        // be applied again.
        m_stateValid = false;
        m_appliedFont = nullptr;
    }
    if (!m_stateValid) {
        // The translation from an earlier pass would otherwise still be in force, and the
        // device-pixel clip set next would land shifted.
        m_painter->resetTransform();
        const QRegion clip = EffectiveClip();
        m_painter->setClipRegion(clip);  // device pixels: set before the origin moves
        // Holds the clip as one rectangle when that describes it fully; an empty clip gives an
        // empty rectangle. A clip of several rectangles gives no value, because its bounding box
        // would cover pixels outside it.
        m_painterClipRect = clip.rectCount() <= 1 ? std::optional<QRect>(clip.boundingRect()) : std::nullopt;
        const QPoint offset = Offset();
        m_painter->setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        // The brush origin passes through the translation too, so the offset is taken off
        // beforehand. With a brush origin of (0, 0) and an offset of (10, 4), (-10, -4) is set,
        // which lands on device pixel (0, 0).
        m_painter->setBrushOrigin(a.brushOrg - offset);  // hatches line up with the device origin
        m_stateValid = true;
    }
    return m_painter.get();
}

// Ends the painter if it runs and then reports the drawn area to the surface. It may be called
// repeatedly: with no active painter and nothing drawn it just marks the state for reapplying.
void DcState::EndPainting()
{
    if (m_painter && m_painter->isActive()) {
        m_painter->end();
        // The owner is cleared just when it is this context; another context's claim on the
        // surface must stay.
        if (m_surface && m_surface->painterOwner == this)
            m_surface->painterOwner = nullptr;
    }
    m_stateValid = false;
    if (!m_drawn.isEmpty() && m_surface) {
        // The system clip (the update region of a paint context, the window's visible part) holds
        // for the whole life of the context: nothing outside it was touched. A paint handler that
        // fills its whole client area during a partial update has changed only the update region.
        QRegion drawn(m_drawn & m_surface->Image().rect());
        if (hasSystemClip)
            drawn &= systemClip;
        // Cleared before the surface is told, so that a call back into this context from OnDrawn
        // does not report the same area twice.
        m_drawn = QRect();
        if (!drawn.isEmpty())
            m_surface->OnDrawn(drawn);
    }
    m_drawn = QRect();
}

void SetWindowDcSource(WindowDcSource source)
{
    // Replaces both callbacks at once. Contexts that already exist keep the surface and the clip
    // they were made with.
    DcSource() = std::move(source);
}

namespace {

// Shared end of the window context creators. The visible region, cut by the optional clip, becomes
// the system clip, which the program's clip calls cannot widen: they change the program's own
// clip, and EffectiveClip intersects the two.
HDC AddWindowDc(HWND hwnd, std::shared_ptr<Surface> surface, QRegion visible, const QRegion* clip, bool paint)
{
    if (!surface) {
        surface = NewScratchSurface();  // a window without pixels: drawing goes nowhere
        // The visible region is replaced together with the surface; otherwise the system clip
        // would describe a window while the image has a single pixel.
        visible = QRegion(0, 0, 1, 1);
    }
    auto dc =
        std::make_unique<DcState>(paint ? DcState::Kind::kPaint : DcState::Kind::kWindow, hwnd, std::move(surface));
    dc->hasSystemClip = true;
    dc->systemClip = clip ? (visible & *clip) : visible;
    return GdiRegistry::Instance().AddDc(std::move(dc));
}

}  // namespace

HDC CreateWindowDc(HWND hwnd, const QRegion* clip, bool paint)
{
    // Starts empty and is filled in by the source. If the source gives a surface but leaves this
    // empty, the system clip is empty and nothing can be drawn.
    QRegion visible;
    std::shared_ptr<Surface> surface;
    if (DcSource().surfaceFor)
        surface = DcSource().surfaceFor(hwnd, &visible);
    return AddWindowDc(hwnd, std::move(surface), std::move(visible), clip, paint);
}

// Like CreateWindowDc, but it asks the other callback and adds no clip of its own, so the whole
// region reported as visible can be drawn on.
HDC CreateWholeWindowDc(HWND hwnd)
{
    QRegion visible;
    std::shared_ptr<Surface> surface;
    if (DcSource().wholeWindowFor)
        surface = DcSource().wholeWindowFor(hwnd, &visible);
    return AddWindowDc(hwnd, std::move(surface), std::move(visible), nullptr, false);
}

// The context gets its own one-pixel surface and no system clip, so drawing through it does not
// reach the display.
HDC CreateScreenDc()
{
    return GdiRegistry::Instance().AddDc(
        std::make_unique<DcState>(DcState::Kind::kScreen, nullptr, NewScratchSurface()));
}

bool ReleaseWindowDc(HDC hdc)
{
    DcState* dc = FindDc(hdc);
    // Memory contexts are refused and stay registered; DeleteDC is the call that destroys them.
    if (!dc || dc->kind == DcState::Kind::kMemory)
        return false;
    GdiRegistry::Instance().TakeDc(hdc);  // the unique_ptr ends the painter and the selections
    return true;
}

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

// The argument is ignored: every memory context starts on the same one-pixel default bitmap,
// whatever context it is meant to match.
HDC CreateCompatibleDC(HDC /*hdc*/)
{
    const HBITMAP bitmap = uidetail::DefaultBitmap();
    uidetail::BitmapObject* object = uidetail::FindBitmap(bitmap);
    auto dc = std::make_unique<uidetail::DcState>(uidetail::DcState::Kind::kMemory, nullptr, object->surface);
    // The constructor knows the surface but not its bitmap. Without this line the first
    // SelectObject could not return the default bitmap, which programs select back before they
    // delete the context.
    dc->a.bitmap = bitmap;
    uidetail::GdiRegistry::Instance().Reselect(nullptr, object);
    return uidetail::GdiRegistry::Instance().AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc)
{
    // Taking the context out of the registry makes this function its owner; the destructor ends
    // painting and gives back the selections when the pointer goes out of scope.
    std::unique_ptr<uidetail::DcState> dc = uidetail::GdiRegistry::Instance().TakeDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return nullptr;
    // Done before the lookup and for handles of every kind, so that both the search and the bitmap
    // comparison below use the resolved handle.
    object = reinterpret_cast<HGDIOBJ>(uidetail::ResolveBrushHandle(reinterpret_cast<HBRUSH>(object)));
    uidetail::GdiObject* found = uidetail::GdiRegistry::Instance().Find(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (found->kind) {
    case uidetail::GdiKind::kPen:
        return uidetail::SelectDrawingObject(*dc, &uidetail::DcAttributes::pen, &uidetail::DcAttributes::penObject,
                                             found);
    case uidetail::GdiKind::kBrush:
        return uidetail::SelectDrawingObject(*dc, &uidetail::DcAttributes::brush, &uidetail::DcAttributes::brushObject,
                                             found);
    case uidetail::GdiKind::kFont:
        return uidetail::SelectDrawingObject(*dc, &uidetail::DcAttributes::font, &uidetail::DcAttributes::fontObject,
                                             found);
    case uidetail::GdiKind::kBitmap: {
        auto* bitmap = static_cast<uidetail::BitmapObject*>(found);
        // A bitmap goes into memory contexts, and one marked as selected is refused unless it is
        // this context's current bitmap. Selecting the current bitmap again therefore succeeds.
        if (dc->kind != uidetail::DcState::Kind::kMemory ||
            (bitmap->selectedInto && uidetail::AsObject(dc->a.bitmap) != object)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const HGDIOBJ old = uidetail::AsObject(dc->a.bitmap);
        if (uidetail::BitmapObject* previous = uidetail::FindBitmap(old); previous && !previous->stock)
            previous->selectedInto = false;
        if (!bitmap->stock)
            bitmap->selectedInto = true;
        // The target changes before the counts do. Painting on the old surface must be over by the
        // time Swap gives the old bitmap back, because that may carry out its deletion.
        dc->SetTarget(bitmap->surface);
        uidetail::Swap(dc->a.bitmap, reinterpret_cast<HBITMAP>(object));
        return old;
    }
    case uidetail::GdiKind::kRegion:
        // A region is copied into the clip and not held as selected. The result is the region's
        // kind as a number in a handle type, so it must not be selected back.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(object))));
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return uidetail::AsObject(dc->a.pen);
    case OBJ_BRUSH:
        return uidetail::AsObject(dc->a.brush);
    case OBJ_FONT:
        return uidetail::AsObject(dc->a.font);
    case OBJ_BITMAP:
        return uidetail::AsObject(dc->a.bitmap);
    default:
        return nullptr;
    }
}

namespace {

constexpr int kDefaultScreenBits = 32;
// Relaxed order is enough for these settings: each is a number on its own, and no other data is
// published through it.
std::atomic<int> g_screenBitsPerPixel{0};  // 0: the default
constexpr int kDefaultScreenDpi = 96;
std::atomic<int> g_screenDpiX{0};  // 0: the default
std::atomic<int> g_screenDpiY{0};

int ScreenDpi(const std::atomic<int>& setting)
{
    const int dpi = setting.load(std::memory_order_relaxed);
    return dpi > 0 ? dpi : kDefaultScreenDpi;
}

int ScreenBitsPerPixel()
{
    const int bits = g_screenBitsPerPixel.load(std::memory_order_relaxed);
    return bits > 0 ? bits : kDefaultScreenBits;
}

}  // namespace

namespace platform {

void SetScreenBitsPerPixel(int bits)
{
    // Zero and negative values are stored as 0, which brings the default back.
    g_screenBitsPerPixel.store(bits > 0 ? bits : 0, std::memory_order_relaxed);
}

void SetScreenDpi(int dpiX, int dpiY)
{
    // Each axis falls back by itself: SetScreenDpi(120, 0) gives 120 across and the default 96
    // down.
    g_screenDpiX.store(dpiX > 0 ? dpiX : 0, std::memory_order_relaxed);
    g_screenDpiY.store(dpiY > 0 ? dpiY : 0, std::memory_order_relaxed);
}

}  // namespace platform

int GetDeviceCaps(HDC hdc, int index)
{
    // A null handle asks about the screen. A handle that is given but unknown returns 0 and does
    // not fall back to the screen's values.
    uidetail::DcState* const dc = hdc ? uidetail::FindOrFail(hdc) : nullptr;
    if (hdc && !dc)
        return 0;
    // The surface may answer for itself, index by index; where it gives no value, the screen's
    // answers below apply.
    if (dc != nullptr && dc->Target() != nullptr) {
        if (const std::optional<int> value = dc->Target()->DeviceCaps(index))
            return *value;
    }
    const QSize screen = uidetail::ScreenSize();
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // An inch is 25.4 mm, so 254 / 960 is the size of one pixel at 96 dpi: 1920 pixels give
        // 508 mm. The value set by SetScreenDpi does not enter here.
        return MulDiv(screen.width(), 254, 960);  // millimetres at 96 dpi
    case VERTSIZE:
        return MulDiv(screen.height(), 254, 960);
    case HORZRES:
        return screen.width();
    case VERTRES:
        return screen.height();
    case BITSPIXEL:
        return ScreenBitsPerPixel();
    case PLANES:
        return 1;
    case NUMCOLORS:
        // 8 bits give 256 colours; above 8 bits the answer is -1.
        return ScreenBitsPerPixel() <= 8 ? 1 << ScreenBitsPerPixel() : -1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case NUMFONTS:
        return 0;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal that belongs to the two aspects above: the square root of 36² + 36² is
        // about 50.9.
        return 51;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
        return ScreenDpi(g_screenDpiX);
    case LOGPIXELSY:
        return ScreenDpi(g_screenDpiY);
    case SIZEPALETTE:
        return 0;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// Pushes a copy of the attributes and returns its level, counted from 1, or 0 on failure. The
// surface is not part of the copy; RestoreDC finds it again through the saved bitmap.
int SaveDC(HDC hdc)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->a);
    // A saved state keeps its objects selected, as Windows does.
    uidetail::CountSelections(dc->a, uidetail::SelectionChange::kTake);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDc)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Positive numbers are levels from SaveDC, negative ones count back from the newest. With
    // three saved states, 2 gives index 1, -1 gives index 2 and -3 gives index 0.
    const int index = savedDc < 0 ? count + savedDc : savedDc - 1;
    if (savedDc == 0 || index < 0 || index >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // States newer than the restored one give their extra selections back.
    for (int i = count - 1; i > index; --i)
        uidetail::CountSelections(dc->saved[static_cast<size_t>(i)], uidetail::SelectionChange::kGiveBack);
    // Copied out before the list shrinks, because the resize below drops this entry together with
    // the newer ones.
    uidetail::DcAttributes restored = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    // The restored state's selections move back to the current state; the current ones go.
    uidetail::ReleaseSelections(*dc);
    // This has to follow ReleaseSelections: if the current and the restored state hold the same
    // bitmap, that call has just cleared the mark set here.
    if (uidetail::BitmapObject* bitmap = uidetail::FindBitmap(restored.bitmap)) {
        if (!bitmap->stock)
            bitmap->selectedInto = true;
        // Just memory contexts draw on their bitmap's surface; the other kinds keep the surface
        // they were created with.
        if (dc->kind == uidetail::DcState::Kind::kMemory)
            dc->SetTarget(bitmap->surface);
    }
    dc->a = std::move(restored);
    dc->BindObjects();
    dc->InvalidatePainterState();
    return TRUE;
}

namespace {

// Replaces one attribute of the current state and returns the old value; `failure` for an
// unknown context or a value the attribute does not take.
template <class T>
T ExchangeAttribute(HDC hdc, T uidetail::DcAttributes::*field, std::type_identity_t<T> value,
                    std::type_identity_t<T> failure, bool valid = true)
{
    // T is deduced from the member pointer alone, so the other arguments convert to the
    // attribute's type. The painter's state is not invalidated, which is right just for attributes
    // that Painter() does not apply; origins and clip must go through MoveOrigin and SetClip.
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !valid)
        return failure;
    return std::exchange(dc->a.*field, value);
}

template <class T>
T ReadAttribute(HDC hdc, T uidetail::DcAttributes::*field, std::type_identity_t<T> failure)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    return dc ? dc->a.*field : failure;
}

// Drops the top byte, so 0x02FF8040 is stored as 0x00FF8040. A stored colour can then not be
// mistaken for CLR_INVALID, the failure value.
constexpr COLORREF kColorBits = 0x00FFFFFFu;
constexpr UINT kGdiError = 0xFFFFFFFFu;  // GDI_ERROR

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::textColor, color & kColorBits, CLR_INVALID);
}

COLORREF GetTextColor(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::textColor, CLR_INVALID);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::bkColor, color & kColorBits, CLR_INVALID);
}

COLORREF GetBkColor(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::bkColor, CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::bkMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}

int GetBkMode(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::bkMode, 0);
}

int SetROP2(HDC hdc, int mode)
{
    // The codes form one unbroken range that starts above 0, so 0 is free to mean failure.
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::rop2, mode, 0, mode >= R2_BLACK && mode <= R2_WHITE);
}

int GetROP2(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::rop2, 0);
}

int SetPolyFillMode(HDC hdc, int mode)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::polyFillMode, mode, 0, mode == ALTERNATE || mode == WINDING);
}

int GetPolyFillMode(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::polyFillMode, 0);
}

int SetStretchBltMode(HDC hdc, int mode)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::stretchMode, mode, 0,
                             mode >= BLACKONWHITE && mode <= HALFTONE);
}

int GetStretchBltMode(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::stretchMode, 0);
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    // Every value is accepted. Failure cannot be 0 here as in the mode setters, because 0 is a
    // valid alignment (left and top).
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::textAlign, align, kGdiError);
}

UINT GetTextAlign(HDC hdc)
{
    return ReadAttribute(hdc, &uidetail::DcAttributes::textAlign, kGdiError);
}

int SetMapMode(HDC hdc, int mode)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    // Other modes are refused and change nothing. This lets the rest of the code turn logical into
    // device coordinates by adding an offset, without scaling.
    if (!dc || mode != MM_TEXT)
        return 0;  // the layer draws in pixels only
    return MM_TEXT;
}

int GetMapMode(HDC hdc)
{
    return uidetail::FindOrFail(hdc) ? MM_TEXT : 0;
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::dcBrushColor, color & kColorBits, CLR_INVALID);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color)
{
    return ExchangeAttribute(hdc, &uidetail::DcAttributes::dcPenColor, color & kColorBits, CLR_INVALID);
}

namespace {

// Moves one point of the current state (an origin or the current position), handing out the
// old one; nullptr for an unknown context.
uidetail::DcState* MovePoint(HDC hdc, QPoint uidetail::DcAttributes::*field, int x, int y, bool relative,
                             LPPOINT previous)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return nullptr;
    QPoint& point = dc->a.*field;
    // The old point is handed out before the new one is stored; a caller that does not want it
    // passes null.
    if (previous)
        *previous = POINT{point.x(), point.y()};
    point = relative ? point + QPoint(x, y) : QPoint(x, y);
    return dc;
}

// MovePoint for the points that Painter() applies. Without the invalidation, a painter already
// running would go on drawing with the old origin.
BOOL MoveOrigin(HDC hdc, QPoint uidetail::DcAttributes::*field, int x, int y, bool relative, LPPOINT previous)
{
    uidetail::DcState* dc = MovePoint(hdc, field, x, y, relative, previous);
    if (!dc)
        return FALSE;
    dc->InvalidatePainterState();
    return TRUE;
}

BOOL ReadPoint(HDC hdc, QPoint uidetail::DcAttributes::*field, LPPOINT point)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    // Unlike the optional `previous` of the moving calls, the output pointer is required here.
    if (!dc || !point)
        return FALSE;
    *point = POINT{(dc->a.*field).x(), (dc->a.*field).y()};
    return TRUE;
}

// Moves points between logical and device coordinates: `direction` +1 to device, -1 back.
BOOL ShiftPoints(HDC hdc, LPPOINT points, int count, int direction)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    // A null array is accepted when the count is zero or negative, since the loop then does not
    // touch it.
    if (!dc || (!points && count > 0))
        return FALSE;
    // The sign turns the shift around: with an offset of (10, 4), direction -1 takes device point
    // (15, 9) to logical (5, 5).
    const QPoint offset = dc->Offset() * direction;
    for (int i = 0; i < count; ++i) {
        points[i].x += offset.x();
        points[i].y += offset.y();
    }
    return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return MoveOrigin(hdc, &uidetail::DcAttributes::viewportOrg, x, y, false, previous);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    return MoveOrigin(hdc, &uidetail::DcAttributes::viewportOrg, dx, dy, true, previous);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin)
{
    return ReadPoint(hdc, &uidetail::DcAttributes::viewportOrg, origin);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return MoveOrigin(hdc, &uidetail::DcAttributes::windowOrg, x, y, false, previous);
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    return MoveOrigin(hdc, &uidetail::DcAttributes::windowOrg, dx, dy, true, previous);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin)
{
    return ReadPoint(hdc, &uidetail::DcAttributes::windowOrg, origin);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return MoveOrigin(hdc, &uidetail::DcAttributes::brushOrg, x, y, false, previous);
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count)
{
    return ShiftPoints(hdc, points, count, 1);
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count)
{
    return ShiftPoints(hdc, points, count, -1);
}

int SelectClipRgn(HDC hdc, HRGN region)
{
    // With a null region this removes the program's clip; the system clip stays.
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return ERROR;
    if (!region) {
        // Null means "no clip", which makes sense just as a replacement; the combining modes need
        // a region and leave the clip unchanged here.
        if (mode != RGN_COPY)
            return ERROR;
        dc->a.hasClip = false;
        dc->a.clip = QRegion();
        dc->InvalidatePainterState();
        return uidetail::RegionKind(dc->EffectiveClip());
    }
    uidetail::RegionObject* source = uidetail::FindRegion(region);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The source region is combined without adding the offset, so it must be in device pixels,
    // unlike the rectangles of IntersectClipRect and ExcludeClipRect.
    const QRegion current = uidetail::CurrentClipOrAll(*dc);
    switch (mode) {
    case RGN_COPY:
        return uidetail::SetClip(*dc, source->region);
    case RGN_AND:
        return uidetail::SetClip(*dc, current & source->region);
    case RGN_OR:
        // When no clip is set, the current one is "everything", so adding a region leaves the
        // drawable area as it was.
        return uidetail::SetClip(*dc, current | source->region);
    case RGN_XOR:
        return uidetail::SetClip(*dc, current ^ source->region);
    case RGN_DIFF:
        return uidetail::SetClip(*dc, current - source->region);
    default:
        return ERROR;
    }
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return ERROR;
    // The rectangle is fixed in device pixels at this moment; moving the origins later does not
    // move the clip.
    return uidetail::SetClip(*dc, uidetail::CurrentClipOrAll(*dc) &
                                      uidetail::LogicalToDevice(*dc, left, top, right, bottom));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return ERROR;
    return uidetail::SetClip(*dc, uidetail::CurrentClipOrAll(*dc) -
                                      QRegion(uidetail::LogicalToDevice(*dc, left, top, right, bottom)));
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return ERROR;
    // Just the program's clip moves; the surface and the system clip stay put. With no clip set
    // there is nothing to move, and the call still reports the kind of the effective clip.
    if (dc->a.hasClip) {
        dc->a.clip.translate(dx, dy);
        dc->InvalidatePainterState();
    }
    return uidetail::RegionKind(dc->EffectiveClip());
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !rect)
        return ERROR;
    // The box covers everything that limits drawing, including the system clip, and is handed out
    // in logical units, hence the negative offset below.
    const QRegion clip = dc->EffectiveClip();
    if (clip.isEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = uidetail::ToRect(clip.boundingRect().translated(-dc->Offset()));
    return uidetail::RegionKind(clip);
}

// Reports the program's own clip, in device pixels and without the system clip. The results
// differ: -1 for a bad context or region, 0 when no clip is set, with `region` left untouched, and
// 1 when the clip was copied.
int GetClipRgn(HDC hdc, HRGN region)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    if (!dc || !target)
        return -1;
    if (!dc->a.hasClip)
        return 0;
    target->region = dc->a.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    return dc && dc->EffectiveClip().contains(QPoint(x, y) + dc->Offset());
}

BOOL RectVisible(HDC hdc, const RECT* rect)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !rect)
        return FALSE;
    const QRect device = uidetail::LogicalToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // The test runs against the region itself and not its bounding box, so a rectangle lying
    // wholly in a hole of the clip is not visible.
    return !device.isEmpty() && dc->EffectiveClip().intersects(device);
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    // The current position is logical: the painter's state stays as it is.
    return MovePoint(hdc, &uidetail::DcAttributes::currentPos, x, y, false, previous) ? TRUE : FALSE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position)
{
    return ReadPoint(hdc, &uidetail::DcAttributes::currentPos, position);
}
