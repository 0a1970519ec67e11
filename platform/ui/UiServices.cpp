// Interactivity, string and bitmap resources, window pictures, and the Qt presenter of
// platform/core's message boxes.
#include "platform/ui/UiServices.h"

#include "platform/core/CString.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/LastError.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/internal/Display.h"
#include "platform/ui/internal/ImageDrawing.h"
#include "platform/ui/internal/WindowHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// The values 0 and 1 are set by ScopedUiInteractive and win over everything IsUiInteractive would
// otherwise look at. The value belongs to the process, not to one thread, so an override is seen
// by all threads.
std::atomic<int> g_interactiveOverride{-1};  // -1: decided by the platform

// One mutex guards both maps. Functions copy a text or a QImage out while they hold it and work on
// the copy afterwards; copying a QImage shares its pixels, so the lock is held briefly even for
// large pictures.
struct ResourceStore {
    std::mutex mutex;
    std::map<UINT, std::string> strings;
    std::map<UINT, QImage> bitmaps;
};

ResourceStore& Resources()
{
    // It is deliberately not destroyed, so code that runs during static destruction can still look
    // up a resource. The language makes the first initialisation thread-safe.
    static ResourceStore* resources = new ResourceStore();  // lives until the process ends
    return *resources;
}

// Makes an opaque copy: 0x00112233 becomes 0xFF112233. The result is at least 1 x 1, so an empty
// ImageData gives one black pixel instead of a null QImage. The caller must supply width * height
// entries in pixels, since the loops index by the two sizes without looking at the vector's
// length.
QImage ToQImage(const platform::ImageData& image)
{
    QImage out(std::max(1, image.width), std::max(1, image.height), QImage::Format_RGB32);
    out.fill(qRgb(0, 0, 0));
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x)
            line[x] = 0xFF000000u |
                      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
    }
    return out;
}

// The reverse of ToQImage: the top byte is cleared, so 0xFF112233 is stored as 0x00112233. The
// target's old size and pixels are replaced.
void FromQImage(const QImage& source, platform::ImageData& image)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<size_t>(rgb.width());
    image.width = rgb.width();
    image.height = rgb.height();
    image.pixels.resize(width * static_cast<size_t>(image.height));
    // Line by line through plain pointers, so that the compiler can take many pixels a step.
    uint32_t* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y, out += width) {
        // constScanLine does not detach, so a picture that shares its pixels with another QImage
        // is read without a deep copy.
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::transform(line, line + width, out, [](QRgb pixel) { return pixel & 0x00FFFFFFu; });
    }
}

// Paints the widget and its children into a picture. The thread is checked before the host is
// looked up, because Qt widgets may be touched on the UI thread only. On false for a wrong thread
// or a window without a widget, image is left as it was.
bool Grab(HWND hwnd, QImage& image)
{
    if (!platform::ui::detail::IsUiThread())
        return false;
    platform::ui::detail::WindowHost* host = platform::ui::detail::WindowHost::Of(hwnd);
    if (!host || !host->Widget())
        return false;
    image = host->Widget()->grab().toImage();
    return !image.isNull();
}

// The buttons of a message box type, left to right.
std::vector<int> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // MB_OK and unknown types end here, so the list is never empty; PresentWithQt relies on that
    // when it falls back to the first button.
    default:
        return {IDOK};
    }
}

// A standard button's text: the toolkit's own in the selected language (Qt's source texts,
// context "QPlatformTheme"), Windows' English text with its mnemonic where the toolkit has no
// other (English, or no catalogue); "Try Again" and "Continue" the toolkit does not have.
QString ButtonText(int id)
{
    struct Texts {
        int id;
        const char* toolkit;  // null: none of the toolkit's
        const char* english;
    };
    static constexpr Texts kTexts[] = {
        {IDOK, "OK", "OK"},           {IDCANCEL, "Cancel", "Cancel"},      {IDABORT, "Abort", "&Abort"},
        {IDRETRY, "Retry", "&Retry"}, {IDIGNORE, "Ignore", "&Ignore"},     {IDYES, "&Yes", "&Yes"},
        {IDNO, "&No", "&No"},         {IDTRYAGAIN, nullptr, "&Try Again"}, {IDCONTINUE, nullptr, "&Continue"},
    };
    for (const Texts& texts : kTexts) {
        if (texts.id != id)
            continue;
        if (texts.toolkit != nullptr) {
            const QString translated = QCoreApplication::translate("QPlatformTheme", texts.toolkit);
            // translate returns its source text when no catalogue has an entry, so an equal text
            // means "not translated". Without a catalogue IDRETRY compares "Retry" with "Retry"
            // and falls through to "&Retry", which has the mnemonic.
            if (translated != QLatin1String(texts.toolkit))
                return translated;
        }
        return QString::fromLatin1(texts.english);
    }
    // An id that is not in the table gets the text of OK. The recursion ends after one step
    // because IDOK is in the table.
    return ButtonText(IDOK);
}

