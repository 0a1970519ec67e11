// The clipboard over QClipboard: a registered format is the MIME type
// "application/x-kv-format;name=<percent-encoded name>". While open, the formats set since the
// last EmptyClipboard are gathered and the whole set is published on every SetClipboardData.
#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

// Holds the registered names and the state of the open session, reached through State(). A format
// number is a position in m_names plus 0xC000, so names are only appended: removing one would
// renumber those after it.
class ClipboardState {
public:
    UINT Register(const std::string& name)
    {
        const QString key = QString::fromUtf8(name.c_str()).toCaseFolded();
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i].toCaseFolded() == key)
                return kFirstRegistered + static_cast<UINT>(i);
        // With 16384 names stored, the next number would be 0xC000 + 0x4000 = 0x10000, past the
        // last one, so 0 reports that the range is full.
        if (kFirstRegistered + m_names.size() > kLastRegistered)
            return 0;
        m_names.push_back(QString::fromUtf8(name.c_str()));
        return kFirstRegistered + static_cast<UINT>(m_names.size() - 1);
    }

    // The MIME type of CF_TEXT or a registered format; empty for any other number.
    QString MimeOf(UINT format) const
    {
        if (format == CF_TEXT)
            return QStringLiteral("text/plain");
        // The lower bound is tested first because the subtraction is unsigned and would wrap for
        // numbers below 0xC000. If the first registered name is "My Data", format 0xC000 gives
        // application/x-kv-format;name=My%20Data.
        if (format < kFirstRegistered || format - kFirstRegistered >= m_names.size())
            return {};
        const QByteArray encoded = m_names[format - kFirstRegistered].toUtf8().toPercentEncoding();
        return QStringLiteral("application/x-kv-format;name=") + QString::fromLatin1(encoded);
    }

    bool open = false;
    HWND opener = nullptr;
    // Keyed by MIME type, so setting a format again replaces its bytes. CloseClipboard leaves the
    // set in place; EmptyClipboard clears it.
    std::map<QString, QByteArray> pending;  // formats set since the last EmptyClipboard
    std::vector<HGLOBAL> handedOut;         // blocks the clipboard owns until CloseClipboard

    void FreeHandedOut()
    {
        for (HGLOBAL block : handedOut)
            GlobalFree(block);
        handedOut.clear();
    }

private:
    std::vector<QString> m_names;
};

ClipboardState& State()
{
    static ClipboardState* state = new ClipboardState;  // lives to the end of the process
    return *state;
}

// Null until a Qt application object exists, so callers test the result.
QClipboard* System()
{
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

bool RequireOpen()
{
    if (State().open)
        return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

// Copies the bytes while the block is locked, so the result does not depend on the block
// afterwards. A failed lock is reported through ok, because an empty result can also come from a
// block without bytes.
QByteArray BytesOf(HGLOBAL block, bool* ok)
{
    const SIZE_T size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    *ok = bytes != nullptr;
    if (!*ok)
        return {};
    QByteArray copy(bytes, static_cast<qsizetype>(size));
    GlobalUnlock(block);
    return copy;
}

}  // namespace

UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT format = State().Register(name);
    if (format == 0)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return format;
}

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& state = State();
    // The window that already holds the clipboard may open it again. Opens are not counted: one
    // CloseClipboard ends the session.
    if (state.open && state.opener != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    state.open = true;
    state.opener = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!RequireOpen())
        return FALSE;
    ClipboardState& state = State();
    state.FreeHandedOut();
    state.open = false;
    state.opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!RequireOpen())
        return FALSE;
    ClipboardState& state = State();
    // Blocks returned or taken over earlier in this session are freed here already, not at the
    // close.
    state.FreeHandedOut();
    state.pending.clear();
    if (QClipboard* clipboard = System())
        clipboard->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!RequireOpen())
        return nullptr;
    ClipboardState& state = State();
    const QString mime = state.MimeOf(format);
    if (mime.isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool ok = false;
    const QByteArray bytes = BytesOf(data, &ok);
    QClipboard* clipboard = System();
    // Both failures return before pending and handedOut change, so the published content stays as
    // it was and the caller still owns the block.
    if (!ok || clipboard == nullptr) {
        SetLastError(ok ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    state.pending[mime] = bytes;
    // setMimeData replaces the whole clipboard content, so each pending format goes into the new
    // object; publishing just the latest would drop the others.
    auto published = std::make_unique<QMimeData>();
    for (const auto& [type, content] : state.pending)
        published->setData(type, content);
    clipboard->setMimeData(published.release());  // the clipboard takes the object over
    state.handedOut.push_back(data);              // ours now; freed with the next close
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (!RequireOpen())
        return nullptr;
    ClipboardState& state = State();
    const QString mime = state.MimeOf(format);
    QClipboard* clipboard = System();
    const QMimeData* content = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (mime.isEmpty() || content == nullptr || !content->hasFormat(mime)) {
        SetLastError(ERROR_NOT_FOUND);
        return nullptr;
    }
    const QByteArray bytes = content->data(mime);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
    if (block == nullptr)
        return nullptr;
    // With no bytes there is nothing to copy, and the block is returned without being locked or
    // written.
    if (!bytes.isEmpty()) {
        std::memcpy(GlobalLock(block), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        GlobalUnlock(block);
    }
    // Recorded so that the next close or empty frees the block.
    state.handedOut.push_back(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    const QString mime = State().MimeOf(format);
    QClipboard* clipboard = System();
    const QMimeData* content = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return !mime.isEmpty() && content != nullptr && content->hasFormat(mime) ? TRUE : FALSE;
}
