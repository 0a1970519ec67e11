// The six NC items of pre-balancing and the three callback interfaces that the guide page
// implements: the NC's request, target unbalance, rotation direction and test weight, and the
// page's result text and warning mode. Each item takes its path and type from the link column of
// the active OPC connection (COpcDatabase) and joins the given group. What the items share is in
// CPreBalItem; each item's table says its link column, the value types it accepts, how a changed
// value is delivered and the texts of its checks.
// Threads: the user-interface thread that creates the items; callbacks arrive there. Ownership:
// the page owns the items; an item never owns its callback interface.
#pragma once

#include "vqdll/ncbridge/OPCItem.h"

#include "platform/core/Collections.h"

class NCBRIDGE_API CPreBalFromNCInterface {
public:
    virtual ~CPreBalFromNCInterface();
    virtual void OnValueFromNCChanged(int value, const FILETIME& timeStamp, WORD quality) = 0;
    virtual void OnValueFromNCFailure() = 0;
};

class NCBRIDGE_API CPreBalRotationDirectionInterface {
public:
    virtual ~CPreBalRotationDirectionInterface();
    virtual void OnValueFromNCRotationDirectionChanged(int value, const FILETIME& timeStamp, WORD quality) = 0;
    virtual void OnValueFromNCRotationDirectionFailure() = 0;
};

class NCBRIDGE_API CPreBalTargetUnbalanceInterface {
public:
    virtual ~CPreBalTargetUnbalanceInterface();
    virtual void OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME& timeStamp, WORD quality) = 0;
    virtual void OnValueFromNCTargetUnbalanceFailure() = 0;
};

// One item's table.
struct CPreBalItemTable {
    enum Delivery { eIgnored, eInteger, eReal };  // how a changed value reaches the item

    const char* link;      // link column of the OPC connection table
    const VARTYPE* types;  // the value types the item accepts
    int typeCount;
    Delivery delivery;
    const char* valueName;     // the kept value's name in the debug lines; null: not kept
    const char* changedCheck;  // the check when an own change handler did not call its base
    const char* failureCheck;  // the same for the failure handler
};

// The mechanism of the six items: typed synchronous reads, and changes and failures delivered
// first to the item's own handler (whose base body must run, else the table's check is logged)
// and then to the user's callback (DeliverInteger or DeliverReal, DeliverFailure).
class NCBRIDGE_API CPreBalItem : public COPCItem {
protected:
    CPreBalItem(COPCGroup* group, const char* name, const CPreBalItemTable& table);

    // The server value converted by the table; false on failure (the value is left as it was).
    bool ReadInt(int& value);
    bool ReadDouble(double& value);

    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    void OnItemFailure() override;
    virtual void DeliverInteger(int /*value*/, const FILETIME& /*timeStamp*/, WORD /*quality*/) {}
    virtual void DeliverReal(double /*value*/, const FILETIME& /*timeStamp*/, WORD /*quality*/) {}
    virtual void DeliverFailure() = 0;
    // A kept value (table's valueName) as it arrived; the value items store it.
    virtual void KeepValue(int /*value*/) {}

    int m_OwnBaseClassCalled = 0;  // set by the base bodies of the items' own handlers
    const CPreBalItemTable& m_rTable;
};

// An integer the NC offers and the page follows: the last value and its text.
class NCBRIDGE_API CPreBalNCValueItem : public CPreBalItem {
public:
    // Reads synchronously; false on failure (the value is left as it was).
    bool GetValueFromNC(int& value);
    // Also keeps the value and its text.
    bool GetValueFromNC(CString& text);

    int m_Value = 0;
    CString m_ValueText;  // "%d" of m_Value

protected:
    using CPreBalItem::CPreBalItem;
    void KeepValue(int value) override;
};

