// The simulated bus of the module tests: the simulated modules on loopback TCP, the channel of
// the device communication library open to them, and a thread that sends a keep-alive answer
// every period from a keeper address (the TCP channel takes a link without a command-4 telegram
// for 5 s as lost) and from every address marked alive. A fixture derives from it beside
// ::testing::Test; the answers run on their own thread, everything else on the test's thread.
#pragma once

#include "TarvosTestSupport.h"

#include "SimModule.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tarvostest {

// The PC address of the tests: the one that configures the data rates of the modules on its own.
inline constexpr BYTE kPc = 100;

class SimBus {
protected:
    ~SimBus() { StopAnswers(); }

    // Puts `modules` on the bus, opens the channel to it as PC `pc` and starts the answers of
    // `keeper` and of the `alive` addresses every `period`. Fails the test fatally when the link
    // does not come up.
    void OpenSimBus(std::vector<simmodule::ModuleConfig> modules, BYTE pc, BYTE keeper,
                    std::chrono::milliseconds period, std::set<BYTE> alive = {})
    {
        using namespace std::chrono_literals;
        answered = std::move(alive);
        sim = std::make_unique<simmodule::CSimModule>(modules);
        ASSERT_TRUE(sim->ListenTcp(0));
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(PumpUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, 10s));
        answers = std::thread([this, pc, keeper, period] {
            std::unique_lock lock(answersLock);
            while (!answersCv.wait_for(lock, period, [this] { return answersStop; })) {
                sim->SendTelegram(simmodule::Bytes{4, keeper, pc, 0});
                for (BYTE address : answered)
                    sim->SendTelegram(simmodule::Bytes{4, address, pc, 0});
            }
        });
    }
    // Whether the device at `address` answers keep-alives from now on.
    void SetAlive(BYTE address, bool on)
    {
        std::lock_guard lock(answersLock);
        if (on)
            answered.insert(address);
        else
            answered.erase(address);
    }
    // Stops the answers (the first step of a tear-down).
    void StopAnswers()
    {
        {
            std::lock_guard lock(answersLock);
            answersStop = true;
        }
        answersCv.notify_all();
        if (answers.joinable())
            answers.join();
    }
    // Stops the answers, closes the channel and removes the simulated modules.
    void CloseSimBus()
    {
        StopAnswers();
        CloseConnection();
        sim.reset();
    }

    std::unique_ptr<simmodule::CSimModule> sim;

private:
    std::set<BYTE> answered;
    std::thread answers;
    std::mutex answersLock;
    std::condition_variable answersCv;
    bool answersStop = false;
};

}  // namespace tarvostest
