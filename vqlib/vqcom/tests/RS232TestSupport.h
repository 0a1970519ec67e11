// Test fixtures of the serial port: a port that records every notification, a fake transport
// that drives what a pseudo-terminal cannot (modem lines, breaks, line errors, failed writes,
// a port that hangs up) and its opener. The auto-connect timer is pumped with kvtest::PumpUntil
// (platform/testing/MessageLoop.h).
// The recording port is read by the test thread and written by the port's threads (through a
// kvtest::Recorder); the fake transport is shared by the test and the port's threads (one lock).
#pragma once

#include "platform/core/Messages.h"
#include "platform/core/SerialPort.h"
#include "platform/core/Timers.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqlib/vqcom/RS232.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <poll.h>

namespace kvtest {

// Watchdog of every wait of the serial port tests.
inline constexpr std::chrono::seconds kSerialBound{5};

// What the port's threads reported, summed up: every byte received in order, the length of each
// OnSerialData, and the reasons of the other reports in order.
struct PortRecord {
    std::string data;
    std::vector<size_t> chunks;
    std::vector<RS232::CRS232Enums::EStatusReason> statuses;
    std::vector<RS232::CRS232Enums::EErrorReason> errors;
    std::vector<RS232::CRS232Enums::EConnectReason> autoConnects;
    int blocksTaken = 0;
};

// One report of the port's threads.
struct PortEvent {
    enum Kind { Data, Status, Error, AutoConnect, BlockTaken } kind;
    std::string data;  // Data: the bytes of one OnSerialData
    int reason = 0;    // Status, Error, AutoConnect: the reason
};

inline PortRecord Summarize(const std::vector<PortEvent>& events)
{
    using Enums = RS232::CRS232Enums;
    PortRecord record;
    for (const PortEvent& e : events) {
        switch (e.kind) {
        case PortEvent::Data:
            record.data += e.data;
            record.chunks.push_back(e.data.size());
            break;
        case PortEvent::Status:
            record.statuses.push_back(static_cast<Enums::EStatusReason>(e.reason));
            break;
        case PortEvent::Error:
            record.errors.push_back(static_cast<Enums::EErrorReason>(e.reason));
            break;
        case PortEvent::AutoConnect:
            record.autoConnects.push_back(static_cast<Enums::EConnectReason>(e.reason));
            break;
        case PortEvent::BlockTaken:
            ++record.blocksTaken;
            break;
        }
    }
    return record;
}

// A serial port that records what its threads report.
class CRecordingPort : public RS232::CRS232 {
public:
    ~CRecordingPort() override { Disconnect(); }  // the hooks below must not outlive this part

    // What was reported so far.
    PortRecord Record() const { return Summarize(m_Events.Events()); }
    // Forgets what was reported (between the cases of a table).
    void ClearRecord() { m_Events.Clear(); }
    // Waits until `done` holds for what was reported (it is checked after every report).
    bool WaitFor(const std::function<bool(const PortRecord&)>& done,
                 std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        return m_Events.WaitUntil([&](const std::vector<PortEvent>& events) { return done(Summarize(events)); }, bound);
    }

protected:
    void OnSerialData(const Base::CByteBlock& data) override
    {
        m_Events.Add({PortEvent::Data, std::string(reinterpret_cast<const char*>(data.m_pData), data.m_nLength), 0});
    }
    void OnSerialStatus(EStatusReason reason) override { m_Events.Add({PortEvent::Status, {}, reason}); }
    void OnWriterDataTaken() override { m_Events.Add({PortEvent::BlockTaken, {}, 0}); }
    void OnAutoConnect(EConnectReason reason) override { m_Events.Add({PortEvent::AutoConnect, {}, reason}); }
    void OnSerialErrorNotification(EErrorReason reason) override { m_Events.Add({PortEvent::Error, {}, reason}); }

private:
    kvtest::Recorder<PortEvent> m_Events;
};

// A transport whose line, error and hang-up states the test sets.
class CFakeTransport final : public platform::CSerialTransport {
public:
    explicit CFakeTransport(DWORD lines) : m_Lines(lines) {}

    // --- test side -----------------------------------------------------------------------------
    void Receive(const std::string& bytes)
    {
        Change([&] { m_Rx.insert(m_Rx.end(), bytes.begin(), bytes.end()); });
    }
    // New MS_* line states; the changed lines become EV_* events.
    void SetLines(DWORD lines)
    {
        Change([&] {
            const DWORD changed = lines ^ m_Lines;
            m_Lines = lines;
            m_Events |= ((changed & MS_CTS_ON) ? EV_CTS : 0u) | ((changed & MS_DSR_ON) ? EV_DSR : 0u) |
                        ((changed & MS_RLSD_ON) ? EV_RLSD : 0u);
        });
    }
    void InjectErrors(DWORD errors)
    {
        Change([&] {
            m_Errors |= errors;
            m_Events |= EV_ERR | ((errors & CE_BREAK) ? EV_BREAK : 0u);
        });
    }
    void Hangup()
    {
        Change([&] { m_HungUp = true; });
    }
    void FailNextWrite()
    {
        Change([&] { m_FailNextWrite = true; });
    }
    std::string Written()
    {
        std::lock_guard lock(m_Mutex);
        return m_Written;
    }
    bool WaitWritten(size_t count, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_Mutex);
        return m_WrittenChanged.wait_for(lock, bound, [&] { return m_Written.size() >= count; });
    }
    bool Dtr()
    {
        std::lock_guard lock(m_Mutex);
        return m_Dtr;
    }
    bool Rts()
    {
        std::lock_guard lock(m_Mutex);
        return m_Rts;
    }

