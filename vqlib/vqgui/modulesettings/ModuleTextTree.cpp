/*
 * Keeps a branch of text rows in step with row tables that are passed in again and again. SetRows
 * creates the branch on its first call and matches rows to items by key, ValueOf reads the text
 * back from those items, and Drop forgets them so that the next SetRows builds a new branch.
 */
#include "vqlib/vqgui/modulesettings/ModuleTextTree.h"

#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"

namespace ModuleSettings {

void CModuleTextTree::SetRows(const std::vector<TextRow>& rows)
{
    if (m_root == nullptr) {
        m_root = m_tree.InsertItem(new PropTree::CPropTreeItemStatic());
        m_root->SetLabelText(GetText(m_rootKey));
        m_root->Expand(TRUE);
        if (m_helpTopic != nullptr)
            m_tree.SetDefaultHelpText(m_helpTopic);
    }
    // A known row missing from the new rows keeps its item and its last value; only Drop removes
    // rows.
    for (const TextRow& row : rows) {
        PropTree::CPropTreeItem* item = nullptr;
        for (const Row& known : m_rows) {
            if (known.key == row.key)
                item = known.item;
        }
        if (item == nullptr) {
            item = m_tree.InsertItem(new PropTree::CPropTreeItemStatic(), m_root);
            item->SetLabelText(row.label);
            m_rows.push_back({row.key, item});
        }
        // The text goes in as a character pointer inside an LPARAM, and ValueOf casts it back the
        // same way.
        item->SetItemValue(reinterpret_cast<LPARAM>(row.value.GetString()));
    }
}

CString CModuleTextTree::ValueOf(const char* key) const
{
    for (const Row& row : m_rows) {
        if (row.key == key)
            return reinterpret_cast<const char*>(row.item->GetItemValue());
    }
    return CString();
}

void CModuleTextTree::Drop()
{
    if (m_root != nullptr)
        PostItemDeletion(m_tree, m_root);
    m_root = nullptr;
    m_rows.clear();
}

}  // namespace ModuleSettings
