// Drop handles and the Qt side of file drops: local files dragged onto a window that accepts
// files are offered as a copy; dropped, they reach the window as WM_DROPFILES.
#include "platform/ui/DropFiles.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/ui/internal/WindowHost.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace {

// What an HDROP points at: the file names, the drop point in client coordinates, and whether that
// point lies in the client area.
struct DropRecord {
    std::vector<std::string> files;
    POINT point{0, 0};
    bool inClient = true;
};

// Live drop handles; a handle not in the set is refused.
std::set<DropRecord*>& LiveDrops()
{
    static std::set<DropRecord*> drops;
    return drops;
}

DropRecord* DropOf(HDROP drop)
{
    auto* record = reinterpret_cast<DropRecord*>(drop);
    // The handle is looked up by its address before anything is read through it, so null or an
    // already finished handle gives null here.
    return LiveDrops().count(record) != 0 ? record : nullptr;
}

std::vector<std::string> LocalFilesOf(const QMimeData* data)
{
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // Links that are not local files, such as web addresses in the same drag, are skipped; a
        // drag of nothing else gives an empty list.
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    }
    return files;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    if (!::IsWindow(hwnd))
        return;
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    const DWORD wanted = accept ? (exStyle | WS_EX_ACCEPTFILES) : (exStyle & ~WS_EX_ACCEPTFILES);
    // The style is written only when the bit really changes, so a repeated call sends no needless
    // style change to the window.
    if (wanted != exStyle)
        ::SetWindowLongPtr(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    const DropRecord* record = DropOf(drop);
    if (record == nullptr)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(record->files.size());
    if (index >= record->files.size())
        return 0;
    const std::string& file = record->files[index];
    if (buffer == nullptr)
        return static_cast<UINT>(file.size());
    if (size == 0)
        return 0;
    // One byte is kept for the terminator: "/tmp/a.txt" with a size of 5 copies the 4 bytes "/tmp"
    // and returns 4. The zero size returned above, so the subtraction cannot wrap.
    const size_t copied = std::min(file.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, file.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point)
{
    const DropRecord* record = DropOf(drop);
    if (record == nullptr || point == nullptr)
        return FALSE;
    *point = record->point;
    // The point is stored even when it lies outside the client area; FALSE alone does not mean
    // that it was left unset.
    return record->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop)
{
    DropRecord* record = DropOf(drop);
    if (record == nullptr)
        return;
    // Taken out of the set before the delete, so a second DragFinish with the same handle finds no
    // record and returns.
    LiveDrops().erase(record);
    delete record;
}

namespace platform {

HDROP MakeDropHandle(const std::vector<std::string>& files, POINT point, bool inClient)
{
    auto record = std::make_unique<DropRecord>();
    record->files = files;
    record->point = point;
    record->inClient = inClient;
    // The unique_ptr still owns the record during the insert, so it is freed should the insert
    // throw.
    LiveDrops().insert(record.get());
    return reinterpret_cast<HDROP>(record.release());
}

}  // namespace platform

namespace platform::ui::detail {

bool WindowHost::HandleFileDrop(QWidget* widget, QEvent* event)
{
    if (!(ExStyle() & WS_EX_ACCEPTFILES))
        return false;
    // The cast needs a drag enter, drag move or drop event, which all derive from QDropEvent; a
    // drag leave event does not.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<std::string> files = LocalFilesOf(drop->mimeData());
    if (files.empty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // While the drag only hovers, accepting it is enough; a handle is made just for the drop
    // itself, since the receiver has to release it.
    if (event->type() != QEvent::Drop)
        return true;
    // The event's position belongs to the widget it hit, perhaps a child, so it is mapped to the
    // window's widget first. A point mapped to (30, 50) with the client origin at (4, 24) gives
    // (26, 26).
    const QPoint client = widget->mapTo(m_widget, drop->position().toPoint()) - ClientOrigin();
    const QRect clientArea(QPoint(0, 0), ClientSize());
    const HDROP handle = platform::MakeDropHandle(files, POINT{client.x(), client.y()}, clientArea.contains(client));
    Busy busy(*this);
    ::SendMessage(m_hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
    return true;
}

}  // namespace platform::ui::detail