// Shows a box with Qt on the UI thread when a person can answer it; 0 (the default button)
// otherwise.
int PresentWithQt(const platform::MessageBoxRequest& box)
{
    // Waiting in exec() without a person would hang the program, and a QMessageBox may not be made
    // off the UI thread. Both cases leave a line in the debug output with the answer that the
    // default button stands for.
    if (!platform::ui::detail::IsUiThread() || !platform::IsUiInteractive()) {
        CString line;
        line.Format("MessageBox \"%s\": %s -> %s (the display cannot interact)\n", box.caption.c_str(),
                    box.text.c_str(), platform::MessageBoxAnswerName(platform::DefaultMessageBoxAnswer(box.type)));
        OutputDebugStringA(line);
        return 0;
    }
    platform::ui::detail::WindowHost* owner = platform::ui::detail::WindowHost::Of(box.owner);
    // The parent is the owner's top-level window even when box.owner is a child control. Without a
    // host or widget the box has no parent.
    QMessageBox dialog(owner && owner->Widget() ? owner->Widget()->window() : nullptr);
    dialog.setWindowTitle(QString::fromUtf8(box.caption.c_str()));
    dialog.setText(QString::fromUtf8(box.text.c_str()));
    switch (box.type & MB_ICONMASK) {
    case MB_ICONHAND:
        dialog.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        dialog.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        dialog.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        dialog.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // ids and buttons run in parallel: buttons[i] answers ids[i]. The loop after exec() depends on
    // this order.
    const std::vector<int> ids = ButtonsOf(box.type);
    std::vector<QPushButton*> buttons;
    for (int id : ids) {
        // The role tells Qt how to arrange and treat the button; the answer itself is found by
        // comparing button pointers, not roles.
        const QMessageBox::ButtonRole role =
            (id == IDCANCEL || id == IDNO || id == IDABORT) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons.push_back(dialog.addButton(ButtonText(id), role));
        // Escape and the close box answer Cancel, or OK when it is the sole button. For the other
        // types no escape button is set here and Qt makes its own choice.
        if (id == IDCANCEL || (ids.size() == 1 && id == IDOK))
            dialog.setEscapeButton(buttons.back());
    }
    // The default button number sits in bits 8-11: MB_DEFBUTTON2 is 0x100 and gives index 1. An
    // index past the last button, such as MB_DEFBUTTON2 on a box with OK alone, falls back to
    // button 0.
    const size_t defaultIndex = static_cast<size_t>((box.type & MB_DEFMASK) >> 8);
    dialog.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    dialog.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (dialog.clickedButton() == buttons[i])
            return ids[i];
    }
    return 0;
}

}  // namespace

