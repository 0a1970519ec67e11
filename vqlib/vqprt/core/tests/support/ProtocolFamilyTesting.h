// What the tests of the device protocol families (Harrier, Wren) share around their recording
// protocol objects: the log of the test process, the callback events such an object records,
// the owner window that hands libdevlink's deliveries to it, and the loopback fixture that
// connects it to the simulated module.
//
// Threads: the protocol and the owner window live on a kvtest::LoopThread; the test thread reads
// the events (under the recorder's lock) and waits with bounds. The log is the process's own.
#pragma once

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

// A message-only window on `loop`, registered with libdevlink for every telegram of the module
// at `registration` (Devlink::kAllAddresses: of every module), that hands each telegram to the
// protocol's PutReceivedModuleData and gives the slot back.
template <class Protocol>
class COwnerWindow {
public:
    using Bytes = std::vector<BYTE>;

    COwnerWindow(kvtest::LoopThread& loop, Protocol& protocol, int registration)
        : m_protocol(protocol),
          m_registration(registration),
          m_window(loop, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
              if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
                  return std::nullopt;
              if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam)) {
                  const int result =
                      m_protocol.PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length()));
                  std::lock_guard lock(m_mutex);
                  m_delivered.emplace_back(Bytes(telegram->Data(), telegram->Data() + telegram->Length()), result);
              }
              FreeBuffer(Devlink::SlotIndexOf(wParam));
              return 0;
          })
    {
        EXPECT_NE(Handle(), nullptr);
        Notify(Handle(),
               Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
                   Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector,
               m_registration);
    }
    ~COwnerWindow() { Notify(Handle(), 0, m_registration); }
    COwnerWindow(const COwnerWindow&) = delete;
    COwnerWindow& operator=(const COwnerWindow&) = delete;

    HWND Handle() const { return m_window.Handle(); }
    // The telegrams delivered so far and what PutReceivedModuleData returned for each.
    std::vector<std::pair<Bytes, int>> Delivered() const
    {
        std::lock_guard lock(m_mutex);
        return m_delivered;
    }

private:
    Protocol& m_protocol;
    int m_registration;
    mutable std::mutex m_mutex;
    std::vector<std::pair<Bytes, int>> m_delivered;
    kvtest::HandlerWindow m_window;  // last: goes first, before what its handler uses
};

// The loopback fixture of a family: the simulated modules behind loopback TCP, libdevlink
// connected to them with the PC at `pc`, and the recording protocol object (made on the loop
// thread, its telegrams sent with SendRawData) attached to its owner window. Requests run on the
// loop thread (Call); the test thread waits for the callbacks with bounds (Await).
template <class Protocol, class Device>
class FamilyLoopback : public ::testing::Test {
protected:
    using Bytes = std::vector<BYTE>;

    // Starts `modules`, finds the device at `module`, connects, and attaches the protocol to
    // `module` with its owner window registered for `registration`.
    void Connect(BYTE pc, std::vector<simmodule::ModuleConfig> modules, BYTE module, int registration)
    {
        SetTransmitAddress(pc);
        sim = std::make_unique<simmodule::CSimModule>(std::move(modules));
        ASSERT_TRUE(sim->ListenTcp(0));
        device = dynamic_cast<Device*>(sim->Device(module));
        ASSERT_NE(device, nullptr);
        loop.Run([this] {
            protocol = std::make_unique<Protocol>();
            protocol->forward = [](const BYTE* data, UINT length) { SendRawData(data, static_cast<int>(length)); };
        });
        owner = std::make_unique<COwnerWindow<Protocol>>(loop, *protocol, registration);
        loop.Run([this, module] { protocol->AttachToModule(owner->Handle(), module); });
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kvtest::kBoundMs));
    }

    // Closes the connection and drops the protocol on its thread, then the modules; the PC's
    // address is 100 again.
    void TearDown() override
    {
        owner.reset();
        loop.Run([this] {
            CloseConnection();
            protocol.reset();
        });
        loop.Settle();
        sim.reset();
        SetTransmitAddress(100);
    }

    // Runs a request on the protocol's thread; its result.
    int Call(const std::function<int(Protocol&)>& request)
    {
        int result = 0;
        loop.Run([&] { result = request(*protocol); });
        return result;
    }

    // The callback's events once `count` of them arrived.
    auto Await(const std::string& callback, size_t count = 1)
    {
        EXPECT_TRUE(protocol->WaitForEvents(callback, count)) << callback;
        return protocol->EventsOf(callback);
    }

    kvtest::LoopThread loop;
    std::unique_ptr<simmodule::CSimModule> sim;
    Device* device = nullptr;
    std::unique_ptr<Protocol> protocol;
    std::unique_ptr<COwnerWindow<Protocol>> owner;
};

}  // namespace prototest
