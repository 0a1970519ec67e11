// CLogControlComponent: the log control's entry for one constructed log component: its name
// (which names its section of the settings file), its own level and stop-on-assert switch from
// that section, and the level descriptions (named bits with colours) the component added.
// SyncRegistry writes the missing keys of the section, reads the component's settings back and
// pushes the mask, switch and colours into the component.
//
// Owned by the log control, which creates and destroys entries under its lock; the entry's own
// lock is taken inside the control's lock. The handle a component keeps is the entry's address.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <memory>
#include <mutex>
#include <vector>

class CLogComponentInterface;
class CLogControl;
class CRegistrySync;

class CLogControlComponent {
public:
    // A named level bit of the component.
    struct CLevelDescription {
        CString name;
        DWORD level = 0;
        DWORD color = 0;  // 0xRRGGBB
    };

    CLogControlComponent(CLogComponentInterface* component, const char* name);
    CLogControlComponent(const CLogControlComponent&) = delete;
    CLogControlComponent& operator=(const CLogControlComponent&) = delete;

    CLogComponentInterface* Component() const { return m_component; }
    const CString& Name() const { return m_name; }
    void AddLevelDescription(const char* name, DWORD level, DWORD color);

    // Under the entry's lock: writes the section's missing keys, reads the level, version and
    // stop-on-assert back and pushes (master AND level), the switch and the colours into the
    // component. The store must be loaded; the caller saves.
    void SyncRegistry(CRegistrySync& store, DWORD masterLevel, int processStopOnAssert);

private:
    CLogComponentInterface* m_component;
    CString m_name;
    DWORD m_level = 0xFFFFFFFFu;
    DWORD m_version = 1;     // kept in the file, no further effect
    int m_stopOnAssert = 1;  // the component's own switch; the process switch must be on too
    std::vector<CLevelDescription> m_levels;
    std::mutex m_mutex;
};