namespace platform {

// The checks run from strongest to weakest: the override, the environment variable, the kind of
// application, then the Qt platform. The platform is asked last, once a GUI application is known
// to exist.
bool IsUiInteractive()
{
    const int forced = g_interactiveOverride.load();
    if (forced >= 0)
        return forced != 0;
    // Being set is what counts: an empty value or "0" also turns interaction off.
    if (std::getenv("KV_UI_NONINTERACTIVE"))
        return false;
    // The cast gives null both when there is no application yet and when it is a plain
    // QCoreApplication without a GUI.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return !ui::detail::IsHeadlessPlatform();
}

// The exchange stores the new value and fetches the old one in a single step. Because the old
// value is kept, scopes can nest: inside an outer false, an inner true ends by restoring false,
// not -1.
ScopedUiInteractive::ScopedUiInteractive(bool interactive)
    : m_previous(g_interactiveOverride.exchange(interactive ? 1 : 0))
{
}

ScopedUiInteractive::~ScopedUiInteractive()
{
    // Objects must end in the reverse order of their creation, as locals do; otherwise an older
    // value would be put back over a newer one.
    g_interactiveOverride.store(m_previous);
}

void RegisterStringResource(UINT id, const std::string& text)
{
    std::lock_guard lock(Resources().mutex);
    Resources().strings[id] = text;
}

// The whole batch goes in under one lock, so another thread sees none of its texts or all of them.
// An id that is already registered, or appears twice, keeps the last text.
void RegisterStringResources(const std::vector<std::pair<UINT, std::string>>& texts)
{
    std::lock_guard lock(Resources().mutex);
    for (const auto& [id, text] : texts)
        Resources().strings[id] = text;
}

// Bitmaps and icons stay registered.
void ClearStringResources()
{
    std::lock_guard lock(Resources().mutex);
    Resources().strings.clear();
}

void RegisterBitmapResource(UINT id, const ImageData& image)
{
    // The conversion runs before the lock is taken, so other threads do not wait for the pixel
    // copy.
    QImage copy = ToQImage(image);
    std::lock_guard lock(Resources().mutex);
    Resources().bitmaps[id] = std::move(copy);
}

bool RegisterBitmapResourceFile(UINT id, const std::string& path)
{
    // A file that cannot be read returns before the store is touched, so an earlier picture under
    // the same id stays.
    QImage image(QString::fromUtf8(path.c_str()));
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_RGB32);
    std::lock_guard lock(Resources().mutex);
    Resources().bitmaps[id] = std::move(image);
    return true;
}

// Makes a new bitmap on each call and keeps no record of it, unlike LoadIconResource, which shares
// one handle per id. The caller therefore owns the result. Null means an unknown id or a failed
// CreateBitmap.
HBITMAP LoadBitmapResource(UINT id)
{
    QImage image;
    {
        std::lock_guard lock(Resources().mutex);
        const auto it = Resources().bitmaps.find(id);
        if (it == Resources().bitmaps.end())
            return nullptr;
        image = it->second;
    }
    const HBITMAP bitmap = CreateBitmap(image.width(), image.height(), 1, 32, nullptr);
    // Both registration functions store Format_RGB32, four bytes a pixel without row padding,
    // which matches the 32-bit bitmap made above: a 16 x 16 picture passes 1024 bytes.
    if (bitmap)
        SetBitmapBits(bitmap, static_cast<DWORD>(image.sizeInBytes()), image.constBits());
    return bitmap;
}

namespace {

// An HICON is the HBITMAP of the icon's pixels under another type. The maps record which handles
// are icons, and the QImages keep the alpha that drawing needs. The one mutex guards all three
// maps.
struct IconStore {
    std::mutex mutex;
    std::map<UINT, QImage> images;
    std::map<UINT, HBITMAP> loaded;   // shared handles, kept for the process
    std::map<HBITMAP, QImage> files;  // icons loaded from files, until DestroyIcon
};

IconStore& Icons()
{
    static IconStore* store = new IconStore;  // outlives every window that shows an icon
    return *store;
}

}  // namespace

void RegisterIconResource(UINT id, const ImageData& image)
{
    QImage copy = ToQImage(image).convertToFormat(QImage::Format_ARGB32);
    std::lock_guard lock(Icons().mutex);
    Icons().images[id] = std::move(copy);
}

// Matches the colour exactly; near shades stay opaque. The top byte of transparent is ignored.
void RegisterIconResource(UINT id, const ImageData& image, uint32_t transparent)
{
    QImage copy = ToQImage(image).convertToFormat(QImage::Format_ARGB32);
    // ToQImage made each pixel opaque, so the colour needs the alpha 0xFF to compare equal. With
    // transparent 0x00FF00FF the search value is 0xFFFF00FF, and a matching pixel becomes
    // 0x00FF00FF.
    const QRgb clear = 0xFF000000u | (transparent & 0x00FFFFFFu);
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            if (line[x] == clear)
                line[x] &= 0x00FFFFFFu;  // the icon's bitmap keeps the colour, drawing leaves it out
        }
    }
    std::lock_guard lock(Icons().mutex);
    Icons().images[id] = std::move(copy);
}

