// Font files added to the process: AddFontResource over Qt's application fonts, each file read
// once per process.
#include "platform/ui/GdiObjects.h"

#include "platform/core/LastError.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <map>
#include <mutex>

namespace {

struct AddedFonts {
    std::mutex mutex;
    std::map<QString, int> familiesByFile;  // canonical path -> number of families it added
};

AddedFonts& Added()
{
    static AddedFonts added;
    return added;
}

}  // namespace

int AddFontResource(LPCSTR fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The font database belongs to the GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return 0;
    }
    const QString path = QFileInfo(QString::fromUtf8(fileName)).canonicalFilePath();
    if (path.isEmpty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    AddedFonts& added = Added();
    const std::lock_guard<std::mutex> lock(added.mutex);
    const auto known = added.familiesByFile.find(path);
    if (known != added.familiesByFile.end())
        return known->second;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    const int families = static_cast<int>(QFontDatabase::applicationFontFamilies(id).size());
    added.familiesByFile.emplace(path, families);
    return families;
}
