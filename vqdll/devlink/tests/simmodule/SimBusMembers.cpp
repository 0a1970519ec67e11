/*
 * Looks a type code up in a fixed table and plays the member its row describes. Answer replies to
 * keep-alives at once, while a worker sends the periodic telegram; the two share only constant
 * data.
 */
#include "SimBusMembers.h"
#include "SimCommands.h"

namespace simmodule {

namespace {

const BusMemberRow kRows[] = {
    {kKeepAliveOnlyTypeCode, true, 0, std::chrono::milliseconds(0)},
    {kMasterTypeCode, false, kKeepAliveCommand, std::chrono::milliseconds(1000)},
    {kProxyTypeCode, true, 0, std::chrono::milliseconds(0)},
    // Another PC: answers the keep-alives of the PC under test and announces itself.
    {kTwinPcTypeCode, true, kKeepAliveCommand, std::chrono::milliseconds(1000)},
};

}  // namespace

const BusMemberRow* FindBusMemberRow(BYTE typeCode)
{
    for (const BusMemberRow& row : kRows) {
        if (row.typeCode == typeCode)
            return &row;
    }
    return nullptr;
}

CSimBusMember::CSimBusMember(const ModuleConfig& module, const BusMemberRow& row, Sender send)
    : m_module(module), m_row(row), m_next(SimClock::now() + row.period), m_worker(m_lock, std::move(send))
{
    // Such a row has period 0: a started worker would find its telegram due at every look.
    if (m_row.periodicCommand == 0)
        return;
    m_worker.Start([this](SimClock::time_point now, std::vector<Bytes>& due) {
        if (m_next <= now) {
            due.push_back(Bytes{m_row.periodicCommand, m_module.address, 0});
            // Counted from now, not from the missed time: due at 1000 ms but woken at 1300, the
            // next one is due at 2300, with no burst to catch up.
            m_next = now + m_row.period;
        }
        return m_next;
    });
}

std::optional<Bytes> CSimBusMember::Answer(const Bytes& request)
{
    if (m_row.answersKeepAlive && request.size() >= 3 && request[0] == kKeepAliveCommand)
        return Bytes{kKeepAliveCommand, m_module.address, request[1]};
    return std::nullopt;
}

std::unique_ptr<CSimDevice> MakeSimBusMember(const ModuleConfig& module, CSimDevice::Sender send)
{
    const BusMemberRow* row = FindBusMemberRow(module.typeCode);
    return row != nullptr ? std::make_unique<CSimBusMember>(module, *row, std::move(send)) : nullptr;
}

}  // namespace simmodule
