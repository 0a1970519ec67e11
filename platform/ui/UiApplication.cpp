#include "platform/ui/UiApplication.h"

#include "platform/core/Messages.h"

#include <QApplication>

namespace platform {

struct UiApplication::Impl {
    Impl(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

UiApplication::UiApplication(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv))
{
    AttachCurrentThreadToQtLoop();
}

UiApplication::~UiApplication()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform
