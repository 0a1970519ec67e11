// CSystemConfiguration: the control's list of module objects, sorted by bus address. It owns the
// modules, finds them by address, knows the selected module and the next one of the module cycle
// (the soft key that steps through the modules showing views), and applies the screen change,
// the access level, the language texts, the data-rate configuration and the deletion of views to
// all modules at once.
//
// Ownership: a member of the control; it deletes every module it holds. Thread: the control's
// user-interface thread only; no lock.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/Geometry.h"
#include "vqapp/tarvos/modules/base/Module.h"

using CModuleList = CList<CModule*, CModule*>;

class CSystemConfiguration {
public:
    CSystemConfiguration();
    virtual ~CSystemConfiguration();
    CSystemConfiguration(const CSystemConfiguration&) = delete;
    CSystemConfiguration& operator=(const CSystemConfiguration&) = delete;

    // Inserts the module before the first one with a greater address (an equal address goes
    // after the existing one), then lets every module recompute its menu (OnModuleIdentified).
    void AddModule(CModule* module);
    // Takes the module out of the list and deletes it; 0 when it is not in the list.
    int RemoveModule(CModule* module);
    CModule* FindModule(int address) const;
    CModule* GetSelectedModule() const;
    // The module at the head; the list must not be empty.
    CModule* GetFirstModule() const { return m_modules.GetHead(); }
    int GetModuleCount() const { return static_cast<int>(m_modules.GetCount()); }
    const CModuleList& GetModules() const { return m_modules; }

    // Selects the module at `address` when it shows at least one view; 1 when it did.
    int SelectModuleAt(int address);
    // The module cycle: deselects the selected module and selects the next one showing views,
    // which fills the soft-key arrays (kSoftkeyCount entries each); 1 when a module was selected.
    int SelectNextModule(int* codes, CString* captions, CModule** owners);
    void DeselectModules();
    void ResetModuleSelection();
    // The screen change over all modules.
    void SelectPage(int page);
    int GetPage() const { return m_nPage; }

    BOOL CollectViewsInRect(CRect& rect, CList<CModuleView*, CModuleView*>& views);
    BOOL HaveOverlappingViews() const;
    BOOL IsAreaOccupied(const CRect& rect) const;
    void BroadcastAccessLevel(int accessLevel);
    void UpdateMenuTexts();
    void DeleteAllViews(int save);
    void ConfigModuleDataRates();
    void SendDestroyPending();

private:
    bool ListHasNoFirstModule() const { return m_modules.IsEmpty() || m_modules.GetHead() == nullptr; }

    CModuleList m_modules;  // sorted by ascending bus address; owned
    POSITION m_posCursor;   // where the next step of the module cycle starts
    POSITION m_posCurrent;  // the module the cycle selected last
    POSITION m_posSaved;    // the cursor to return to when a module screen is left
    int m_nPage;            // the screen selected last; -1 at first
};
