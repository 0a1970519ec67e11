// CTreeNCItem<Item>: an NC item of a configuration tree (the NC's target unbalance or rotation
// direction) together with the reference on the process's OPC connection that keeps the item's
// group alive. Create makes the item on the connection's 100 ms group (mode 0) while the
// connection is connected or tries a lost server again (the item is added to the server when it
// answers, and its values follow from then on) and the active OPC connection names an item path
// for the link column; otherwise the tree works with its stored values.
//
// ShowNCQuality gives the tree item that shows an NC value the look of the value's quality.
//
// Thread: the user-interface thread of the tree (the item's callbacks arrive there). Ownership:
// a member of the tree; it owns the item and gives its connection reference back after the item.
#pragma once

#include "platform/opc/OpcInterfaces.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqgui/PropTree.h"

#include <memory>

namespace Trimguide {

template <class Item>
class CTreeNCItem {
public:
    static constexpr DWORD kUpdateRate = 100;  // ms

    CTreeNCItem() = default;
    ~CTreeNCItem() { Reset(); }
    CTreeNCItem(const CTreeNCItem&) = delete;
    CTreeNCItem& operator=(const CTreeNCItem&) = delete;

    // linkColumn: the column of the OPC connection table; owner: the name the lookup holds its
    // reference on the table under; name: the item's name; callback: not owned.
    template <class Callback>
    void Create(const char* linkColumn, const char* owner, const char* name, Callback* callback)
    {
        Reset();
        COPCConnection* connection = &COPCConnection::CreateInstance();
        connection->AddRef(owner);
        if (connection->IsConnectedOrReconnecting() && IsLinked(linkColumn, owner)) {
            m_pConnection = connection;
            m_Owner = owner;
            m_pItem =
                std::make_unique<Item>(&connection->CreateGroup(kUpdateRate, COPCGroup::OPCAsync), name, callback);
        } else {
            connection->Release(owner);
        }
    }

    // Deletes the item (it leaves its group) and gives the connection reference back.
    void Reset()
    {
        m_pItem.reset();
        if (m_pConnection != nullptr)
            m_pConnection->Release(m_Owner);
        m_pConnection = nullptr;
    }

    Item* Get() const { return m_pItem.get(); }

private:
    static bool IsLinked(const char* linkColumn, const char* owner)
    {
        COpcDatabase& table = COpcDatabase::GetInstance();
        table.AddRef(owner);
        const bool linked = !table.GetOpcLinkItem(linkColumn).IsEmpty();
        table.Release(owner);
        return linked;
    }

    COPCConnection* m_pConnection = nullptr;  // a reference held while the item exists
    const char* m_Owner = "";                 // the name the reference is held under
    std::unique_ptr<Item> m_pItem;
};

// The tree item shows an NC value of that quality: stale (grey) while the quality is not good —
// the OPC client hands every item its last value as "bad, communication failure" when the NC is
// lost — and current again with a good value. The tree is repainted when the look changes.
inline void ShowNCQuality(PropTree::CPropTreeItem* item, WORD quality)
{
    if (item == nullptr)
        return;
    const BOOL stale = (quality & OPC_QUALITY_MASK) != OPC_QUALITY_GOOD ? TRUE : FALSE;
    if (item->IsStale() == stale)
        return;
    item->SetStale(stale);
    if (PropTree::CPropTree* tree = item->GetPropOwner())
        tree->InvalidateTree();
}

}  // namespace Trimguide
