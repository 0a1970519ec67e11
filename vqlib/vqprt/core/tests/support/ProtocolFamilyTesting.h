// What the tests of the device protocol families share around their recording protocol objects:
// the log of the test process, the callback events such an object records, and the loopback
// fixture of the families that attach with AttachToModule (on DeviceLoopback).
//
// Threads: the protocol and the owner window live on a kvtest::LoopThread; the test thread reads
// the events (under the recorder's lock) and waits with bounds. The log is the process's own.
#pragma once

#include "DeviceLoopback.h"
#include "SimModule.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace prototest {

// The log of the test process named `application`: every entry of the "Protocols" component at
// every level, as "LEVELSTRING|ID|MESSAGE" lines, from an installation root that lives as long
// as the process. The first call names the log and starts the capture.
inline platform::DebugOutputCapture& ProtocolLog(const char* application)
{
    struct LogSetup {
        kvtest::TempDir root;
        std::unique_ptr<kvtest::ScopedEnv> rootEnv;
        std::unique_ptr<kvtest::ScopedEnv> detectEnv;
        platform::DebugOutputCapture capture;

        explicit LogSetup(const char* name)
        {
            std::filesystem::create_directories(root / "ctrl");
            std::filesystem::create_directories(root / "log");
            kvtest::WriteFile(root / "ctrl/cockpit", "");
            rootEnv = std::make_unique<kvtest::ScopedEnv>("KORVEL_ROOT_DIR", root.Path().c_str());
            detectEnv = std::make_unique<kvtest::ScopedEnv>("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
            CVQXMLConfig settings;
            const std::string file = root / (std::string("log/xdb_") + name + ".xdb");
            if (settings.OpenFile(file.c_str())) {
                settings.SetString("config", "Level", "4294967295");
                settings.SetString("config", "OutputDevice", "1");  // the debugger output only
                settings.SetString("config", "Format", "LEVELSTRING|ID|MESSAGE");
                settings.SetString("Protocols", "_Level", "4294967295");
                settings.SetString("Protocols", "_StopOnAssert", "0");
                settings.Save();
            }
            if (Base::g_pLogProtocols != nullptr)
                Base::g_pLogProtocols->SetApplicationName(name, 1);
        }
    };
    static LogSetup setup(application);
    return setup.capture;
}

// The callbacks a recording protocol object got (Event has a `callback` name).
template <class Event>
class CCallbackEvents {
public:
    std::vector<Event> Events() const { return m_events.Events(); }

    std::vector<Event> EventsOf(const std::string& callback) const
    {
        std::vector<Event> events;
        for (Event& event : Events()) {
            if (event.callback == callback)
                events.push_back(std::move(event));
        }
        return events;
    }

    // Waits until at least `count` events of `callback` were recorded.
    bool WaitForEvents(const std::string& callback, size_t count, std::chrono::milliseconds bound) const
    {
        return m_events.WaitUntil(
            [&](const std::vector<Event>& events) {
                size_t seen = 0;
                for (const Event& event : events)
                    seen += event.callback == callback ? 1 : 0;
                return seen >= count;
            },
            bound);
    }

    // Records the event of a callback; `during`, the test's hook, runs first, so that whoever
    // waits for the event also sees what the hook did.
    void Record(Event event, const std::function<void(const Event&)>& during)
    {
        if (during)
            during(event);
        m_events.Add(std::move(event));
    }

private:
    kvtest::Recorder<Event> m_events;
};

// The loopback fixture of a family whose recording protocol object sends through its `forward`
// and attaches with AttachToModule(window, address) (Harrier, Wren): DeviceLoopback with the
// simulated device at `module` as `device`. Requests run on the loop thread (Call); the test
// thread waits for the callbacks with bounds (Await).
template <class Protocol, class Device>
class FamilyLoopback : public DeviceLoopback<Protocol, Device> {
protected:
    using Bytes = std::vector<BYTE>;

    // Starts `modules`, finds the device at `module`, connects, and attaches the protocol to
    // `module` with its owner window registered for `registration`.
    void Connect(BYTE pc, std::vector<simmodule::ModuleConfig> modules, BYTE module, int registration)
    {
        typename DeviceLoopback<Protocol, Device>::Link link;
        link.pc = pc;
        link.module = module;
        link.registration = registration;
        link.modules = std::move(modules);
        DeviceLoopback<Protocol, Device>::Start(link, [module](Protocol& protocol, HWND window) {
            protocol.forward = [](const BYTE* data, UINT length) { SendRawData(data, static_cast<int>(length)); };
            protocol.AttachToModule(window, module);
        });
    }

    // Runs a request on the protocol's thread; its result.
    int Call(const std::function<int(Protocol&)>& request)
    {
        int result = 0;
        this->loop.Run([&] { result = request(*this->protocol); });
        return result;
    }

    // The callback's events once `count` of them arrived.
    auto Await(const std::string& callback, size_t count = 1)
    {
        EXPECT_TRUE(this->protocol->WaitForEvents(callback, count)) << callback;
        return this->protocol->EventsOf(callback);
    }

    Device*& device = this->module;  // owned by sim
};

}  // namespace prototest
