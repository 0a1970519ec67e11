/*
 * Builds diagnosis text and sample telegrams and sends them through the simulated module. Sample
 * telegrams, sent singly or by the stream, come from NextSampleTelegram, which stamps the counter
 * and moves it on under one lock. The stream thread works out its values under that lock, releases
 * it and then sends by the same path. StopStream sets the flag, wakes the thread and joins it, so
 * its count is final.
 */
#include "SimDiagnosis.h"

namespace simmodule {

CSimDiagnosisSource::CSimDiagnosisSource(CSimModule& sim, BYTE module, size_t bytesPerSample)
    : m_sim(sim), m_module(module), m_bytesPerSample(bytesPerSample == 2 ? 2 : 4)
{
}

CSimDiagnosisSource::~CSimDiagnosisSource()
{
    StopStream();
}

Bytes CSimDiagnosisSource::TextTelegram(const Bytes& data) const
{
    Bytes telegram{kTextCommand, m_module, 0};
    telegram.insert(telegram.end(), data.begin(), data.end());
    return telegram;
}

bool CSimDiagnosisSource::SendText(const std::string& text, bool clearFirst)
{
    Bytes data;
    if (clearFirst)
        data.push_back(0);
    data.insert(data.end(), text.begin(), text.end());
    return SendTextBytes(data);
}

bool CSimDiagnosisSource::SendTextBytes(const Bytes& data)
{
    return m_sim.SendTelegram(TextTelegram(data));
}

Bytes CSimDiagnosisSource::NextSampleTelegram(const Bytes& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Bytes telegram{kSampleCommand, m_module, 0, static_cast<BYTE>(m_counter & 0xFF), static_cast<BYTE>(m_counter >> 8)};
    telegram.insert(telegram.end(), values.begin(), values.end());
    // Integer division leaves a short last group uncounted: with 4 bytes per sample, 10 values
    // move the counter by 2, and from 59999 that wraps to 1.
    m_counter = static_cast<unsigned>((m_counter + values.size() / m_bytesPerSample) % kCounterModulus);
    return telegram;
}

bool CSimDiagnosisSource::SendSamples(const Bytes& values)
{
    return m_sim.SendTelegram(NextSampleTelegram(values));
}

unsigned CSimDiagnosisSource::Counter() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counter;
}

void CSimDiagnosisSource::SetCounter(unsigned counter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counter = counter % kCounterModulus;
}

void CSimDiagnosisSource::Skip(unsigned count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counter = (m_counter + count) % kCounterModulus;
}

void CSimDiagnosisSource::StartStream(std::chrono::microseconds interval, size_t samplesPerTelegram,
                                      std::function<BYTE(unsigned, size_t)> value)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier stream is
    // joined first.
    StopStream();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
        m_streamed = 0;
    }
    m_thread = std::thread([this, interval, samplesPerTelegram, value = std::move(value)] {
        Stream(interval, samplesPerTelegram, value);
    });
}

size_t CSimDiagnosisSource::StopStream()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    // Joined without the lock, because the stream thread needs m_mutex to see m_stop and to finish
    // a send.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streamed;
}

void CSimDiagnosisSource::Stream(std::chrono::microseconds interval, size_t samplesPerTelegram,
                                 const std::function<BYTE(unsigned, size_t)>& value)
{
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        Bytes values;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // True means a stop; a timeout returns false and lets the telegram go. The first
            // deadline is already reached, so the first telegram leaves at once.
            if (m_cv.wait_until(lock, next, [this] { return m_stop; }))
                return;
            // The callback runs with m_mutex held, so it must not call Counter, Skip or other
            // locking methods of this object.
            for (size_t s = 0; s < samplesPerTelegram; ++s)
                for (size_t c = 0; c < m_bytesPerSample; ++c)
                    values.push_back(value(static_cast<unsigned>((m_counter + s) % kCounterModulus), c));
        }
        // A failed send is not counted, yet the sample counter has already moved on.
        if (SendSamples(values)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_streamed;
        }
        // Counted from the last deadline, not from now, so sending time does not slow the pace.
        next += interval;
    }
}

}  // namespace simmodule
