/*
 * Produces group telegrams from tables that repeat without end. Next writes the counter, then
 * takes each group either from the four band tables or from the envelope table, as SetMode chose.
 * The positions in the tables and the counter carry over from one telegram to the next, and a
 * change of mode resets neither.
 */
#include "SimGroupStream.h"

namespace simmodule {

namespace {

constexpr size_t kGroupHeaderBytes = 5;  // command, sender, receiver, counter (2)

}  // namespace

CSimGroupStream::CSimGroupStream()
    // Four bands that differ: a quiet low band, a middle-low band with bursts, two steady ones.
    : m_bands{Bytes{40, 42, 44, 42}, Bytes{60, 200, 60, 60, 210, 60}, Bytes{120, 122}, Bytes{30}},
      m_envelope{{100, 80, 140, 0x20}, {110, 80, 140, 0x20}, {150, 80, 140, 0x20}, {90, 80, 140, 0x20}}
{
}

void CSimGroupStream::SetBandLevels(size_t band, const Bytes& levels)
{
    // An empty table is ignored, since Next indexes it and takes a remainder by its size.
    if (band < m_bands.size() && !levels.empty()) {
        m_bands[band] = levels;
        m_bandNext[band] = 0;
    }
}

void CSimGroupStream::SetEnvelopeSamples(const std::vector<EnvelopeSample>& samples)
{
    if (!samples.empty()) {
        m_envelope = samples;
        m_envelopeNext = 0;
    }
}

Bytes CSimGroupStream::Next(BYTE module, size_t groups)
{
    Bytes telegram{kCommand, module, 0, static_cast<BYTE>(m_counter & 0xFF), static_cast<BYTE>(m_counter >> 8)};
    telegram.reserve(kGroupHeaderBytes + 4 * groups);
    for (size_t g = 0; g < groups; ++g) {
        if (m_bandForm) {
            for (size_t band = 0; band < m_bands.size(); ++band) {
                telegram.push_back(m_bands[band][m_bandNext[band]]);
                // Each band wraps at its own length, so tables of 4, 6, 2 and 1 levels run side by
                // side.
                m_bandNext[band] = (m_bandNext[band] + 1) % m_bands[band].size();
            }
        } else {
            const EnvelopeSample& s = m_envelope[m_envelopeNext];
            m_envelopeNext = (m_envelopeNext + 1) % m_envelope.size();
            telegram.insert(telegram.end(), {s.value, s.lower, s.upper, s.flags});
        }
    }
    // Counts groups, not bytes: 3 groups from 59998 leave 1.
    m_counter = static_cast<unsigned>((m_counter + groups) % kCounterModulus);
    return telegram;
}

}  // namespace simmodule
