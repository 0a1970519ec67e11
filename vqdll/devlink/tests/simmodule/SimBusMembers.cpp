#include "SimBusMembers.h"

namespace simmodule {

namespace {

using namespace std::chrono_literals;

constexpr BYTE kKeepAlive = 4;

const BusMemberRow kRows[] = {
    {kKeepAliveOnlyTypeCode, true, 0, 0ms},
    {kMasterTypeCode, false, kKeepAlive, 1000ms},
    {kProxyTypeCode, true, 0, 0ms},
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
    : m_module(module), m_row(row), m_send(std::move(send))
{
    if (m_row.periodicCommand != 0)
        m_thread = std::thread([this] { Run(); });
}

CSimBusMember::~CSimBusMember()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<Bytes> CSimBusMember::Answer(const Bytes& request)
{
    if (m_row.answersKeepAlive && request.size() >= 3 && request[0] == kKeepAlive)
        return Bytes{kKeepAlive, m_module.address, request[1]};
    return std::nullopt;
}

void CSimBusMember::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_wake.wait_for(lock, m_row.period, [this] { return m_stop; })) {
        lock.unlock();
        m_send(Bytes{m_row.periodicCommand, m_module.address, 0});
        lock.lock();
    }
}

std::unique_ptr<CSimDevice> MakeSimBusMember(const ModuleConfig& module, CSimDevice::Sender send)
{
    const BusMemberRow* row = FindBusMemberRow(module.typeCode);
    return row != nullptr ? std::make_unique<CSimBusMember>(module, *row, std::move(send)) : nullptr;
}

}  // namespace simmodule
