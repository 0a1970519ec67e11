// CModuleTextTree: a branch of text rows in a settings dialog's property tree, the module's
// identification (CModuleIdentificationTree, "IDENTIFICATION_DATA") or its diagnosis data
// (CModuleDiagnosisTree, "DIAGNOSE_DATA", service level only). The family's row table gives the
// rows (ModuleRows.h); a row keeps its item and only its value changes when the record comes
// again. The branch is created with its first rows, expanded, at the top level of the tree.
// Thread: the tree's user-interface thread. Owner: the module settings dialog; the items belong
// to the tree.
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/modulesettings/ModuleRows.h"

#include <vector>

namespace ModuleSettings {

class CModuleTextTree {
public:
    // `rootKey`: the text key of the branch's caption; `helpTopic`: the tree's default help
    // topic from the branch's creation on (null: left as it is).
    CModuleTextTree(PropTree::CPropTree& tree, const char* rootKey, const char* helpTopic)
        : m_tree(tree), m_rootKey(rootKey), m_helpTopic(helpTopic)
    {
    }
    CModuleTextTree(const CModuleTextTree&) = delete;
    CModuleTextTree& operator=(const CModuleTextTree&) = delete;

    // Shows the rows: new keys get a row, known keys a new value.
    void SetRows(const std::vector<TextRow>& rows);
    // The value text of a row by its key; empty when there is none.
    CString ValueOf(const char* key) const;
    bool IsBuilt() const { return m_root != nullptr; }
    PropTree::CPropTreeItem* Root() const { return m_root; }
    // Removes the branch (posted to the tree) and forgets its rows.
    void Drop();

private:
    struct Row {
        CString key;
        PropTree::CPropTreeItem* item;
    };

    PropTree::CPropTree& m_tree;
    const char* m_rootKey;
    const char* m_helpTopic;
    PropTree::CPropTreeItem* m_root = nullptr;
    std::vector<Row> m_rows;
};

// The module's identification.
class CModuleIdentificationTree : public CModuleTextTree {
public:
    CModuleIdentificationTree(PropTree::CPropTree& tree, const char* helpTopic)
        : CModuleTextTree(tree, "IDENTIFICATION_DATA", helpTopic)
    {
    }
    // The rows of the identification (the module type at the service level only).
    template <class Identification>
    void SetModuleIdentification(const Identification& identification, int service)
    {
        SetRows(IdentificationRows(identification, service != 0));
    }
};

// The module's diagnosis data, shown at the service level only.
class CModuleDiagnosisTree : public CModuleTextTree {
public:
    explicit CModuleDiagnosisTree(PropTree::CPropTree& tree) : CModuleTextTree(tree, "DIAGNOSE_DATA", nullptr) {}
    // The family's rows when `service` is set; nothing below service.
    void SetDiagnosisRows(const std::vector<TextRow>& rows, int service)
    {
        if (service != 0)
            SetRows(rows);
    }
};

}  // namespace ModuleSettings
