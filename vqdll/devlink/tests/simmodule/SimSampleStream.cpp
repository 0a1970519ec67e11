/*
 * Builds sample telegrams with a running counter per channel. Next makes up the values from the
 * channel's level or ramp and leaves the rest to With, which sets the header, uses up a pending
 * skip, moves the counter on and cuts a telegram short when asked.
 */
#include "SimSampleStream.h"

namespace simmodule {

namespace {

constexpr size_t kHeaderBytes = 5;  // command, sender, receiver, counter (2)

}  // namespace

Bytes CSimSampleStream::Next(BYTE module, size_t channel, size_t samples)
{
    // Must match what With works out, so that a ramp begins at the telegram's own counter.
    const unsigned first = (m_counter[channel] + m_skip[channel]) % kCounterModulus;
    Bytes values;
    for (size_t i = 0; i < samples; ++i) {
        const int level = m_level[channel];
        values.push_back(static_cast<BYTE>(level == kRamp ? first + i : static_cast<unsigned>(level)));
    }
    return With(module, channel, values);
}

std::vector<Bytes> CSimSampleStream::NextOfEach(BYTE module, size_t samples)
{
    std::vector<Bytes> telegrams;
    for (size_t channel = 0; channel < kChannels; ++channel)
        telegrams.push_back(Next(module, channel, samples));
    return telegrams;
}

Bytes CSimSampleStream::With(BYTE module, size_t channel, const Bytes& samples)
{
    const unsigned first = (m_counter[channel] + m_skip[channel]) % kCounterModulus;
    m_skip[channel] = 0;
    // A telegram at 59998 with 4 samples leaves 2 for the next one.
    m_counter[channel] = static_cast<unsigned>((first + samples.size()) % kCounterModulus);
    Bytes telegram(kHeaderBytes + samples.size());
    telegram[0] = static_cast<BYTE>(kFirstCommand + channel);
    telegram[1] = module;
    telegram[2] = 0;  // to every receiver
    telegram[3] = static_cast<BYTE>(first & 0xFF);
    telegram[4] = static_cast<BYTE>(first >> 8);
    for (size_t i = 0; i < samples.size(); ++i)
        telegram[kHeaderBytes + i] = samples[i];
    if (m_shortTelegrams > 0) {
        --m_shortTelegrams;
        // Cut after the counter has moved on by all samples, so the next telegram continues as if
        // this one were whole.
        telegram.resize(3 + m_shortBytes);
    }
    return telegram;
}

void CSimSampleStream::SetLevel(size_t channel, int level)
{
    if (channel < kChannels)
        m_level[channel] = level;
}

void CSimSampleStream::SendShort(int telegrams, size_t dataBytes)
{
    m_shortTelegrams = telegrams;
    m_shortBytes = dataBytes < 2 ? dataBytes : 1;
}

}  // namespace simmodule
