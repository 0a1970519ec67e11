// COpcConnectionLink: the control's NC coupling over the process's OPC connection (the OPC client
// library): the connection reference held while the control is enabled, the control's three NC
// items in the connection's 100 ms data-change group, their connection to the OPC server of the
// selected OPC connection (machine database) in the caller's thread, and the mapping of the
// NC's ACC file named by the default mapping.
// The control's user-interface thread: the connection runs there (no thread of its own), so the
// items' values arrive there as posted messages. Owned by the control; it owns the items and one
// reference to the connection while attached. The owner of the items is the control.
#pragma once

#include "vqapp/tarvos/OpcLink.h"
#include "vqapp/tarvos/OpcUIControlInterface.h"

#include <memory>

class COPCConnection;
class COpcAccessRights;
class COpcLanguageSelection;
class COpcScreenSwitch;

class COpcConnectionLink final : public COpcLink {
public:
    explicit COpcConnectionLink(COpcUIControlInterface& owner);
    ~COpcConnectionLink() override;
    COpcConnectionLink(const COpcConnectionLink&) = delete;
    COpcConnectionLink& operator=(const COpcConnectionLink&) = delete;

    bool Attach(const char* caller) override;
    void Detach(const char* caller) override;
    bool IsAttached() const override { return m_pConnection != nullptr; }
    int ConnectAccessRights() override;
    void LinkOpcItems() override;
    void DeleteItems() override;
    int ConnectLanguage() override;
    void DeleteLanguage() override;

private:
    // Connects the process's connection to the selected OPC server: 1 connected, 0 not.
    static int ConnectSelectedServer();

    COpcUIControlInterface& m_owner;
    COPCConnection* m_pConnection = nullptr;  // one reference while attached
    std::unique_ptr<COpcAccessRights> m_pAccessRights;
    std::unique_ptr<COpcScreenSwitch> m_pScreenSwitch;
    std::unique_ptr<COpcLanguageSelection> m_pLanguage;
};
