/*
 * Runs a request and answer sequence from two constant tables, with the current step as its only
 * changing state. An answer enters through Advance, which looks for a matching link, while a timer
 * tick enters through RepeatRequest, which looks the step up among the repeats. Both send through
 * the one stored function. The static helpers add rows to a caller's tables and so must run before
 * the cycle is constructed.
 */
#include "vqdlm/pageframe/RequestCycle.h"

#include <utility>

namespace PageFrame {

CRequestCycle::CRequestCycle(int first, int complete, std::vector<Link> links, std::vector<Repeat> repeats,
                             SendFunction send)
    : CRequestCycle(first, complete, std::move(links), std::move(repeats),
                    [send = std::move(send)](int command, int subCode, int) {
                        // The wrapper itself is never empty, so the test in Send cannot notice an
                        // empty function; it has to be tested here.
                        if (send)
                            send(command, subCode);
                    })
{
}

CRequestCycle::CRequestCycle(int first, int complete, std::vector<Link> links, std::vector<Repeat> repeats,
                             ArgumentSendFunction send)
    : m_step(first), m_complete(complete), m_links(std::move(links)), m_repeats(std::move(repeats)),
      m_send(std::move(send))
{
}

void CRequestCycle::AppendConfigurationChain(std::vector<Link>& links, int command, int identification, int last)
{
    const struct {
        int step, record, next;
    } chain[] = {{6, 2, 7},
                 {7, 3, 8},
                 {8, 0, 5},
                 {5, 5, 10},
                 {10, 6, 11},
                 {11, 7, 12},
                 {12, 4, 9},
                 {9, 9, identification},
                 {identification, 8, last}};
    for (const auto& link : chain)
        links.push_back({link.step, command, kAny, command, link.record, link.next});
}

void CRequestCycle::AppendConfigurationRepeats(std::vector<Repeat>& repeats, int command)
{
    // Each step asks again for the record it is waiting for: the link leaving step 12 requests
    // record 4 and moves to 9, and 9 - 5 = 4. Step 5 and the identification step get no row here.
    for (int step = 6; step <= 12; ++step)
        repeats.push_back({step, command, step - 5, step});
}

void CRequestCycle::Send(int command, int subCode, int argument) const
{
    if (command != kNone && m_send)  // kPageRequest goes to the page's function too
        m_send(command, subCode, argument);
}

bool CRequestCycle::Advance(int command, int subCode, int length)
{
    // Bit 7 is dropped before comparing, so an answer with 0x85 matches a link for sub-code 5.
    const int sub = subCode & 0x7F;
    // The first match wins, so a link for one sub-code must stand before a kAny link of the same
    // step.
    for (const Link& link : m_links) {
        if (link.step != m_step || (link.command != kAny && link.command != command) ||
            (link.subCode != kAny && link.subCode != sub) || length < link.minimumLength)
            continue;
        m_step = link.next;
        Send(link.sendCommand, link.sendSubCode, link.sendArgument);
        return true;
    }
    return false;
}

bool CRequestCycle::RepeatRequest()
{
    if (IsComplete())
        return false;
    for (const Repeat& repeat : m_repeats) {
        if (repeat.step == m_step) {
            m_step = repeat.next;
            Send(repeat.sendCommand, repeat.sendSubCode, repeat.sendArgument);
            break;
        }
    }
    // A step without a repeat row sends nothing but still answers true, so the timer keeps
    // running.
    return true;
}

void CRequestCycle::SendCurrent() const
{
    for (const Repeat& repeat : m_repeats) {
        if (repeat.step == m_step) {
            Send(repeat.sendCommand, repeat.sendSubCode, repeat.sendArgument);
            return;
        }
    }
}

}  // namespace PageFrame
