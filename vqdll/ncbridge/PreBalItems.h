// The six NC items of pre-balancing and the three callback interfaces that the guide page
// implements: the NC's request, target unbalance, rotation direction and test weight, and the
// page's result text and warning mode. Each item takes its path and type from the link column of
// the active OPC connection (COpcDatabase) and joins the given group.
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

// The NC's request ("trimpageInterfaceFromNC"; text, I4, UI2, UI4).
class NCBRIDGE_API CPreBalInterfaceFromNC : public COPCItem {
public:
    CPreBalInterfaceFromNC(COPCGroup* group, const char* name, CPreBalFromNCInterface* callback = nullptr);
    int GetValueFromNC(int& value);
    // Writes the integer synchronously (I4); nonzero when written.
    int SetValueFromNC(int value);

protected:
    void OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality) override;
    void OnItemFailure() override;
    virtual void OnValueFromNCChanged(int value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCFailure();

private:
    CPreBalFromNCInterface* m_pCallback;  // not owned; may be null
    int m_OwnBaseClassCalled = 0;
};

// The NC's rotation direction ("trimpageInterfaceFromNcRotationDirection"; text, UI4).
class NCBRIDGE_API CPreBalInterfaceFromNcRotationDirection : public COPCItem {
public:
    CPreBalInterfaceFromNcRotationDirection(COPCGroup* group, const char* name,
                                            CPreBalRotationDirectionInterface* callback = nullptr);
    ~CPreBalInterfaceFromNcRotationDirection() override;
    // Reads synchronously; false on failure (the value is left as it was).
    bool GetValueFromNC(int& value);
    bool GetValueFromNC(CString& text);

    int m_Value = 0;
    CString m_ValueText;  // "%d" of m_Value

protected:
    void OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality) override;
    void OnItemFailure() override;
    virtual void OnValueFromNCRotationDirectionChanged(int value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCRotationDirectionFailure();

private:
    CPreBalRotationDirectionInterface* m_pCallback;
    int m_OwnBaseClassCalled = 0;
};

// The NC's target unbalance ("trimpageInterfaceFromNcTargetUnbalance"; text, UI4).
class NCBRIDGE_API CPreBalInterfaceFromNcTargetUnbalance : public COPCItem {
public:
    CPreBalInterfaceFromNcTargetUnbalance(COPCGroup* group, const char* name,
                                          CPreBalTargetUnbalanceInterface* callback = nullptr);
    bool GetValueFromNC(int& value);
    bool GetValueFromNC(CString& text);

    int m_Value = 0;
    CString m_ValueText;

protected:
    void OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality) override;
    void OnItemFailure() override;
    virtual void OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCTargetUnbalanceFailure();

private:
    CPreBalTargetUnbalanceInterface* m_pCallback;
    int m_OwnBaseClassCalled = 0;
};

// The NC's test weight ("trimpageInterfaceFromNcTestWeight"; text, UI4), in 1/100 of its unit.
class NCBRIDGE_API CPreBalInterfaceFromNcTestWeight : public COPCItem {
public:
    CPreBalInterfaceFromNcTestWeight(COPCGroup* group, const char* name);
    // The value divided by 100; false when there is none or it has another type.
    bool GetValueFromNC(double& value);
    bool GetValueFromNC(CString& text);  // "%.3f"

    double m_Value = 0;
    CString m_ValueText;

protected:
    void OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality) override;
    void OnItemFailure() override;
    virtual void OnValueFromNCTestWeightChanged(double value, const FILETIME& timeStamp, WORD quality);
    virtual void OnValueFromNCTestWeightFailure();

private:
    int m_OwnBaseClassCalled = 0;
};

// The page's results to the NC ("trimpageInterfaceToNC"; text "{v1|v2|...}").
class NCBRIDGE_API CPreBalInterfaceToNC : public COPCItem {
public:
    // Reads the item's current text: its element count is 1 plus its number of "|".
    CPreBalInterfaceToNC(COPCGroup* group, const char* name);
    // Writes the values as one text when their number equals the element count; else logs
    // "Number of Elements:%d != NCData count:%d" and returns 0.
    int SetNCData(const CArray<int, int const&>& data);
    DWORD GetNumberOfElements() const { return m_NumberOfElements; }

protected:
    void OnItemChanged(const COPCValue&, const FILETIME&, WORD) override {}  // the NC's writes are ignored
    void OnItemFailure() override;
    virtual void OnValueToNCFailure();

private:
    DWORD m_NumberOfElements = 0;
    int m_OwnBaseClassCalled = 0;
};

// The page's warning mode ("trimpageInterfaceToNCWarnings"; text, UI4).
class NCBRIDGE_API CPreBalInterfaceToNCWarnings : public COPCItem {
public:
    CPreBalInterfaceToNCWarnings(COPCGroup* group, const char* name);
    // Writes the mode synchronously (I4); nonzero when written.
    int SetWarningMode(DWORD mode);

protected:
    void OnItemChanged(const COPCValue&, const FILETIME&, WORD) override {}
    void OnItemFailure() override;
    virtual void OnValueToNCWarningFailure();

private:
    int m_OwnBaseClassCalled = 0;
};
