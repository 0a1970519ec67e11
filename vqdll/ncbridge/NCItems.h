// The NC items: typed OPC items for the values the system takes from the NC (access level,
// language, screen switch, operating mode, the spindle's name, speeds and drive load, an axis
// position). Each finds its item path and type in its link column of the active OPC connection
// (COpcDatabase), converts every received value by its table of accepted types and hands it to a
// public virtual callback that users override (calling the base body, which is checked). What
// the items share is CNCItem (and CNCRealItem for the values with a "%.3f" text); each class
// keeps its table, its members and its callbacks.
// Threads: the user-interface thread that creates the items; callbacks arrive there. Ownership:
// the user owns the items.
#pragma once

#include "vqdll/ncbridge/OPCItem.h"

// One item class's table.
struct CNCItemTable {
    const char* link;      // link column of the OPC connection table; null: none
    const VARTYPE* types;  // the value types the item accepts, in order
    int typeCount;
    const char* changedCheck;  // the check when a changed callback did not call its base body
    const char* failureCheck;  // the same for the failure callback
};

class NCBRIDGE_API CNCItem : public COPCItem {
protected:
    // Joins the group under the path and type of the table's link column.
    CNCItem(COPCGroup* group, const char* name, const CNCItemTable& table);
    // An item that joins later (SetItemName).
    CNCItem(const char* name, const CNCItemTable& table);

    void OnItemFailure() override;
    // The class's public failure callback.
    virtual void DeliverFailure() = 0;

    // Calls the changed callback through `deliver` and checks that it reached its base body.
    template <class Deliver>
    void DeliverChanged(Deliver&& deliver)
    {
        m_BaseClassCalled = 0;
        deliver();
        CheckChanged();
    }
    // The value converted by the table, 1; 0 (logged "wrong type") when it does not convert.
    int ConvertText(CString& text, const VARIANT& value) const;
    int ConvertInt(int& number, const VARIANT& value) const;
    int ConvertDouble(double& number, const VARIANT& value) const;
    // The server value read synchronously (its time stamp into `timeStamp` when given); null
    // when the read fails.
    const COleVariant* ReadValue(FILETIME* timeStamp = nullptr);
    // The server value read and converted by the table; 0 when the read or conversion fails.
    int ReadText(CString& text);
    int ReadInt(int& number);

    static VARTYPE VarTypeAt(const VARTYPE* types, int count, int index);

    int m_BaseClassCalled = 0;  // set by the base bodies of the class's two public callbacks
    const CNCItemTable& m_rTable;

private:
    void CheckChanged();
};

// A value with its "%.3f" text: the speeds, the drive load and the axis position.
class NCBRIDGE_API CNCRealItem : public CNCItem {
public:
    double m_Value = 0;
    CString m_ValueText;  // "%.3f" of m_Value

protected:
    using CNCItem::CNCItem;
    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    virtual void DeliverReal(const FILETIME& timeStamp, WORD quality) = 0;
    int ReadReal(double& value, FILETIME* timeStamp = nullptr);
    int ReadRealText(CString& text, FILETIME* timeStamp = nullptr);
};

class NCBRIDGE_API CAccessRights : public CNCItem {
public:
    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CAccessRights(COPCGroup* group, const char* name);
    int GetAccessRights(CString& text);
    int GetAccessRights(int& level);

    virtual void OnAccessRightsChanged(const CString& text, int level, const FILETIME& timeStamp, WORD quality);
    virtual void OnAccessRightsFailure();

    CString m_AccessRights;  // the last text

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override { OnAccessRightsFailure(); }
};

class NCBRIDGE_API CActualSpindleSpeed : public CNCRealItem {
public:
    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CActualSpindleSpeed(COPCGroup* group, const char* name);
    int GetActualSpindleSpeed(double& value) { return ReadReal(value); }
    int GetActualSpindleSpeed(CString& text) { return ReadRealText(text); }

    virtual void OnActualSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                                 WORD quality);
    virtual void OnActualSpindleSpeedItemFailure();

protected:
    void DeliverReal(const FILETIME& timeStamp, WORD quality) override
    {
        OnActualSpindleSpeedItemChanged(m_Value, m_ValueText, timeStamp, quality);
    }
    void DeliverFailure() override { OnActualSpindleSpeedItemFailure(); }
};

class NCBRIDGE_API CCmdSpindleSpeed : public CNCRealItem {
public:
    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CCmdSpindleSpeed(COPCGroup* group, const char* name);
    int GetCmdSpindleSpeed(double& value) { return ReadReal(value); }
    int GetCmdSpindleSpeed(CString& text) { return ReadRealText(text); }

    virtual void OnCmdSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                              WORD quality);
    virtual void OnCmdSpindleSpeedItemFailure();

