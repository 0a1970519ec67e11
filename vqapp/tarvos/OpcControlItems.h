// COpcAccessRights, COpcLanguageSelection, COpcScreenSwitch: the control's NC items of the access
// level, the language and the screen. Each is the OPC client's NC item of that value (its link
// column of the active OPC connection, its table of accepted types) in a group of the process's
// OPC connection; its changed callback runs the NC item's own body and then passes the value on
// to its owner's matching operation (COpcUIControlInterface), while it has one. The items are
// named in the OPC client's value log by kName.
// The control's user-interface thread (the items are created there, so their values arrive
// there). Owned by the control's OPC link; the owner is not owned.
#pragma once

#include "vqapp/tarvos/OpcUIControlInterface.h"

#include "vqdll/ncbridge/NCItems.h"

// The NC's access level: its text and level number (0..7 index the control's NC table).
class COpcAccessRights : public CAccessRights {
public:
    static constexpr char kName[] = "COpcAccessRights::CAccessRights";

    explicit COpcAccessRights(COPCGroup* group) : CAccessRights(group, kName) {}
    void SetOwner(COpcUIControlInterface* owner) { m_pOwner = owner; }
    void OnAccessRightsChanged(const CString& text, int level, const FILETIME& timeStamp, WORD quality) override;

private:
    COpcUIControlInterface* m_pOwner = nullptr;
};

// The NC's language: its language number (Unknown, -1, for a code the NC table does not know)
// and the number as received.
class COpcLanguageSelection : public CLanguageSelection {
public:
    static constexpr char kName[] = "COpcLanguageSelection::CLanguageSelection";

    explicit COpcLanguageSelection(COPCGroup* group) : CLanguageSelection(group, kName) {}
    void SetOwner(COpcUIControlInterface* owner) { m_pOwner = owner; }
    void OnLanguageSelectionChanged(eLanguage language, int number, const FILETIME& timeStamp, WORD quality) override;

private:
    COpcUIControlInterface* m_pOwner = nullptr;
};

// The screen the NC asks for: its text and number.
class COpcScreenSwitch : public CScreenSwitch {
public:
    static constexpr char kName[] = "COpcScreenSwitch::CScreenSwitch";

    explicit COpcScreenSwitch(COPCGroup* group) : CScreenSwitch(group, kName) {}
    void SetOwner(COpcUIControlInterface* owner) { m_pOwner = owner; }
    void OnScreenChanged(const CString& text, int screen, const FILETIME& timeStamp, WORD quality) override;

private:
    COpcUIControlInterface* m_pOwner = nullptr;
};
