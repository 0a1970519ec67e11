// The groups of a list view as records (see internal/ListGroupSet.h).
#include "platform/ui/internal/ListGroupSet.h"

#include <algorithm>
#include <cstring>

namespace platform::ui::detail {

namespace {

// Keeps the group records of a list and turns LVGROUP structures into them and back. Insert and
// Set share Apply, which touches only the fields whose mask bit is set. Get copies texts out
// through ListGroupCopyText, which cuts them to the caller's buffer. Ids are kept unique by Insert
// and Set, so Find's first match is the only one.
void ListGroupCopyText(const std::string& text, LPSTR out, int capacity)
{
    if (!out || capacity <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

// The result points into m_groups, so do not hold it across Insert or Remove.
const ListGroupSet::Group* ListGroupSet::Find(int id) const
{
    const auto found = std::find_if(m_groups.begin(), m_groups.end(), [id](const Group& g) { return g.id == id; });
    return found == m_groups.end() ? nullptr : &*found;
}

void ListGroupSet::Apply(Group& group, const LVGROUP& info) const
{
    if (info.mask & LVGF_HEADER)
        group.header = info.pszHeader ? info.pszHeader : "";
    if (info.mask & LVGF_FOOTER)
        group.footer = info.pszFooter ? info.pszFooter : "";
    if (info.mask & LVGF_TASK)
        group.task = info.pszTask ? info.pszTask : "";
    // Only bits in stateMask change: state 0x8 with stateMask 0x1 and new state 0x1 gives 0x9.
    if (info.mask & LVGF_STATE)
        group.state = (group.state & ~info.stateMask) | (info.state & info.stateMask);
    if (info.mask & LVGF_ALIGN)
        group.align = info.uAlign;
}

int ListGroupSet::Insert(int index, const LVGROUP& info)
{
    // Refusing I_GROUPIDNONE here means Find never matches an item that has no group.
    if (!(info.mask & LVGF_GROUPID) || info.iGroupId == I_GROUPIDNONE || Find(info.iGroupId))
        return -1;
    Group group;
    group.id = info.iGroupId;
    Apply(group, info);
    const size_t at =
        (index < 0 || static_cast<size_t>(index) > m_groups.size()) ? m_groups.size() : static_cast<size_t>(index);
    m_groups.insert(m_groups.begin() + static_cast<std::ptrdiff_t>(at), std::move(group));
    return static_cast<int>(at);
}

int ListGroupSet::Set(int id, const LVGROUP& info)
{
    auto* group = const_cast<Group*>(Find(id));
    if (!group)
        return -1;
    // A new id is checked before anything is written, so a refused call leaves the record as it
    // was.
    if ((info.mask & LVGF_GROUPID) && info.iGroupId != id) {
        if (info.iGroupId == I_GROUPIDNONE || Find(info.iGroupId))
            return -1;
        group->id = info.iGroupId;
    }
    Apply(*group, info);
    return group->id;
}

int ListGroupSet::Get(int id, LVGROUP& info) const
{
    const Group* group = Find(id);
    if (!group)
        return -1;
    if (info.mask & LVGF_HEADER)
        ListGroupCopyText(group->header, info.pszHeader, info.cchHeader);
    if (info.mask & LVGF_FOOTER)
        ListGroupCopyText(group->footer, info.pszFooter, info.cchFooter);
    if (info.mask & LVGF_TASK)
        ListGroupCopyText(group->task, info.pszTask, static_cast<int>(info.cchTask));
    // stateMask is input here: the caller learns only about the bits it asked for.
    if (info.mask & LVGF_STATE)
        info.state = group->state & info.stateMask;
    if (info.mask & LVGF_ALIGN)
        info.uAlign = group->align;
    if (info.mask & LVGF_GROUPID)
        info.iGroupId = group->id;
    return group->id;
}

int ListGroupSet::Remove(int id)
{
    const auto found = std::find_if(m_groups.begin(), m_groups.end(), [id](const Group& g) { return g.id == id; });
    if (found == m_groups.end())
        return -1;
    // The index is taken before the erase, which invalidates the iterator.
    const int index = static_cast<int>(found - m_groups.begin());
    m_groups.erase(found);
    return index;
}

}  // namespace platform::ui::detail