protected:
    void DeliverReal(const FILETIME& timeStamp, WORD quality) override
    {
        OnCmdSpindleSpeedItemChanged(m_Value, m_ValueText, timeStamp, quality);
    }
    void DeliverFailure() override { OnCmdSpindleSpeedItemFailure(); }
};

class NCBRIDGE_API CSpindleDriveLoad : public CNCRealItem {
public:
    static const VARTYPE ms_AvailableVarTypes[9];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CSpindleDriveLoad(COPCGroup* group, const char* name);
    int GetSpindleDriveLoad(double& value) { return ReadReal(value); }
    int GetSpindleDriveLoad(CString& text) { return ReadRealText(text); }

    virtual void OnSpindleDriveLoadItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                               WORD quality);
    virtual void OnSpindleDriveLoadItemFailure();

protected:
    void DeliverReal(const FILETIME& timeStamp, WORD quality) override
    {
        OnSpindleDriveLoadItemChanged(m_Value, m_ValueText, timeStamp, quality);
    }
    void DeliverFailure() override { OnSpindleDriveLoadItemFailure(); }
};

// An axis position whose path the user names (EnableOpcLink), not the connection table.
class NCBRIDGE_API CCurrentAxisPosition : public CNCRealItem {
public:
    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    // Keeps the group; the item joins it with EnableOpcLink.
    CCurrentAxisPosition(COPCGroup* group, const char* name);
    // Leaves the current path (if any) and joins the kept group under this one.
    int EnableOpcLink(const char* itemPath, VARTYPE type);
    int GetCurrentAxisPosition(double& value, FILETIME* timeStamp = nullptr) { return ReadReal(value, timeStamp); }
    int GetCurrentAxisPosition(CString& text, FILETIME* timeStamp = nullptr) { return ReadRealText(text, timeStamp); }

    virtual void OnCurrentAxisPositionItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                                  WORD quality);
    virtual void OnCurrentAxisPositionItemFailure();

protected:
    void DeliverReal(const FILETIME& timeStamp, WORD quality) override
    {
        OnCurrentAxisPositionItemChanged(m_Value, m_ValueText, timeStamp, quality);
    }
    void DeliverFailure() override { OnCurrentAxisPositionItemFailure(); }

private:
    COPCGroup* m_pGroup;  // not owned
};

class NCBRIDGE_API CLanguageSelection : public CNCItem {
public:
    // The NC's languages: the numbers 0..10 with their codes ("gr", "uk", ...); -1 for others.
    enum eLanguage { Unknown = -1, gr = 0, uk, fr, it, es, cz, pt, tr, hu, ro, se };

    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CLanguageSelection(COPCGroup* group, const char* name);
    int GetLanguage(eLanguage& language);
    int GetLanguage(int& number);

    virtual void OnLanguageSelectionChanged(eLanguage language, int number, const FILETIME& timeStamp, WORD quality);
    virtual void OnLanguageSelectionFailure();

    static eLanguage GetLanguageFromNumber(int number);

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override { OnLanguageSelectionFailure(); }
};

class NCBRIDGE_API COperatingModeItem : public CNCItem {
public:
    enum eOperatingMode { JOG = 0, MDA = 1, AUTO = 2, Unknown = 255 };

    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    COperatingModeItem(COPCGroup* group, const char* name);
    int GetOperatingMode(eOperatingMode& mode);
    int GetOperatingMode(CString& text);

    virtual void OnOperationModeItemChanged(eOperatingMode mode, const CString& text, const FILETIME& timeStamp,
                                            WORD quality);
    virtual void OnOperationModeItemFailure();

    // 0 "JOG", 1 "MDA", 2 "AUTO"; any other number is reported and gives 255 "Unknown".
    static void IntToOperatingMode(int number, eOperatingMode* mode, CString* text);

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override { OnOperationModeItemFailure(); }
};

class NCBRIDGE_API CScreenSwitch : public CNCItem {
public:
    static const VARTYPE ms_AvailableVarTypes[7];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CScreenSwitch(COPCGroup* group, const char* name);
    int GetScreen(CString& text);
    int GetScreen(int& screen);

    virtual void OnScreenChanged(const CString& text, int screen, const FILETIME& timeStamp, WORD quality);
    virtual void OnScreenFailure();

    int m_Screen = 0;  // the last number

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override { OnScreenFailure(); }
};

class NCBRIDGE_API CSpindleName : public CNCItem {
public:
    static const VARTYPE ms_AvailableVarTypes[1];
    static int GetNumberVarTypes();
    static VARTYPE GetVarTypeAt(int index);

    CSpindleName(COPCGroup* group, const char* name);
    int GetSpindleName(CString& text);

    virtual void OnSpindleNameItemChanged(const CString& text, const FILETIME& timeStamp, WORD quality);
    virtual void OnSpindleNameItemFailure();

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) override;
    void DeliverFailure() override { OnSpindleNameItemFailure(); }
};