HICON LoadIconResource(UINT id)
{
    // The lock is held through the creation of the bitmap, so two threads asking for the same id
    // cannot make two handles. A failure is not remembered: a later call tries again.
    std::lock_guard lock(Icons().mutex);
    const auto loaded = Icons().loaded.find(id);
    if (loaded != Icons().loaded.end())
        return reinterpret_cast<HICON>(loaded->second);
    const auto it = Icons().images.find(id);
    if (it == Icons().images.end())
        return nullptr;
    const HBITMAP bitmap = CreateBitmap(it->second.width(), it->second.height(), 1, 32, nullptr);
    if (!bitmap)
        return nullptr;
    SetBitmapBits(bitmap, static_cast<DWORD>(it->second.sizeInBytes()), it->second.constBits());
    Icons().loaded[id] = bitmap;
    return reinterpret_cast<HICON>(bitmap);
}

// Recognises an icon by looking the handle up rather than trusting the cast, so an ordinary bitmap
// passed as an HICON gives null. The result still belongs to the icon and must not be deleted by
// the caller.
HBITMAP IconBitmap(HICON icon)
{
    if (!icon)
        return nullptr;
    std::lock_guard lock(Icons().mutex);
    if (Icons().files.count(reinterpret_cast<HBITMAP>(icon)) != 0)
        return reinterpret_cast<HBITMAP>(icon);
    for (const auto& entry : Icons().loaded) {
        if (reinterpret_cast<HICON>(entry.second) == icon)
            return entry.second;
    }
    return nullptr;
}

}  // namespace platform

