#include "platform/core/KeepAwake.h"

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// How long one call may wait for the login manager's answer.
constexpr uint64_t kInhibitTimeoutUsec = 2'000'000;

// Owns an sd-bus object of one kind until the end of the scope.
struct BusCloser {
    sd_bus* bus = nullptr;
    ~BusCloser() { sd_bus_flush_close_unref(bus); }
};
struct MessageCloser {
    sd_bus_message* message = nullptr;
    ~MessageCloser() { sd_bus_message_unref(message); }
};
struct ErrorCloser {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~ErrorCloser() { sd_bus_error_free(&error); }
};

// The lock's descriptor (a copy of the one in the answer, which goes with the message), or -1.
int CallInhibit(const KeepAwakeRequest& request)
{
    BusCloser bus;
    if (sd_bus_open_system(&bus.bus) < 0)
        return -1;
    MessageCloser call;
    if (sd_bus_message_new_method_call(bus.bus, &call.message, "org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "Inhibit") < 0)
        return -1;
    if (sd_bus_message_append(call.message, "ssss", request.what.c_str(), request.who.c_str(), request.why.c_str(),
                              request.mode.c_str()) < 0)
        return -1;
    ErrorCloser error;
    MessageCloser reply;
    if (sd_bus_call(bus.bus, call.message, kInhibitTimeoutUsec, &error.error, &reply.message) < 0)
        return -1;
    int fd = -1;
    if (sd_bus_message_read(reply.message, "h", &fd) < 0 || fd < 0)
        return -1;
    return fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

KeepAwakeRequest MakeKeepAwakeRequest(const char* who, const char* why)
{
    return {"idle:sleep", who != nullptr ? who : "", why != nullptr ? why : "", "block"};
}

CKeepAwakeLock::~CKeepAwakeLock()
{
    Release();
}

bool CKeepAwakeLock::Hold(const KeepAwakeRequest& request)
{
    if (m_fd >= 0)
        return true;
    if (m_failed)
        return false;
    m_fd = CallInhibit(request);
    m_failed = m_fd < 0;
    return m_fd >= 0;
}

void CKeepAwakeLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace platform
