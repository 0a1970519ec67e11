// The stop signals of a program close its main window.
#include "platform/ui/StopSignalClose.h"

#include "platform/ui/Wnd.h"

#include <utility>

namespace platform {

StopSignalClose::StopSignalClose(Announce announce)
    : m_announce(std::move(announce)), m_watch([this](int signal) { OnStopSignal(signal); })
{
}

void StopSignalClose::OnStopSignal(int signal) const
{
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->GetSafeHwnd() == nullptr) {
        StopSignalWatch::EndByDefault(signal);
        return;
    }
    if (m_announce)
        m_announce(signal);
    main->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace platform
