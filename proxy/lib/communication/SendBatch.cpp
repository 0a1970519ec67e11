#include "proxy/lib/communication/SendBatch.h"

#include <algorithm>
#include <vector>

namespace {

thread_local std::vector<CSendBatch::CMember*> t_members;

}  // namespace

[[gnu::hot]] CSendBatch::CSendBatch()
{
    ++t_depth;
}

[[gnu::hot]] CSendBatch::~CSendBatch()
{
    if (--t_depth > 0)
        return;
    // A member may withdraw another while it writes (a failed peer is closed): take them one
    // at a time from the front.
    while (!t_members.empty()) {
        CMember* member = t_members.front();
        t_members.erase(t_members.begin());
        member->m_bEnlisted = false;
        member->OnBatchClosed();
    }
}

[[gnu::hot]] void CSendBatch::Add(CMember* member)
{
    member->m_bEnlisted = true;
    t_members.push_back(member);
}

void CSendBatch::Withdraw(CMember* member)
{
    if (!member->m_bEnlisted)
        return;
    member->m_bEnlisted = false;
    t_members.erase(std::remove(t_members.begin(), t_members.end(), member), t_members.end());
}
