// DeviceLoopback<Protocol, SimDevice>: the loopback fixture of every device family's protocol
// tests (FamilyLoopback builds on it for Harrier and Wren): the simulated module(s) behind
// loopback TCP, libdevlink
// connected to it with the PC at the family's address, and the recording protocol object, made
// and attached on the loop thread, with the owner window that hands it libdevlink's deliveries
// and carries its window timers. Every telegram offered to the protocol is kept with what
// PutReceivedModuleData returned; the ones it did not take (but the keep-alives) are the
// unconsumed ones.
//
//   class OspreyLoopback : public prototest::DeviceLoopback<CTestOsprey, simmodule::CSimOsprey> {
//       void Connect() { Start({kPc, kModule, simmodule::kOspreyTypeCode}, [](CTestOsprey& p, HWND w) {
//           p.AttachToAEModule(w, kModule); }); }
//   };
//
// Threads: the protocol and the window live on a kvtest::LoopThread; the test thread reads the
// offered telegrams (under their lock) and waits with bounds.
#pragma once

#include "SimModule.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace prototest {

template <class Protocol, class SimDevice>
class DeviceLoopback : public ::testing::Test {
protected:
    using Bytes = std::vector<BYTE>;
    using Offer = std::pair<Bytes, int>;  // a telegram and what PutReceivedModuleData returned

    // Where the module sits and what the owner window is registered for.
    struct Link {
        BYTE pc = 100;
        BYTE module = 0;
        BYTE typeCode = 0;
        DWORD notifyKinds = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
                            Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector;
        int registration = Devlink::kAllAddresses;
        bool offerKeepAlives = true;                     // false: the keep-alives are not offered to the protocol
        std::vector<simmodule::ModuleConfig> modules{};  // empty: the one module {module, typeCode}
    };

    // Starts the module (`prepare` runs on it first, when given), the window, the protocol made
    // on the loop thread and attached by `attach` to the window, and the TCP channel.
    void Start(const Link& link, const std::function<void(Protocol&, HWND)>& attach,
               const std::function<void(SimDevice&)>& prepare = nullptr)
    {
        m_link = link;
        SetTransmitAddress(link.pc);
        sim = std::make_unique<simmodule::CSimModule>(
            link.modules.empty() ? std::vector<simmodule::ModuleConfig>{{link.module, link.typeCode}} : link.modules);
        module = dynamic_cast<SimDevice*>(sim->Device(link.module));
        ASSERT_NE(module, nullptr);
        if (prepare)
            prepare(*module);
        ASSERT_TRUE(sim->ListenTcp(0));
        window =
            std::make_unique<kvtest::HandlerWindow>(loop, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
                return OnMessage(message, wParam, lParam);
            });
        const HWND hwnd = window->Handle();
        loop.Run([&] {
            protocol = std::make_unique<Protocol>();
            attach(*protocol, hwnd);
            Notify(hwnd, link.notifyKinds, link.registration);
        });
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kvtest::kBoundMs));
    }

    // Closes the connection and drops the protocol on its thread, then the window and the
    // module; the PC's address is 100 again.
    void TearDown() override
    {
        loop.Run([this] {
            if (window)
                Notify(window->Handle(), 0, Devlink::kAllAddresses);
            CloseConnection();
            protocol.reset();
        });
        window.reset();
        loop.Settle();
        sim.reset();
        SetTransmitAddress(100);
    }

    // Runs `fn` with the protocol on its loop thread and returns what it returns.
    template <class Fn>
    auto Run(Fn fn)
    {
        using Result = decltype(fn(*protocol));
        if constexpr (std::is_void_v<Result>) {
            loop.Run([&] { fn(*protocol); });
        } else {
            Result result{};
            loop.Run([&] { result = fn(*protocol); });
            return result;
        }
    }

    // The telegrams the module got that `match`, in order.
    std::vector<Bytes> ReceivedWhere(const std::function<bool(const Bytes&)>& match) const
    {
        std::vector<Bytes> telegrams;
        for (const Bytes& telegram : sim->Received())
            if (match(telegram))
                telegrams.push_back(telegram);
        return telegrams;
    }

    // Every telegram offered to the protocol so far.
    std::vector<Offer> Offered() const { return m_offered.Events(); }
    // Telegrams the protocol did not take (but the module's keep-alives).
    std::vector<Bytes> Unconsumed() const
    {
        std::vector<Bytes> unconsumed;
        for (const Offer& offer : Offered())
            if (IsUnconsumed(offer))
                unconsumed.push_back(offer.first);
        return unconsumed;
    }
    bool WaitForUnconsumed(size_t count) const
    {
        return m_offered.WaitUntil(
            [count](const std::vector<Offer>& offers) {
                size_t seen = 0;
                for (const Offer& offer : offers)
                    seen += IsUnconsumed(offer) ? 1 : 0;
                return seen >= count;
            },
            kvtest::kBoundMs);
    }

    // Hands a telegram to the protocol; a family whose protocol wants its lock held overrides it.
    virtual int Deliver(Protocol& target, const BYTE* data, UINT length)
    {
        return target.PutReceivedModuleData(data, length);
    }

    kvtest::LoopThread loop;
    std::unique_ptr<simmodule::CSimModule> sim;
    SimDevice* module = nullptr;                    // owned by sim
    std::unique_ptr<Protocol> protocol;             // lives on the loop thread
    std::unique_ptr<kvtest::HandlerWindow> window;  // the owner window, on the loop thread

private:
    static bool IsUnconsumed(const Offer& offer)
    {
        return offer.second == 0 && !offer.first.empty() && offer.first[0] != ModuleTelegram::kKeepAlive;
    }

    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_TIMER) {
            Base::CTimer::NotifyWndTimer(wParam);
            return 0;
        }
        if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
            return std::nullopt;
        const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam);
        if (telegram && protocol && (m_link.offerKeepAlives || telegram->Command() != ModuleTelegram::kKeepAlive)) {
            const int taken = Deliver(*protocol, telegram->Data(), static_cast<UINT>(telegram->Length()));
            m_offered.Add(Offer(Bytes(telegram->Data(), telegram->Data() + telegram->Length()), taken));
        }
        FreeBuffer(Devlink::SlotIndexOf(wParam));
        return 0;
    }

    Link m_link;
    kvtest::Recorder<Offer> m_offered;
};

}  // namespace prototest
