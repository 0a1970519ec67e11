// The shown-texts record: see internal/ShownTexts.h.
#include "platform/ui/internal/ShownTexts.h"

#include "platform/ui/internal/Mnemonics.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

namespace platform::ui::detail {

namespace {

// The environment variable that names the output file. Recording is off while it is unset or
// empty.
constexpr const char* kShownTextsSetting = "KV_SHOWN_TEXTS_FILE";

// The file of the record and the texts written to it so far.
struct ShownTextsRecord {
    // Guards both members below and is also held during the file write.
    std::mutex lock;
    std::string path;
    std::unordered_set<std::string> written;
};

// One record for the whole process, built on first use; C++ makes that initialisation thread-safe.
ShownTextsRecord& ShownRecord()
{
    static ShownTextsRecord record;
    return record;
}

// One line of the file: the text with its backslashes, line breaks, returns and tabs escaped.
std::string ShownTextLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size() + 1);
    // Going byte by byte is sound for UTF-8, since the bytes of a multi-byte character never equal
    // these ASCII codes. Escaping the backslash too keeps a real line break distinct from a typed
    // backslash and n.
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            line += c;
            break;
        }
    }
    line += '\n';
    return line;
}

// `itemRect` must be in viewport coordinates, as visualItemRect returns it. A partly visible item
// counts as shown.
bool ShownInViewport(const QAbstractItemView& view, const QRect& itemRect)
{
    return itemRect.isValid() && itemRect.intersects(view.viewport()->rect());
}

void RecordTreeTexts(const QTreeWidget& tree)
{
    if (!tree.isHeaderHidden()) {
        if (const QTreeWidgetItem* header = tree.headerItem()) {
            for (int c = 0; c < tree.columnCount(); ++c)
                RecordShownText(header->text(c));
        }
    }
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree), QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        // The iterator also visits children of collapsed items, so an item counts only if each of
        // its ancestors is expanded.
        bool open = true;
        for (const QTreeWidgetItem* parent = item->parent(); parent && open; parent = parent->parent())
            open = parent->isExpanded();
        if (!open || !ShownInViewport(tree, tree.visualItemRect(item)))
            continue;
        // Visibility was decided for the item as a whole, so the texts of all its columns are
        // recorded.
        for (int c = 0; c < tree.columnCount(); ++c)
            RecordShownText(item->text(c));
    }
}

void RecordTableTexts(const QTableWidget& table)
{
    if (table.horizontalHeader()->isVisible()) {
        for (int c = 0; c < table.columnCount(); ++c) {
            // Null for a column that was given no header item; such a column adds nothing.
            if (const QTableWidgetItem* header = table.horizontalHeaderItem(c); header && !table.isColumnHidden(c))
                RecordShownText(header->text());
        }
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.isRowHidden(r))
            continue;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            // A cell without an item is null. The cheap tests come first, so the rectangle is
            // computed just for cells that could be seen.
            if (item && !table.isColumnHidden(c) && ShownInViewport(table, table.visualItemRect(item)))
                RecordShownText(item->text());
        }
    }
}

void RecordListTexts(const QListWidget& list)
{
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        if (!item->isHidden() && ShownInViewport(list, list.visualItemRect(item)))
            RecordShownText(item->text());
    }
}

}  // namespace

void RecordShownText(const QString& text)
{
    // Read on each call, so a changed setting takes effect with the next text.
    const char* path = std::getenv(kShownTextsSetting);
    if (path == nullptr || *path == '\0' || text.trimmed().isEmpty())
        return;
    const std::string utf8 = text.toStdString();
    ShownTextsRecord& record = ShownRecord();
    std::lock_guard<std::mutex> guard(record.lock);
    // A new path starts with an empty set, so texts already written to the former file are written
    // again to this one.
    if (record.path != path) {
        record.path = path;
        record.written.clear();
    }
    // insert reports false for a text already in the set, which keeps repeated calls for the same
    // control from adding lines.
    if (!record.written.insert(utf8).second)
        return;
    // Appended and closed at once: the reader is another process, and a text is written once.
    if (std::FILE* file = std::fopen(path, "ae")) {
        const std::string line = ShownTextLine(utf8);
        // The finished line goes out in one call under the lock, so lines from different threads
        // of this process do not mix.
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

void RecordControlTexts(QWidget* widget)
{
    // RecordShownText checks the setting too; testing it here saves walking through all items of a
    // tree or table when recording is off.
    const char* path = std::getenv(kShownTextsSetting);
    if (widget == nullptr || path == nullptr || *path == '\0')
        return;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        RecordShownText(WithoutPrefix(button->text()));
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        RecordShownText(label->text());
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        RecordShownText(WithoutPrefix(box->title()));
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        if (edit->echoMode() == QLineEdit::Normal)  // a password is never written down
            RecordShownText(edit->text());
    } else if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        // Each line becomes a text of its own, so an edit that changes one line adds just that
        // line. Blank lines are dropped by RecordShownText.
        for (const QString& line : text->toPlainText().split(QLatin1Char('\n')))
            RecordShownText(line);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        RecordShownText(combo->currentText());
    } else if (const auto* tree = qobject_cast<const QTreeWidget*>(widget)) {
        RecordTreeTexts(*tree);
    } else if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
        RecordTableTexts(*table);
    } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
        // Trees, tables and lists record what is in view now; items scrolled into view later need
        // another call.
        RecordListTexts(*list);
    }
    // A tab control's captions are painted by the tab bar inside its frame.
    for (const QTabBar* tabs : widget->findChildren<QTabBar*>()) {
        // The search covers descendants at any depth and runs whatever kind of widget was handled
        // above, so tab bars that are not visible are left out here.
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            RecordShownText(WithoutPrefix(tabs->tabText(i)));
    }
}

}  // namespace platform::ui::detail
