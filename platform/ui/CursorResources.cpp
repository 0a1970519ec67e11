// Cursor pictures registered in code, found by LoadCursor.
#include "platform/ui/internal/CursorResources.h"

#include "platform/ui/UiServices.h"

#include <QImage>
#include <QPixmap>

#include <deque>
#include <mutex>
#include <optional>

namespace platform::ui {
namespace {

// Holds cursor pictures in one process-wide list and uses the address of a list entry as its
// HCURSOR. RegisterCursorResource turns pixels into an ARGB picture and stores it under an id,
// FindRegisteredCursor gives the handle for an id, and RegisteredCursor turns that handle into a
// QCursor. The three share the store's mutex. Entries are replaced in place and not removed, so a
// handle stays good once given out.
struct RegisteredEntry {
    WORD id = 0;
    QImage image;  // ARGB, see-through pixels have alpha 0
    QPoint hotSpot;
    std::optional<QCursor> cursor;  // made at first use, on the user-interface thread
};

struct CursorStore {
    std::mutex mutex;
    std::deque<RegisteredEntry> entries;  // a deque keeps the entries where handles point
};

CursorStore& Cursors()
{
    static CursorStore* store = new CursorStore();  // lives until the process ends
    return *store;
}

// Compares addresses instead of dereferencing the handle, so a null or foreign HCURSOR gives
// nullptr and is not read.
RegisteredEntry* EntryOf(HCURSOR cursor)  // with the store's mutex held
{
    for (RegisteredEntry& entry : Cursors().entries) {
        if (reinterpret_cast<HCURSOR>(&entry) == cursor)
            return &entry;
    }
    return nullptr;
}

}  // namespace

HCURSOR FindRegisteredCursor(WORD id)
{
    std::lock_guard lock(Cursors().mutex);
    for (RegisteredEntry& entry : Cursors().entries) {
        if (entry.id == id)
            return reinterpret_cast<HCURSOR>(&entry);
    }
    return nullptr;
}

bool RegisteredCursor(HCURSOR cursor, QCursor& shown)
{
    std::lock_guard lock(Cursors().mutex);
    RegisteredEntry* entry = EntryOf(cursor);
    if (entry == nullptr)
        return false;
    if (!entry->cursor)
        entry->cursor.emplace(QPixmap::fromImage(entry->image), entry->hotSpot.x(), entry->hotSpot.y());
    shown = *entry->cursor;
    return true;
}

}  // namespace platform::ui

namespace platform {

void RegisterCursorResource(UINT id, const ImageData& image, POINT hotSpot, uint32_t transparent)
{
    if (image.IsEmpty() || image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return;
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            // The top byte is masked off in both the pixel and the key, so a key of 0xFFFF00FF
            // still matches a pixel 0x00FF00FF. A pixel 0x00102030 that does not match becomes the
            // opaque 0xFF102030.
            const uint32_t pixel =
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] &
                0x00FFFFFFu;
            line[x] = pixel == (transparent & 0x00FFFFFFu) ? 0u : (0xFF000000u | pixel);
        }
    }
    auto& store = ui::Cursors();
    std::lock_guard lock(store.mutex);
    for (ui::RegisteredEntry& entry : store.entries) {
        if (entry.id == id) {
            entry.image = std::move(picture);
            entry.hotSpot = QPoint(hotSpot.x, hotSpot.y);
            // Handles already given out now mean the new picture; the next RegisteredCursor call
            // builds its QCursor again.
            entry.cursor.reset();
            return;
        }
    }
    ui::RegisteredEntry& entry = store.entries.emplace_back();
    entry.id = static_cast<WORD>(id);
    entry.image = std::move(picture);
    entry.hotSpot = QPoint(hotSpot.x, hotSpot.y);
}

}  // namespace platform
