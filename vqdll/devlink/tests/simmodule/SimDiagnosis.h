// CSimDiagnosisSource: a module's diagnosis output on the simulated bus, for the diagnosis
// pages: debug texts (command 27: the text bytes after the two addresses, a leading 0 asks the
// page to clear its text first) and diagnosis samples (command 31: a 16-bit sample counter,
// low byte first, counting samples modulo 60000, then 2 or 4 bytes per sample, one per
// channel), to receiver 0. The counter of a telegram is the number of its first sample; the
// next telegram continues it unless a skip or a new counter (backwards too) is set. A paced
// stream sends sample telegrams at a chosen interval from a thread of its own.
//
// Threads: the calls may come from any thread (one mutex guards the counter); the stream's
// thread is stopped by StopStream and the destructor. Owned by the test; the module must outlive
// it.
#pragma once

#include "SimModule.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace simmodule {

class CSimDiagnosisSource {
public:
    static constexpr BYTE kTextCommand = 27;
    static constexpr BYTE kSampleCommand = 31;
    static constexpr unsigned kCounterModulus = 60000;

    // `bytesPerSample`: 4 (four channels) or 2 (two channels).
    CSimDiagnosisSource(CSimModule& sim, BYTE module, size_t bytesPerSample);
    ~CSimDiagnosisSource();
    CSimDiagnosisSource(const CSimDiagnosisSource&) = delete;
    CSimDiagnosisSource& operator=(const CSimDiagnosisSource&) = delete;

    // A debug-text telegram with exactly these data bytes after the addresses.
    Bytes TextTelegram(const Bytes& data) const;
    // The text, after a 0 byte when `clearFirst`.
    bool SendText(const std::string& text, bool clearFirst = false);
    bool SendTextBytes(const Bytes& data);

    // A sample telegram carrying `values` (any count: a short last group is sent as it is) at
    // the current counter; the counter then moves on by the complete groups.
    Bytes NextSampleTelegram(const Bytes& values);
    bool SendSamples(const Bytes& values);
    // The counter of the next sample telegram.
    unsigned Counter() const;
    void SetCounter(unsigned counter);
    // The next telegram starts `count` samples later (a gap).
    void Skip(unsigned count);

    // Sends a telegram of `samplesPerTelegram` samples every `interval`, values from `value`
    // (sample number, channel) until StopStream. Returns the telegrams sent.
    void StartStream(std::chrono::microseconds interval, size_t samplesPerTelegram,
                     std::function<BYTE(unsigned sample, size_t channel)> value);
    size_t StopStream();

private:
    void Stream(std::chrono::microseconds interval, size_t samplesPerTelegram,
                const std::function<BYTE(unsigned, size_t)>& value);

    CSimModule& m_sim;
    const BYTE m_module;
    const size_t m_bytesPerSample;
    mutable std::mutex m_mutex;  // guards everything below
    std::condition_variable m_cv;
    unsigned m_counter = 0;
    bool m_stop = false;
    size_t m_streamed = 0;
    std::thread m_thread;
};

}  // namespace simmodule