// The NC's request ("trimpageInterfaceFromNC"; text, I4, UI2, UI4).
class NCBRIDGE_API CPreBalInterfaceFromNC : public CPreBalItem {
public:
    // The value types the item accepts, in table order; GetVarTypeAt gives VT_EMPTY past the end.
    static const VARTYPE ms_AvailableVarTypes[4];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CPreBalInterfaceFromNC(COPCGroup* group, const char* name, CPreBalFromNCInterface* callback = nullptr);
    int GetValueFromNC(int& value);
    // Writes the integer synchronously (I4); nonzero when written.
    int SetValueFromNC(int value);

protected:
    void DeliverInteger(int value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override;
    virtual void OnValueFromNCChanged(int value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCFailure();

private:
    CPreBalFromNCInterface* m_pCallback;  // not owned; may be null
};

// The NC's rotation direction ("trimpageInterfaceFromNcRotationDirection"; text, UI4).
class NCBRIDGE_API CPreBalInterfaceFromNcRotationDirection : public CPreBalNCValueItem {
public:
    // The value types the item accepts, in table order; GetVarTypeAt gives VT_EMPTY past the end.
    static const VARTYPE ms_AvailableVarTypes[2];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CPreBalInterfaceFromNcRotationDirection(COPCGroup* group, const char* name,
                                            CPreBalRotationDirectionInterface* callback = nullptr);
    ~CPreBalInterfaceFromNcRotationDirection() override;

protected:
    void DeliverInteger(int value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override;
    virtual void OnValueFromNCRotationDirectionChanged(int value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCRotationDirectionFailure();

private:
    CPreBalRotationDirectionInterface* m_pCallback;
};

// The NC's target unbalance ("trimpageInterfaceFromNcTargetUnbalance"; text, UI4).
class NCBRIDGE_API CPreBalInterfaceFromNcTargetUnbalance : public CPreBalNCValueItem {
public:
    // The value types the item accepts, in table order; GetVarTypeAt gives VT_EMPTY past the end.
    static const VARTYPE ms_AvailableVarTypes[2];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CPreBalInterfaceFromNcTargetUnbalance(COPCGroup* group, const char* name,
                                          CPreBalTargetUnbalanceInterface* callback = nullptr);

protected:
    void DeliverInteger(int value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override;
    virtual void OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCTargetUnbalanceFailure();

private:
    CPreBalTargetUnbalanceInterface* m_pCallback;
};

// The NC's test weight ("trimpageInterfaceFromNcTestWeight"; text, UI4), in 1/100 of its unit.
class NCBRIDGE_API CPreBalInterfaceFromNcTestWeight : public CPreBalItem {
public:
    // The value types the item accepts, in table order; GetVarTypeAt gives VT_EMPTY past the end.
    static const VARTYPE ms_AvailableVarTypes[2];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CPreBalInterfaceFromNcTestWeight(COPCGroup* group, const char* name);
    // The value divided by 100; false when there is none or it has another type.
    bool GetValueFromNC(double& value);
    bool GetValueFromNC(CString& text);  // "%.3f"

    double m_Value = 0;
    CString m_ValueText;

protected:
    void DeliverReal(double value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override;
    virtual void OnValueFromNCTestWeightChanged(double value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCTestWeightFailure();
};

// The page's results to the NC ("trimpageInterfaceToNC"; text "{v1|v2|...}"). The NC's writes
// are ignored.
class NCBRIDGE_API CPreBalInterfaceToNC : public CPreBalItem {
public:
    // The value types the item accepts, in table order; GetVarTypeAt gives VT_EMPTY past the end.
    static const VARTYPE ms_AvailableVarTypes[1];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    // Reads the item's current text: its element count is 1 plus its number of "|".
    CPreBalInterfaceToNC(COPCGroup* group, const char* name);
    // Writes the values as one text when their number equals the element count; else logs
    // "Number of Elements:%d != NCData count:%d" and returns 0.
    int SetNCData(const CArray<int, int const&>& data);
    DWORD GetNumberOfElements() const { return m_NumberOfElements; }

protected:
    void DeliverFailure() override;
    virtual void OnValueToNCFailure();

private:
    DWORD m_NumberOfElements = 0;
};

// The page's warning mode ("trimpageInterfaceToNCWarnings"; text, UI4). The NC's writes are
// ignored.
class NCBRIDGE_API CPreBalInterfaceToNCWarnings : public CPreBalItem {
public:
    // The value types the item accepts, in table order; GetVarTypeAt gives VT_EMPTY past the end.
    static const VARTYPE ms_AvailableVarTypes[2];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CPreBalInterfaceToNCWarnings(COPCGroup* group, const char* name);
    // Writes the mode synchronously (I4); nonzero when written.
    int SetWarningMode(DWORD mode);

protected:
    void DeliverFailure() override;
    virtual void OnValueToNCWarningFailure();
};
