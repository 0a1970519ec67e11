/*
 * Connects a benchmark to the simulated program and counts a batch's answers across two threads:
 * the loop thread takes each delivery and counts it, and the last one releases the waiting
 * benchmark.
 */
#include "SimBenchLink.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

namespace simmodule {

CSimBenchLink::CSimBenchLink(const std::vector<std::string>& arguments, BYTE module, DWORD notifications,
                             kvtest::Handler handler)
    : m_module(module), m_sim(arguments), m_window(m_loop, std::move(handler))
{
    // Port 0 leaves m_ready false, and no link is attempted.
    if (m_sim.Port() == 0)
        return;
    Notify(m_window.Handle(), notifications, m_module);
    m_ready =
        OpenTCPIPConnection("127.0.0.1", m_sim.Port()) == 1 && kvtest::WaitUntil([] { return IsConnected() == 1; });
}

CSimBenchLink::~CSimBenchLink()
{
    Notify(m_window.Handle(), 0, m_module);
    m_loop.Run([] { CloseConnection(); });
}

std::optional<LRESULT> TakeDelivery(UINT message, WPARAM wParam, LPARAM lParam,
                                    const std::function<void(WPARAM wParam, LPARAM lParam)>& take)
{
    if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
        return std::nullopt;
    take(wParam, lParam);
    // The slot is given back as soon as `take` returns, so `take` must copy whatever it needs
    // later.
    FreeBuffer(Devlink::SlotIndexOf(wParam));
    return 0;
}

void CBenchBatch::Begin(int requests, int inFlight)
{
    m_done = std::make_unique<kvtest::Signal>();
    m_answersDue.store(requests);
    m_sendsLeft.store(requests - inFlight);
}

bool CBenchBatch::OnAnswer()
{
    if (m_answersDue.fetch_sub(1) == 1)
        m_done->Raise();
    // With 10 requests and 4 in flight, the first 6 answers return true and the last 4 false.
    return m_sendsLeft.fetch_sub(1) > 0;
}

bool CBenchBatch::Wait()
{
    return m_done->WaitFor(kvtest::kBoundMs);
}

}  // namespace simmodule
