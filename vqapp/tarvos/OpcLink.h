// COpcLink: what the control asks of the NC coupling over OPC when it is switched on and off:
// the process's OPC connection (a reference held while enabled), the NC items of the access
// rights, of the screen switch and of the language, and their connection to the selected OPC
// server.
// An implementation makes the control's items (OpcControlItems.h) with the control as their owner,
// so that their values reach it through COpcUIControlInterface.
// CNoOpcLink answers for a build without the OPC client: there is no connection to hold and
// nothing connects, so the access level stays with the soft keys.
// Owned by the control (one per control); its user-interface thread.
#pragma once

class COpcLink {
public:
    virtual ~COpcLink() = default;

    // Takes a reference to the process's OPC connection with the caller's text; false when
    // there is no OPC connection.
    virtual bool Attach(const char* caller) = 0;
    // Releases the reference taken by Attach (disconnecting first when it is connected).
    virtual void Detach(const char* caller) = 0;
    virtual bool IsAttached() const = 0;
    // Creates the access-rights item and connects to the selected OPC server: 1 connected,
    // 0 not connected.
    virtual int ConnectAccessRights() = 0;
    // Creates the screen-switch item when the configuration names one and connects it: 1
    // connected, 0 not connected (or no such item).
    virtual int ConnectScreenSwitch() = 0;
    // Deletes the access-rights and the screen-switch item.
    virtual void DeleteItems() = 0;
    // Creates the language item when there is none and connects to the selected OPC server:
    // 1 connected, 0 not connected.
    virtual int ConnectLanguage() = 0;
    // Deletes the language item.
    virtual void DeleteLanguage() = 0;
};

class CNoOpcLink final : public COpcLink {
public:
    bool Attach(const char* /*caller*/) override { return false; }
    void Detach(const char* /*caller*/) override {}
    bool IsAttached() const override { return false; }
    int ConnectAccessRights() override { return 0; }
    int ConnectScreenSwitch() override { return 0; }
    void DeleteItems() override {}
    int ConnectLanguage() override { return 0; }
    void DeleteLanguage() override {}
};
