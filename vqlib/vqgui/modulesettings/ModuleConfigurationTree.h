// CModuleConfigurationTree: the module's serial configuration as a branch of a settings
// dialog's property tree ("MODULE_CONFIGURATION": baud rate, stop bits, fan power-on
// temperature, test flags, slave), shown and edited at the service level only. The limits of the
// three numbers are the module's minimum and maximum configuration, taken only while the branch
// does not exist yet. The branch is built with the first configuration at the service level and
// dropped when the level falls below service; then no edit of it is read back any more.
// Thread: the tree's user-interface thread. Owner: the module settings dialog; the items belong
// to the tree.
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/modulesettings/ModuleRows.h"

#include <optional>
#include <vector>

namespace ModuleSettings {

class CModuleConfigurationTree {
public:
    static constexpr int kBaudRateEntries = 21;

    explicit CModuleConfigurationTree(PropTree::CPropTree& tree) : m_tree(tree) {}
    CModuleConfigurationTree(const CModuleConfigurationTree&) = delete;
    CModuleConfigurationTree& operator=(const CModuleConfigurationTree&) = delete;

    void SetService(int service) { m_service = service; }
    int IsService() const { return m_service; }
    bool IsBuilt() const { return m_root != nullptr; }
    // The limits of the numbers (either may be null); ignored once the branch is built.
    void SetRange(const ConfigurationValues* minimum, const ConfigurationValues* maximum);
    // Shows the configuration; builds the branch at the service level when it does not exist yet.
    void SetModuleConfiguration(const ConfigurationValues& values, int service);
    // The configuration as the branch holds it now; none when the branch does not exist yet.
    std::optional<ConfigurationValues> GetConfiguration();
    // The same, but only when it differs from the configuration shown last (which it becomes).
    std::optional<ConfigurationValues> GetChangedConfiguration();
    // Removes the branch (posted to the tree) and forgets its items.
    void Drop();
    // Baud rate, stop bits and the three numbers, in this order (empty while the branch does not exist).
    const std::vector<PropTree::CPropTreeItem*>& Items() const { return m_items; }

    // Baud-rate code <-> entry of the baud-rate list (codes 0-10 and 16-25).
    static int EntryOfBaudRate(int code) { return code <= 10 ? code : code - 5; }
    static int BaudRateOfEntry(int entry) { return entry <= 10 ? entry : entry + 5; }

private:
    void Build();

    PropTree::CPropTree& m_tree;
    int m_service = 0;
    ConfigurationValues m_minimum;
    ConfigurationValues m_maximum;
    ConfigurationValues m_current;
    PropTree::CPropTreeItem* m_root = nullptr;
    std::vector<PropTree::CPropTreeItem*> m_items;
};

// Deleting an item of a settings tree: posted to the tree while its window exists (the tree
// deletes it when it handles the message), else at once.
void PostItemDeletion(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item);

}  // namespace ModuleSettings
