// COpcLink: what the control asks of the NC coupling over OPC when it is switched on and off:
// the process's OPC connection (a reference held while enabled), the NC items of the access
// rights, of the screen switch and of the language, their connection to the selected OPC
// server, and the mapping of the NC's ACC file.
// An implementation makes the control's items (OpcControlItems.h) with the control's NC coupling
// (CNcCoupling) as their owner, so that their values reach it through COpcUIControlInterface.
// COpcConnectionLink is the one over the OPC client library; the coupling makes it when the
// control is first enabled.
// Owned by the NC coupling (one per control); the control's user-interface thread.
#pragma once

class COpcLink {
public:
    virtual ~COpcLink() = default;

    // Takes a reference to the process's OPC connection with the caller's text; false when
    // there is no OPC connection.
    virtual bool Attach(const char* caller) = 0;
    // Disconnects the connection when it is connected or trying the server, and releases the
    // reference taken by Attach.
    virtual void Detach(const char* caller) = 0;
    virtual bool IsAttached() const = 0;
    // Creates the access-rights item (when there is none) and connects to the selected OPC
    // server: 1 connected, 0 not connected (a server not there yet is tried again, and the item
    // connects when it answers).
    virtual int ConnectAccessRights() = 0;
    // What the active OPC connection of the machine database asks for besides: the screen-switch
    // item, created (when there is none) and connected when the connection names an item path
    // for it, and the NC's ACC file mapped when the configuration has active mappings.
    virtual void LinkOpcItems() = 0;
    // Deletes the access-rights and the screen-switch item.
    virtual void DeleteItems() = 0;
    // Creates the language item when there is none and connects to the selected OPC server:
    // 1 connected, 0 not connected.
    virtual int ConnectLanguage() = 0;
    // Deletes the language item.
    virtual void DeleteLanguage() = 0;
};