    // --- transport side ------------------------------------------------------------------------
    platform::SerialResult Wait(DWORD interest, platform::CSerialWakeup& wakeup, DWORD msTimeout,
                                DWORD& events) override
    {
        // One change signal per side, so the reader and the writer never clear each other's.
        platform::CSerialWakeup& changed = (interest & platform::kSerialWritable) ? m_WriteSide : m_ReadSide;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
        for (;;) {
            changed.Clear();
            events = Ready(interest);
            if (wakeup.WaitSignalled(0))
                events |= platform::kSerialWoken;
            if (events != 0)
                return {};
            DWORD left = INFINITE;
            if (msTimeout != INFINITE) {
                const auto now = std::chrono::steady_clock::now();
                if (now >= deadline)
                    return {};
                left =
                    static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
            }
            pollfd fds[2] = {{wakeup.Fd(), POLLIN, 0}, {changed.Fd(), POLLIN, 0}};
            ::poll(fds, 2, left == INFINITE ? -1 : static_cast<int>(left));
        }
    }
    platform::SerialResult Read(BYTE* buffer, DWORD size, DWORD& got) override
    {
        std::lock_guard lock(m_Mutex);
        got = 0;
        if (m_HungUp && m_Rx.empty())
            return {platform::SerialError::Hangup, EIO};
        while (got < size && !m_Rx.empty()) {
            buffer[got++] = static_cast<BYTE>(m_Rx.front());
            m_Rx.pop_front();
        }
        return {};
    }
    platform::SerialResult Write(const BYTE* data, DWORD size, DWORD& written) override
    {
        {
            std::lock_guard lock(m_Mutex);
            written = 0;
            if (m_HungUp)
                return {platform::SerialError::Hangup, EIO};
            if (std::exchange(m_FailNextWrite, false))
                return {platform::SerialError::IoError, EIO};
            m_Written.append(reinterpret_cast<const char*>(data), size);
            written = size;
        }
        m_WrittenChanged.notify_all();
        return {};
    }
    DWORD BytesWaiting() override
    {
        std::lock_guard lock(m_Mutex);
        return static_cast<DWORD>(m_Rx.size());
    }
    platform::SerialResult GetModemLines(DWORD& lines) override
    {
        std::lock_guard lock(m_Mutex);
        lines = m_Lines;
        return {};
    }
    platform::SerialResult SetModemControl(bool dtrOn, bool rtsOn) override
    {
        std::lock_guard lock(m_Mutex);
        m_Dtr = dtrOn;
        m_Rts = rtsOn;
        return {};
    }
    DWORD TakeLineEvents() override
    {
        std::lock_guard lock(m_Mutex);
        return std::exchange(m_Events, 0u);
    }
    DWORD TakeLineErrors() override
    {
        std::lock_guard lock(m_Mutex);
        return std::exchange(m_Errors, 0u);
    }
    void DiscardOutput() override {}

private:
    DWORD Ready(DWORD interest)
    {
        std::lock_guard lock(m_Mutex);
        DWORD events = 0;
        if ((interest & platform::kSerialReadable) && !m_Rx.empty())
            events |= platform::kSerialReadable;
        if (interest & platform::kSerialWritable)
            events |= platform::kSerialWritable;
        if ((interest & (platform::kSerialLineEvent | platform::kSerialModemEvent)) && m_Events != 0)
            events |= platform::kSerialLineEvent;
        if (m_HungUp)
            events |= platform::kSerialHangup;
        return events;
    }
    template <class F>
    void Change(F&& change)
    {
        {
            std::lock_guard lock(m_Mutex);
            change();
        }
        m_ReadSide.Signal();
        m_WriteSide.Signal();
    }

    std::mutex m_Mutex;
    std::condition_variable m_WrittenChanged;
    std::deque<char> m_Rx;
    std::string m_Written;
    DWORD m_Lines;
    DWORD m_Events = 0;
    DWORD m_Errors = 0;
    bool m_HungUp = false;
    bool m_FailNextWrite = false;
    bool m_Dtr = false;
    bool m_Rts = false;
    platform::CSerialWakeup m_ReadSide;
    platform::CSerialWakeup m_WriteSide;
};

// Opens fake transports for any COM number; keeps a pointer to the last one (valid while the
// port holds it) and the settings it was opened with.
class CFakeOpener final : public platform::CSerialPortOpener {
public:
    platform::SerialResult Open(unsigned, const platform::CSerialSettings& settings,
                                std::unique_ptr<platform::CSerialTransport>& transport) override
    {
        if (m_Gate.valid())
            m_Gate.wait();  // a device that takes its time to open
        auto fake = std::make_unique<CFakeTransport>(m_InitialLines);
        std::lock_guard lock(m_Mutex);
        m_Settings = settings;
        m_Last = fake.get();
        ++m_Opens;
        transport = std::move(fake);
        return {};
    }
    platform::SerialResult Probe(unsigned) override { return {}; }

    CFakeTransport* Last()
    {
        std::lock_guard lock(m_Mutex);
        return m_Last;
    }
    platform::CSerialSettings Settings()
    {
        std::lock_guard lock(m_Mutex);
        return m_Settings;
    }
    int Opens()
    {
        std::lock_guard lock(m_Mutex);
        return m_Opens;
    }

    DWORD m_InitialLines = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
    std::shared_future<void> m_Gate;  // when valid, Open waits for it

private:
    std::mutex m_Mutex;
    CFakeTransport* m_Last = nullptr;
    platform::CSerialSettings m_Settings;
    int m_Opens = 0;
};

}  // namespace kvtest
