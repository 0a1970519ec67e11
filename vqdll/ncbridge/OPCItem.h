// COPCItem: the base of every item a user holds: one named NC value in one group. Values and
// failures that the server reports (from any thread) are queued and handed to the item's
// OnItemChanged and OnItemFailure on the thread that created the item, through a message-only
// window of its own. Also the conversions of item values into text, integer and double,
// restricted to a table of accepted types per item class.
// Threads: created, used and deleted on one user-interface thread. Ownership: the user owns the
// item; the item owns its window and its queue and removes itself from the server when it dies.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"
#include "vqdll/ncbridge/OPCServerInterface.h"
#include "vqdll/ncbridge/OPCValue.h"

#include "platform/core/CString.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class COPCGroup;

class NCBRIDGE_API COPCItem : private COPCItemSink {
public:
    // Joins the group under the path; a path the server rejects (or no connection) is reported
    // through OnItemFailure once the creating thread handles its messages.
    COPCItem(COPCGroup* group, const char* name, const char* itemPath, OPCVarType type);
    virtual ~COPCItem();
    COPCItem(const COPCItem&) = delete;
    COPCItem& operator=(const COPCItem&) = delete;

    const CString& GetName() const { return m_Name; }
    CString GetItemName() const { return CString(m_ItemPath.c_str()); }
    COPCGroup* GetOPCGroup() const { return m_pGroup; }
    // Synchronous single-item read and write of the server value; false / 0 on failure.
    bool GetSyncValue(COPCValue& value, FILETIME* timeStamp = nullptr);
    int SetSyncValue(const COPCValue& value);

    // Handles the queued reports now (the item's window does this when it gets its message).
    void DeliverQueued();

protected:
    virtual void OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality);
    virtual void OnItemFailure();
    virtual void OnItemUpdateStopped() {}

    // 1 with the converted value, 0 (warning "invalid type") for a type outside the table.
    static int VariantToString(CString& text, const COPCValue& value, const OPCVarType* types, int count);
    static int VariantToInt(int& number, const COPCValue& value, const OPCVarType* types, int count);
    static int VariantToDouble(double& number, const COPCValue& value, const OPCVarType* types, int count);
    static int IsValidVarType(const COPCValue& value, const OPCVarType* types, int count);

    int m_BaseClassCalled = 0;  // set by the base bodies of OnItemChanged and OnItemFailure

private:
    class CItemWindow;
    struct CReport {
        bool failure = false;
        COPCValue value;
        FILETIME timeStamp{};
        WORD quality = 0;
    };

    void OnServerValue(const COPCValue& value, const FILETIME& timeStamp, WORD quality) override;
    void OnServerFailure() override;
    void Queue(CReport report);

    CString m_Name;
    std::string m_ItemPath;
    COPCGroup* m_pGroup;                    // not owned
    COPCServerInterface* m_pServer = nullptr;  // the server the item was added to; not owned
    DWORD m_ServerHandle = 0;               // 0: not added
    std::unique_ptr<CItemWindow> m_pWindow;
    std::mutex m_QueueLock;  // guards m_Queue (servers report from any thread)
    std::vector<CReport> m_Queue;
};