namespace platform::ui::detail {

QImage IconPicture(HICON icon)
{
    if (!icon)
        return {};
    std::lock_guard lock(Icons().mutex);
    if (const auto file = Icons().files.find(reinterpret_cast<HBITMAP>(icon)); file != Icons().files.end())
        return file->second;
    // Shared icons are found backwards, from handle to id to registered picture, because loaded is
    // keyed by id. The picture returned has its alpha, which tells drawing code what to leave out.
    for (const auto& [id, bitmap] : Icons().loaded) {
        if (reinterpret_cast<HICON>(bitmap) != icon)
            continue;
        const auto picture = Icons().images.find(id);
        return picture != Icons().images.end() ? picture->second : QImage();
    }
    return {};
}

// A width or height of 0 or less means no wish for that side. The icon returned belongs to the
// caller until DestroyIcon, and the same file loaded twice gives two separate handles.
HICON LoadIconFile(const char* path, int width, int height)
{
    const QString file = QString::fromUtf8(path);
    if (!QFileInfo(file).isFile()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // An icon file may hold the same icon at several sizes: the asked one, else the largest.
    // Without a size the largest is taken at its own size.
    QImageReader reader(file);
    // Some formats report 0 images when they cannot count them; one read is tried all the same.
    const int count = std::max(reader.imageCount(), 1);
    QImage best;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage picture = reader.read();
        // A damaged later image ends the search but keeps the best one found so far.
        if (picture.isNull())
            break;
        const bool asked = width > 0 || height > 0;
        // A side without a wish matches any size. From a file with 16, 32 and 48 pixel squares,
        // asking for 32 x 32 stops at the second; asking for 24 x 24 matches none and takes the 48
        // one, which is scaled down below.
        if (asked && (width == 0 || picture.width() == width) && (height == 0 || picture.height() == height)) {
            best = picture;
            break;
        }
        // The areas are computed in 64 bits so that large sides cannot overflow an int. Of two
        // equal areas the first stays.
        if (best.isNull() || qint64(picture.width()) * picture.height() > qint64(best.width()) * best.height())
            best = picture;
    }
    if (best.isNull()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A side without a wish keeps the picture's own length, so the shape can change: asking for
    // width 24 and height 0 of a 48 x 48 picture gives 24 x 48.
    const QSize size(width > 0 ? width : best.width(), height > 0 ? height : best.height());
    if (best.size() != size)
        best = best.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    best = best.convertToFormat(QImage::Format_ARGB32);
    const HBITMAP bitmap = CreateBitmap(best.width(), best.height(), 1, 32, nullptr);
    if (!bitmap)
        return nullptr;
    SetBitmapBits(bitmap, static_cast<DWORD>(best.sizeInBytes()), best.constBits());
    std::lock_guard lock(Icons().mutex);
    Icons().files[bitmap] = std::move(best);
    return reinterpret_cast<HICON>(bitmap);
}

}  // namespace platform::ui::detail

// There are three outcomes: an icon from a file is forgotten and its bitmap deleted, a shared icon
// is left alone but reported as a success, and any other handle, null included, fails with
// ERROR_INVALID_HANDLE.
BOOL DestroyIcon(HICON icon)
{
    platform::IconStore& icons = platform::Icons();
    HBITMAP owned = nullptr;
    {
        // The block ends the lock before DeleteObject runs. The entry is erased first, so
        // IconBitmap and IconPicture no longer find the handle when its bitmap goes.
        std::lock_guard lock(icons.mutex);
        if (const auto file = icons.files.find(reinterpret_cast<HBITMAP>(icon)); file != icons.files.end()) {
            owned = file->first;
            icons.files.erase(file);
        } else {
            for (const auto& entry : icons.loaded) {
                if (icon != nullptr && reinterpret_cast<HICON>(entry.second) == icon)
                    return TRUE;  // shared: lives as long as the process
            }
        }
    }
    if (!owned) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DeleteObject(owned);
    return TRUE;
}

namespace platform {

// On false the caller's image is unchanged, because the window is grabbed into a picture of its
// own first.
bool RenderWindowToImageData(HWND hwnd, ImageData& image)
{
    QImage picture;
    if (!Grab(hwnd, picture))
        return false;
    FromQImage(picture, image);
    return true;
}

bool RenderWindowToImageData(const CWnd* wnd, ImageData& image)
{
    return wnd && RenderWindowToImageData(wnd->m_hWnd, image);
}

bool RenderWindowToPng(HWND hwnd, const std::string& path)
{
    QImage picture;
    if (!Grab(hwnd, picture))
        return false;
    // Written beside and renamed over the old picture, so that a reader (a viewer that reloads
    // it, a test) never gets half a picture.
    QSaveFile file(QString::fromUtf8(path.c_str()));
    // The order matters: commit, which replaces the old file, is reached only after a complete
    // save. If opening or saving fails, the QSaveFile drops its temporary file and the old picture
    // remains.
    return file.open(QIODevice::WriteOnly) && picture.convertToFormat(QImage::Format_RGB32).save(&file, "PNG") &&
           file.commit();
}

bool RenderWindowToPng(const CWnd* wnd, const std::string& path)
{
    return wnd && RenderWindowToPng(wnd->m_hWnd, path);
}

QWidget* WindowWidget(HWND hwnd)
{
    const ui::detail::WindowHost* host = ui::detail::WindowHost::Of(hwnd);
    return host ? host->Widget() : nullptr;
}

bool ReadBitmapPixels(HBITMAP bitmap, ImageData& image)
{
    const ui::detail::BitmapObject* object = ui::detail::FindBitmap(bitmap);
    if (!object)
        return false;
    // Painting that is still open on this surface is ended before the pixels are read, so that the
    // copy is not taken in the middle of it.
    if (object->surface->painterOwner)
        object->surface->painterOwner->EndPainting();
    FromQImage(object->surface->Image(), image);
    return true;
}

}  // namespace platform

namespace platform::ui::detail {

// Connects this layer to platform/core, which knows nothing of Qt: message boxes go to
// PresentWithQt and string lookups to the store above.
void InstallUiServices()
{
    platform::SetMessageBoxPresenter(&PresentWithQt);
    platform::SetStringResourceProvider([](UINT id, std::string& text) {
        // The text is copied out under the lock, so a later ClearStringResources cannot affect the
        // caller's string. For an unknown id the caller's text is left as it was.
        std::lock_guard lock(Resources().mutex);
        const auto it = Resources().strings.find(id);
        if (it == Resources().strings.end())
            return false;
        text = it->second;
        return true;
    });
}

}  // namespace platform::ui::detail
