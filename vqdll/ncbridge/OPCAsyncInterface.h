// COPCAsyncInterface: an object of the OPC client that takes work on the connection thread
// (groups and item collections), and CAsyncConnectMessage, the work they post: a connect or a
// disconnect with the OPC interface it needs.
// Threads: posted from the users' thread, run on the connection thread. Ownership: a posted
// message holds a reference on its target until the target has run it; the target deletes the
// message and releases the interface it carries.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"

#include "platform/opc/OpcInterfaces.h"
#include "vqlib/vqbas/BaseObject.h"

// The posted message that runs a connect (0) or disconnect (1) of a group or an item collection
// on the connection thread. The sender holds one reference on the interface it carries; the
// receiver releases it and deletes the message.
struct CAsyncConnectMessage {
    enum eOperation : DWORD { Connect = 0, Disconnect = 1 };

    eOperation m_Operation = Connect;
    OPC_IF::IOPCServer* m_pIOPCServer = nullptr;    // a group's message
    OPC_IF::IOPCItemMgt* m_pIOPCItemMgt = nullptr;  // an item collection's message
};

// An object that takes work on the connection thread. A posted message holds a reference on its
// target until the target has run it.
class NCBRIDGE_API COPCAsyncInterface : public Base::CObject {
public:
    explicit COPCAsyncInterface(const char* name) : Base::CObject(name) {}
    ~COPCAsyncInterface() override;

    // Runs a message posted to the connection thread; the message is the target's to delete.
    virtual void OnAsyncMessage(CAsyncConnectMessage* message) = 0;
};
