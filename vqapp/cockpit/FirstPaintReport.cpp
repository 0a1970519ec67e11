#include "vqapp/cockpit/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdlib>

#include <unistd.h>

namespace cockpit {

namespace {

// Watches every event of the application until a top-level window gets its first paint event,
// reports it and removes itself.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QObject* application) : QObject(application) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            // The window paints its children after itself and then puts the picture on the
            // screen: the report waits for the loop's next turn, when all that is done.
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    static constexpr char kLine[] = "first paint\n";
                    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, kLine, sizeof kLine - 1);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

void ReportFirstPaintWhenAsked()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || std::getenv("KV_REPORT_FIRST_PAINT") == nullptr)
        return;
    application->installEventFilter(new FirstPaintWatch(application));
}

}  // namespace cockpit
