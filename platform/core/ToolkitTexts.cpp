// The toolkit's texts: Qt's catalogue of a locale installed into the application object.
#include "platform/core/ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QTranslator>

#include <memory>
#include <mutex>

namespace {

// The catalogues are named qtbase_<locale>.qm.
constexpr char kCatalogueName[] = "qtbase";
constexpr char kCataloguePrefix[] = "_";

struct InstalledTexts {
    std::mutex lock;
    QPointer<QTranslator> translator;  // a child of the application object: gone with it
    std::string locale;                // of `translator`; empty without one
    std::string folder;                // where `translator` was found
};

InstalledTexts& Installed()
{
    static InstalledTexts* installed = new InstalledTexts();  // lives until the process ends
    return *installed;
}

bool IsEnglish(const std::string& locale)
{
    return locale.empty() || QLocale(QString::fromStdString(locale)).language() == QLocale::English;
}

// Takes the catalogue in use out (the widgets are told of the change); none afterwards.
void RemoveInstalled(InstalledTexts& installed)
{
    std::lock_guard<std::mutex> lock(installed.lock);
    delete installed.translator.data();  // its destructor takes it out of the application
    installed.translator.clear();
    installed.locale.clear();
    installed.folder.clear();
}

}  // namespace

namespace platform {

ToolkitTextsResult SelectToolkitTexts(const std::string& locale, const std::string& folder)
{
    ToolkitTextsResult result;
    result.folder = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() : folder;
    QCoreApplication* const application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        return result;

    InstalledTexts& installed = Installed();
    {
        std::lock_guard<std::mutex> lock(installed.lock);
        if (installed.translator.isNull())
            installed.locale.clear();  // the application object it belonged to has ended
        if (!installed.locale.empty() && installed.locale == locale && installed.folder == result.folder) {
            result.state = ToolkitTextsResult::State::kLoaded;
            result.file = installed.translator->filePath().toStdString();
            return result;
        }
    }
    if (IsEnglish(locale)) {
        RemoveInstalled(installed);
        result.state = ToolkitTextsResult::State::kBuiltIn;
        return result;
    }

    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QString::fromStdString(locale)), kCatalogueName, kCataloguePrefix,
                          QString::fromStdString(result.folder))) {
        RemoveInstalled(installed);
        result.state = ToolkitTextsResult::State::kMissing;
        return result;
    }
    result.file = translator->filePath().toStdString();
    // The new catalogue first, then the old one out: the widgets never show the English texts
    // in between.
    QTranslator* const previous = [&] {
        std::lock_guard<std::mutex> lock(installed.lock);
        return installed.translator.data();
    }();
    translator->setParent(application);
    QCoreApplication::installTranslator(translator.get());
    {
        std::lock_guard<std::mutex> lock(installed.lock);
        installed.translator = translator.release();
        installed.locale = locale;
        installed.folder = result.folder;
    }
    delete previous;
    result.state = ToolkitTextsResult::State::kLoaded;
    return result;
}

std::string ToolkitTextsLocale()
{
    InstalledTexts& installed = Installed();
    std::lock_guard<std::mutex> lock(installed.lock);
    return installed.translator.isNull() ? std::string() : installed.locale;
}

}  // namespace platform
