// COpcAccessRights, COpcLanguageSelection, COpcScreenSwitch: the control's NC items of the access
// level, the language and the screen. The NC item of each hands every converted value to its
// changed callback; the control's item passes it on to its owner's matching operation
// (COpcUIControlInterface), while it has one. The items are named in the OPC client's value log
// by kName.
// The control's user-interface thread. Owned by the control's OPC link; the owner is not owned.
#pragma once

#include "vqapp/tarvos/OpcUIControlInterface.h"

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

// The NC's access level: its text and level number (0..7 index the control's NC table).
class COpcAccessRights {
public:
    static constexpr char kName[] = "COpcAccessRights::CAccessRights";

    virtual ~COpcAccessRights() = default;
    void SetOwner(COpcUIControlInterface* owner) { m_pOwner = owner; }
    virtual void OnAccessRightsChanged(const CString& text, int level, const FILETIME& timeStamp, WORD quality);

private:
    COpcUIControlInterface* m_pOwner = nullptr;
};

// The NC's language: its language number (-1 for a code the NC table does not know) and the
// number as received.
class COpcLanguageSelection {
public:
    static constexpr char kName[] = "COpcLanguageSelection::CLanguageSelection";

    virtual ~COpcLanguageSelection() = default;
    void SetOwner(COpcUIControlInterface* owner) { m_pOwner = owner; }
    virtual void OnLanguageSelectionChanged(int language, int number, const FILETIME& timeStamp, WORD quality);

private:
    COpcUIControlInterface* m_pOwner = nullptr;
};

// The screen the NC asks for: its text and number.
class COpcScreenSwitch {
public:
    static constexpr char kName[] = "COpcScreenSwitch::CScreenSwitch";

    virtual ~COpcScreenSwitch() = default;
    void SetOwner(COpcUIControlInterface* owner) { m_pOwner = owner; }
    virtual void OnScreenChanged(const CString& text, int screen, const FILETIME& timeStamp, WORD quality);

private:
    COpcUIControlInterface* m_pOwner = nullptr;
};
