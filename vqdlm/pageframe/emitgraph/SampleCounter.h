// CSampleCounter: the running counter of a module's sample telegrams (delivered bytes 6 and 7,
// counting modulo 60000). Each telegram's counter less the previous one should equal the samples
// the previous telegram brought; the difference is the samples lost (or doubled) between them,
// which the graph skips so that its time axis stays true.
// A plain value; the thread of its page.
#pragma once

#include "vqdll/devlink/telegram/DeliveredTelegram.h"

#include <cstdlib>

namespace PageFrame {

class CSampleCounter {
public:
    static constexpr int kModulo = 60000;

    // Takes the telegram's counter and the samples it brought: the samples to skip before them,
    // 0 for the first telegram after Forget.
    int Take(const Devlink::CDeliveredTelegram& telegram, int samples)
    {
        const int counter = telegram.Byte(6) | (telegram.Byte(7) << 8);
        int gap = 0;
        if (m_lastCounter != -1) {
            const int expected = counter >= m_lastCounter ? counter - m_lastCounter : counter - m_lastCounter + kModulo;
            gap = std::abs(expected - m_lastSamples);
        }
        m_lastCounter = counter;
        m_lastSamples = samples;
        return gap;
    }
    void Forget()
    {
        m_lastCounter = -1;
        m_lastSamples = -1;
    }

private:
    int m_lastCounter = -1;
    int m_lastSamples = -1;
};

}  // namespace PageFrame
