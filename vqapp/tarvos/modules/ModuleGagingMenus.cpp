// The soft-key menus of the gauging module: the table of its 21 menus, the captions and the
// language telegram, the key events and the screen selection keys.
#include "vqapp/tarvos/modules/ModuleGaging.h"

#include "vqapp/tarvos/modules/CalibrixExchange.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>

namespace {

// Tells CaptionOf where a caption comes from: the gauging lexicon, the common lexicon, or the
// row's text as it stands. The plus and minus kinds look up one lexicon key and append the sign,
// so "S_CONF" serves two keys with a single translation.
enum class GagingText { kNone, kGaging, kCommon, kLiteral, kGagingPlus, kGagingMinus };

// One soft key of the table. An event from 0 to 20 in `code` is the number of the menu to go to,
// higher values are actions that ActOnEvent looks up. The row {0, 5, 1, ...} thus makes key 5 of
// menu 0 open menu 1, and case 1 in ActOnEvent selects page 100 on the way.
struct GagingKeyRow {
    int menu;
    int key;
    int code;  // level byte, disable bit and event
    GagingText kind;
    const char* text;
};

// Has to stay outside 0..kMenuCount-1 and differ from the events handled in ActOnEvent. A key with
// this code then reaches the default case there, 0x1000 is not below 21, and the press has no
// effect.
constexpr int kNotUsed = 0x1000;

// Keys not listed have no caption and the unused code.
const GagingKeyRow kGagingKeys[] = {
    {0, 0, kL1 | 0x10F2, GagingText::kGaging, "ZERO"},
    {0, 1, kOff | 19, GagingText::kGaging, "CONFIG"},
    {0, 2, kOff | 5, GagingText::kGaging, "SELECT_SCREEN"},
    {0, 3, 6, GagingText::kGaging, "FLAGS"},
    {0, 4, 2, GagingText::kCommon, "SPECIAL_FUNCTIONS"},
    {0, 5, 1, GagingText::kCommon, "SETTINGS"},
    {1, 0, 0x10B6, GagingText::kLiteral, "IDI_UP"},
    {1, 1, 0x10B7, GagingText::kLiteral, "IDI_DOWN"},
    {1, 2, 0x10B8, GagingText::kLiteral, "IDI_INC"},
    {1, 3, 0x10B9, GagingText::kLiteral, "IDI_DEC"},
    {1, 4, 0x10BA, GagingText::kCommon, "MENU_JUMP"},
    {2, 0, kL1 | 10, GagingText::kGaging, "OPMODE"},
    {2, 1, kL2 | 8, GagingText::kGaging, "SCREEN_CONFIG"},
    {2, 2, kL1 | 12, GagingText::kGaging, "SENSOR_CONFIG"},
    {2, 4, kL4 | 0x10F4, GagingText::kGaging, "START_CALIBRIX"},
    {2, 5, 0, GagingText::kCommon, "MENU_BACK"},
    {4, 0, kL1 | 0x10F2, GagingText::kGaging, "MEASUREMENT_VALUE"},
    {4, 1, kL1 | 0x10F9, GagingText::kLiteral, "IDI_DEC"},
    {4, 2, kL1 | 0x10F7, GagingText::kLiteral, "IDI_INC"},
    {4, 3, kL1 | 0x110D, GagingText::kLiteral, "0.0001"},
    {4, 4, 0x110E, GagingText::kLiteral, "S+"},
    {4, 5, 0x10C9, GagingText::kCommon, "MENU_BACK"},
    {5, 0, 0x10E0, GagingText::kLiteral, "DISP"},
    {5, 1, 0x10E1, GagingText::kLiteral, "S1"},
    {5, 2, 0x10E2, GagingText::kLiteral, "S2"},
    {5, 3, 0x10E3, GagingText::kLiteral, "S3"},
    {5, 4, 0x10E4, GagingText::kLiteral, "S4"},
    {5, 5, 0, GagingText::kCommon, "MENU_BACK"},
    {6, 0, kL1 | 0x10CC, GagingText::kLiteral, "1"},
    {6, 1, kL1 | 0x10CD, GagingText::kLiteral, "2"},
    {6, 2, kL1 | 0x10CE, GagingText::kLiteral, "3"},
    {6, 3, kL1 | 0x10CF, GagingText::kLiteral, "4"},
    {6, 4, 0x10CA, GagingText::kGaging, "ALARM_CANCEL"},
    {6, 5, 0, GagingText::kCommon, "MENU_BACK"},
    {7, 0, 0x10CA, GagingText::kGaging, "ALARM_CANCEL"},
    {8, 0, kL2 | 0x10EC, GagingText::kLiteral, "IDI_UP"},
    {8, 1, kL2 | 0x10ED, GagingText::kLiteral, "IDI_DOWN"},
    {8, 2, kL2 | 0x10EE, GagingText::kLiteral, "IDI_LEFT"},
    {8, 3, kL2 | 0x10EF, GagingText::kLiteral, "IDI_RIGHT"},
    {8, 4, kL2 | 0x10F0, GagingText::kLiteral, "IDI_INC"},
    {8, 5, kL2 | 0x10F1, GagingText::kLiteral, "IDI_DEC"},
    {9, 0, kL1 | 0x10FE, GagingText::kLiteral, "IDI_DEC2"},
    {9, 1, kL1 | 0x10FD, GagingText::kLiteral, "IDI_DEC"},
    {9, 2, kL1 | 0x10FB, GagingText::kLiteral, "IDI_INC"},
    {9, 3, kL1 | 0x10FC, GagingText::kLiteral, "IDI_INC2"},
    {9, 5, 11, GagingText::kCommon, "MENU_BACK"},
    {10, 0, kL1 | 0x10F5, GagingText::kGaging, "AUTOMATIC_MODE"},
    {10, 1, kL1 | 0x10F6, GagingText::kGaging, "MANUAL_MODE"},
    {10, 2, kL4 | 0x1101, GagingText::kGaging, "GAGING_STANDBY"},
    {10, 5, 2, GagingText::kCommon, "MENU_BACK"},
    {11, 0, kL1 | 0x10FF, GagingText::kLiteral, "IDI_UP"},
    {11, 1, kL1 | 0x10FD, GagingText::kLiteral, "IDI_DEC"},
    {11, 2, kL1 | 0x10FB, GagingText::kLiteral, "IDI_INC"},
    {11, 3, kL1 | 0x110F, GagingText::kLiteral, "0.0001"},
    {11, 4, kL1 | 0x10CB, GagingText::kGaging, "AUTO_ZERO"},
    {11, 5, 0x10F3, GagingText::kCommon, "MENU_BACK"},
    {12, 0, kL1 | 0x1102, GagingText::kGaging, "ROTATE"},
    {12, 1, kL2 | 13, GagingText::kGaging, "EDIT"},
    {12, 2, kL2 | 0x1103, GagingText::kGaging, "RETRACT_JAW"},
    {12, 3, kL2 | 0x1104, GagingText::kGaging, "SINK_JAW"},
    {12, 5, kL1 | 0x1105, GagingText::kGaging, "UPDATE"},
    {13, 0, kL2 | 0x1106, GagingText::kLiteral, "IDI_UP"},
    {13, 1, kL2 | 0x1107, GagingText::kLiteral, "IDI_DOWN"},
    {13, 2, kL2 | 0x1108, GagingText::kLiteral, "IDI_INC"},
    {13, 3, kL2 | 0x1109, GagingText::kLiteral, "IDI_DEC"},
    {13, 4, kL2 | 0x110A, GagingText::kGaging, "SEARCH_CONNECT"},
    {13, 5, kL2 | 0x110B, GagingText::kGaging, "ACTION"},
    {13, 6, 12, GagingText::kCommon, "MENU_BACK"},
    {14, 6, kL2 | 0x110C, GagingText::kGaging, "CANCEL"},
    {15, 0, 0x10E0, GagingText::kLiteral, "DISP"},
    {15, 1, 0x10E1, GagingText::kLiteral, "S1"},
    {15, 2, 0x10E2, GagingText::kLiteral, "S2"},
    {15, 3, 0x10E3, GagingText::kLiteral, "S3"},
    {15, 4, 0x10E4, GagingText::kLiteral, "S4"},
    {16, 0, kL1 | 0x10FF, GagingText::kLiteral, "IDI_UP"},
    {16, 1, kL1 | 0x10FD, GagingText::kLiteral, "IDI_DEC"},
    {16, 2, kL1 | 0x10FB, GagingText::kLiteral, "IDI_INC"},
    {16, 3, kL1 | 0x110F, GagingText::kLiteral, "0.0001"},
    {16, 4, 0x10CB, GagingText::kGaging, "AUTO_ZERO"},
    {17, 0, kL1 | 0x1110, GagingText::kLiteral, "TR"},
    {17, 1, kL1 | 0x1114, GagingText::kGagingPlus, "S_CONF"},
    {17, 2, kL1 | 0x1115, GagingText::kGagingMinus, "S_CONF"},
    {18, 0, kL1 | 0x1102, GagingText::kGaging, "ROTATE"},
    {18, 1, kL2 | 13, GagingText::kGaging, "EDIT"},
    {18, 2, kL2 | 0x1103, GagingText::kGaging, "RETRACT_JAW"},
    {18, 3, kL2 | 0x1104, GagingText::kGaging, "SINK_JAW"},
    {18, 5, kL1 | 0x1105, GagingText::kGaging, "UPDATE"},
    {19, 0, kL1 | 0x1110, GagingText::kLiteral, "TR"},
    {19, 1, kL1 | 0x1114, GagingText::kGagingPlus, "S_CONF"},
    {19, 2, kL1 | 0x1115, GagingText::kGagingMinus, "S_CONF"},
    {19, 5, 0, GagingText::kCommon, "MENU_BACK"},
    {20, 0, kL1 | 0x10FF, GagingText::kLiteral, "IDI_UP"},
    {20, 1, kL1 | 0x1112, GagingText::kLiteral, "SECTO+"},
    {20, 2, kL1 | 0x1113, GagingText::kLiteral, "SECTO-"},
    {20, 4, kL1 | 0x10CB, GagingText::kGaging, "AUTO_ZERO"},
    {20, 5, 0x1111, GagingText::kCommon, "MENU_BACK"},
};

// Keys that post one message to the active view or the measure view and change no menu.
struct PostRow {
    // Must not be one of the held-key cases of ActOnEvent as well: that switch runs first and
    // returns, so the row would not be reached.
    int event;
    bool toMeasureView;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Searched from the top once the key's execution state is reached, and the first row with the
// event wins. Several keys may share a row: 0x10CB stands in menus 11, 16 and 20 and posts the
// same WM_ADJUSTZERO with 0x40 from each of them.
const PostRow kPosts[] = {
    {0x10B6, false, WM_MODULEACTION, 4, 2},       {0x10B7, false, WM_MODULEACTION, 4, 1},
    {0x10BA, false, WM_MODULEACTION, 1, 0},       {0x10CB, true, WM_ADJUSTZERO, 0x40, 0},
    {0x10EC, false, WM_MODULEACTION, 0x20, 0x21}, {0x10ED, false, WM_MODULEACTION, 0x20, 0x22},
    {0x10EE, false, WM_MODULEACTION, 0x20, 0x23}, {0x10EF, false, WM_MODULEACTION, 0x20, 0x24},
    {0x10F0, false, WM_MODULEACTION, 0x20, 1},    {0x10F1, false, WM_MODULEACTION, 0x20, 2},
    {0x10FF, true, WM_SELECTCHANNEL, 0, 1},       {0x1100, true, WM_SELECTCHANNEL, 0, 2},
    {0x1102, false, WM_MODULEACTION, 0x30, 0},    {0x1103, false, WM_SENSORACTION, 3, 0},
    {0x1104, false, WM_SENSORACTION, 4, 0},       {0x1105, false, WM_MODULEACTION, 0x40, 0},
    {0x1106, false, WM_MODULEACTION, 0x20, 0x21}, {0x1107, false, WM_MODULEACTION, 0x20, 0x22},
    {0x110A, false, WM_SENSORACTION, 1, 0},       {0x110B, false, WM_SENSORACTION, 2, 0},
    {0x110C, false, WM_SENSORACTION, 5, 0},       {0x1112, true, WM_SECTORRATE, 0, 1},
    {0x1113, true, WM_SECTORRATE, 0, 2},          {0x1114, true, WM_STEPSCONF, 0, 1},
    {0x1115, true, WM_STEPSCONF, 0, 2},
};

// Literal captions set again at every language change (the others keep their present text).
bool LiteralReloaded(int menu, int key)
{
    // The step keys 4/3, 11/3 and 16/3 are left out on purpose of their captions: these change
    // with the chosen step, and a reload from the table would show "0.0001" again while the coarse
    // step is still on.
    return (menu == 1 && key <= 3) || (menu == 6 && key <= 3) || (menu == 15 && key <= 4) || (menu == 16 && key <= 2);
}

CString CaptionOf(const GagingKeyRow& row)
{
    switch (row.kind) {
    case GagingText::kGaging:
        return GetGagingText(row.text);
    case GagingText::kCommon:
        return GetText(row.text);
    case GagingText::kGagingPlus:
        return GetGagingText(row.text) + " +";
    case GagingText::kGagingMinus:
        return GetGagingText(row.text) + " -";
    case GagingText::kLiteral:
        return row.text;
    case GagingText::kNone:
        break;
    }
    return CString();
}

}  // namespace

// Gives the whole table its defaults first and then lays the listed keys over it, so the order of
// the two loops matters. Captions from the lexicon stay empty here until UpdateMenuTexts fills
// them in.
void CModuleGaging::FillMenuTable()
{
    for (size_t menu = 0; menu < kMenuCount; ++menu) {
        for (size_t key = 0; key < kOwnedKeys; ++key) {
            // Keys 0 to 5 belong to the module in each menu, keys from 6 up just in menus 12 to
            // 18; elsewhere they get a null owner. Menus 13 and 14 need this, as they have their
            // back and cancel keys at position 6.
            const bool owned = key < 6 || (menu >= 12 && menu <= 18);
            m_nMenuCode[menu][key] = kNotUsed;
            m_pMenuOwner[menu][key] = owned ? this : nullptr;
        }
    }
    for (const GagingKeyRow& row : kGagingKeys) {
        // Replaces the complete code with its level and disable bits, so running this again later
        // would undo what SetKeyBit has changed since.
        m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
        m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] =
            row.kind == GagingText::kLiteral ? CString(row.text) : CString();
    }
}

// Brings device, views and captions to the current language in one go: the device gets a telegram,
// the views get a message, and the captions are looked up again from kGagingKeys.
void CModuleGaging::UpdateMenuTexts()
{
    const char* code = GagingLanguageCode(GetCurrentLanguage());
    // For "Francais" the bytes are 0x0A, 'F', 'R'. An unknown language yields "US", so two letters
    // are there to read in that case too.
    const BYTE language[] = {0x0A, static_cast<BYTE>(code[0]), static_cast<BYTE>(code[1])};
    ::SendData(ModuleTelegram::kConfiguration, m_nAddress, language, 3);
    PostMessageToViews(WM_LANGUAGECHANGED, 0, 0);
    for (const GagingKeyRow& row : kGagingKeys) {
        if (row.kind == GagingText::kLiteral && !LiteralReloaded(row.menu, row.key))
            continue;
        m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = CaptionOf(row);
    }
}

// Shows the step that the zero keys will use, by resolution. The coarse text is ten times the fine
// one: with m_nResolution 3 and the fine step the caption is "0.00001", after switching to coarse
// "0.0001". Menus 11 and 16 share m_bCoarseZeroStep, so both captions are set together whichever
// of them is showing.
void CModuleGaging::UpdateStepCaptions()
{
    const char* coarse = "0.001";
    const char* fine = "0.0001";
    if (m_nResolution == 3) {
        coarse = "0.0001";
        fine = "0.00001";
    } else if (m_nResolution == 4) {
        coarse = "0.00001";
        fine = "0.000001";
    }
    const char* caption = m_bCoarseZeroStep ? coarse : fine;
    m_strMenuCaption[11][3] = caption;
    m_strMenuCaption[16][3] = caption;
    PostModuleChanged();
}

// The bit disables, hence the negation. The two numbers after the menu are the first and last key
// of the range, so 17, 1, 2 covers both "S_CONF" keys and 11, 4, 4 the auto-zero key alone.
void CModuleGaging::EnableModeKeys(bool enable)
{
    SetKeyBit(11, 4, 4, kStateDisableBit, !enable);
    SetKeyBit(17, 1, 2, kStateDisableBit, !enable);
    SetKeyBit(19, 1, 2, kStateDisableBit, !enable);
    SetKeyBit(20, 1, 2, kStateDisableBit, !enable);
    SetKeyBit(20, 4, 4, kStateDisableBit, !enable);
}

void CModuleGaging::EnableMeasureViewKeys()
{
    if (HasView("measureview.dll")) {
        SetKeyBit(0, 0, 2, kStateDisableBit, false);
        // Without a measurement view this line is not reached and the keys of menu 4 keep their
        // bits; they are set afresh on the next call that finds the view.
        SetKeyBit(4, 1, 3, kStateDisableBit, !m_bZeroLine);
    } else {
        SetKeyBit(0, 0, 2, kStateDisableBit, true);
    }
}

// Bit n of `flags` stands for key n of the menu now showing: flags 0x05 enables keys 0 and 2 and
// disables the others. Since m_nMenu selects the row, a call made before a menu change acts on the
// old menu.
void CModuleGaging::OnEnableButtons(int flags, int /*variant*/)
{
    for (int key = 0; key < kOwnedKeys; ++key)
        SetKeyBit(m_nMenu, key, key, kStateDisableBit, ((flags >> key) & 1) == 0);
}

// Sends a changed copy, so m_stateRecord keeps its old mode byte and SelectScreenKey goes on
// judging by that until the mirror is updated. Bytes 3 and 7 go out as mirrored. The callers pass
// 2 for automatic, 1 for manual and 0 for standby.
void CModuleGaging::SendModeRecord(BYTE mode)
{
    BYTE record[8];
    std::copy(std::begin(m_stateRecord), std::end(m_stateRecord), record);
    record[0] = mode;
    record[1] = record[2] = record[4] = record[5] = record[6] = 0;
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, record, 8);
}

void CModuleGaging::SelectScreenKey(int event)
{
    // Maps the keys DISP, S1..S4 to 1..5. S2 is event 0x10E2 and gives 3.
    m_stateRecord[1] = static_cast<BYTE>(event - 0x10DF);
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "screen: %d", m_stateRecord[1]);
    // Modes 1 and 2 are the manual and automatic modes of SendModeRecord. In another mode byte 2
    // goes out as it stands and m_bDisplayScreen does not change.
    if (m_stateRecord[0] == 1 || m_stateRecord[0] == 2) {
        if (event == 0x10E0) {
            // Has to read byte 2 before the next assignment overwrites it with 0x33. A value from
            // 1 to 4 there takes the place of the 1 that the DISP key put into byte 1.
            if (m_stateRecord[2] >= 1 && m_stateRecord[2] <= 4)
                m_stateRecord[1] = m_stateRecord[2];
            m_stateRecord[2] = 0x33;
            m_bDisplayScreen = 1;
        } else {
            m_stateRecord[2] = 0x32;
            m_bDisplayScreen = 0;
        }
    }
    // Comes after the branch above because DisplayFlag may return m_bDisplayScreen, which was just
    // set there.
    SendMessageToViews(WM_SETDISPLAYMODE, static_cast<WPARAM>(DisplayFlag()));
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "new screen: %d --> 0x08", m_stateRecord[1]);
    m_stateRecord[4] = m_stateRecord[5] = m_stateRecord[6] = 0;
    SendRecord();
    // Byte 2 carries the command for this one telegram. Left in place, it would go out again with
    // the next SendRecord that does not set it.
    m_stateRecord[2] = 0;
}

// Steps through the values 2 to 5, which are S1 to S4 in SelectScreenKey, and leaves out the
// display screen: from 1 it goes to 2, from 5 it would reach 6 and wraps to 2. Byte 2 is cleared
// after sending for the same reason as there.
void CModuleGaging::NextScreen()
{
    int screen = m_stateRecord[1] + 1;
    if (screen > 5)
        screen = 2;
    m_stateRecord[1] = static_cast<BYTE>(screen);
    m_stateRecord[2] = 0x32;
    m_stateRecord[4] = m_stateRecord[5] = m_stateRecord[6] = 0;
    SendRecord();
    m_stateRecord[2] = 0;
}

// Keeps to one exchange at a time: a press during a running exchange is ignored. A finished one is
// replaced, and the new object is constructed before the assignment destroys the old.
void CModuleGaging::StartCalibrix()
{
    if (m_calibrix && m_calibrix->IsRunning())
        return;
    m_calibrix = std::make_unique<CCalibrixExchange>(this);
    m_calibrix->Start();
}

// Takes one key edge: `softkeyState` is 1 on press and 0 on release, and `execState` is the edge
// on which the key is to act. ActOnEvent does the work and may swap the event for a menu number;
// what is left here is the menu change and the data rates that depend on it.
void CModuleGaging::ProcessEvent(short execState, int event, short softkeyState)
{
    // After a press that changed the menu the finger is still on the key, and its release would
    // count as an event of the new menu. The flag stays set until the next press clears it below.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    const bool final = softkeyState == execState;
    const bool pressed = softkeyState == 1;
    // ActOnEvent has to come first, also on the edge that is not final, because held keys need
    // both edges. The range check after it guards the menu arrays against an index outside 0..20.
    if (!ActOnEvent(event, final, pressed) || !final || event < 0 || event >= kMenuCount)
        return;
    // Menu 0 is not in kRateMenus, so the rates are computed here when one of these menus is left
    // for it. m_nMenu is set beforehand so that the computation already finds the menu being
    // entered.
    if (event == 0 && (m_nMenu == 4 || m_nMenu == 9 || m_nMenu == 11 || m_nMenu == 16)) {
        m_nMenu = 0;
        ConfigModuleDataRate(0);
    }
    m_nMenu = event;
    m_bKeyUpHandled = 1;
    static const int kRateMenus[] = {4, 9, 11, 12, 13, 14, 16};
    if (std::find(std::begin(kRateMenus), std::end(kRateMenus), m_nMenu) != std::end(kRateMenus))
        ConfigModuleDataRate(0);
    // Menus 17 and 19 are the two with the "TR" key; for the others the views are told 0.
    PostMessageToViews(WM_SETTRMENU, m_nMenu == 17 || m_nMenu == 19 ? 1 : 0, 0);
}

// Runs the action of `event`; may replace it by the menu that follows. False when the event
// leads to no menu change.
bool CModuleGaging::ActOnEvent(int& event, bool final, bool pressed)
{
    // Builds the start and stop messages of a held key: wParam 2 with the step on press, 3 with 0
    // on release. The coarse "IDI_INC" key of menu 4 posts (2, 0x10) and then (3, 0).
    const auto held = [&](UINT message, LPARAM start, bool toMeasureView) {
        const WPARAM w = pressed ? 2 : 3;
        const LPARAM l = pressed ? start : 0;
        if (toMeasureView)
            PostToMeasureView(message, w, l);
        else
            PostToActiveView(message, w, l);
    };
    // Held keys act on press and on release.
    switch (event) {
    case 0x10B8:
        held(WM_MODULEACTION, 1, false);
        return false;
    case 0x10B9:
        held(WM_MODULEACTION, 2, false);
        return false;
    case 0x10F7:
        held(WM_ADJUSTVALUE, m_bCoarseValueStep ? 0x10 : 1, true);
        return false;
    case 0x10F9:
        held(WM_ADJUSTVALUE, m_bCoarseValueStep ? 0x20 : 2, true);
        return false;
    case 0x10FB:
        held(WM_ADJUSTZERO, m_bCoarseZeroStep ? 0x10 : 1, true);
        return false;
    // This key and 0x10FE use the coarse step whatever m_bCoarseZeroStep says; in menu 9 they sit
    // beside the single-step keys that do follow the flag.
    case 0x10FC:
        held(WM_ADJUSTZERO, 0x10, true);
        return false;
    case 0x10FD:
        held(WM_ADJUSTZERO, m_bCoarseZeroStep ? 0x20 : 2, true);
        return false;
    case 0x10FE:
        held(WM_ADJUSTZERO, 0x20, true);
        return false;
    // Not done through `held`, since here lParam keeps its direction, 1 or 2, on release as well.
    case 0x1108:
        PostToActiveView(WM_MODULEACTION, pressed ? 2 : 3, 1);
        return false;
    case 0x1109:
        PostToActiveView(WM_MODULEACTION, pressed ? 2 : 3, 2);
        return false;
    default:
        break;
    }
    // From here on an action runs once per keystroke. Without this test a message would be posted
    // or a record sent on press and again on release.
    if (!final)
        return false;
    for (const PostRow& row : kPosts) {
        if (row.event != event)
            continue;
        if (row.toMeasureView)
            PostToMeasureView(row.message, row.wParam, row.lParam);
        else
            PostToActiveView(row.message, row.wParam, row.lParam);
        return false;
    }
    CWnd* control = GetParent();
    const auto selectScreen = [&](int screen) {
        // SendMessage returns after the parent has handled the page change, so the menu that
        // ProcessEvent sets afterwards stands over one set during that change.
        if (control != nullptr)
            control->SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(screen), m_nAddress);
        m_bKeyUpHandled = 1;
    };
    switch (event) {
    case 1:
        selectScreen(100);
        return true;
    case 8:
        selectScreen(110);
        return true;
    case 10:
        // Points the back key of menu 10 at menu 2 whatever it held before.
        SetKey(10, 5, 2, GetText("MENU_BACK"));
        return true;
    // Reached from menu 2 to open page 120 and from menu 13 to go back. On page 120 itself the
    // page is not selected again; coming from menu 13, action 7 is posted as the counterpart of
    // the 6 that case 13 posts on entry.
    case 12:
        if (m_nPage == 120) {
            if (m_nMenu == 13)
                PostToActiveView(WM_SENSORACTION, 7, 0);
            m_bKeyUpHandled = 1;
        } else {
            selectScreen(120);
        }
        return true;
    case 13:
        PostToActiveView(WM_SENSORACTION, 6, 0);
        return true;
    // The same way back for page 230, whose menu 18 has the keys of menu 12.
    case 18:
        if (m_nMenu == 13 && m_nPage == 230)
            PostToActiveView(WM_SENSORACTION, 7, 0);
        m_bKeyUpHandled = 1;
        return true;
    case 0x10C8:
        SendMessageToViews(WM_SHOWZERO, 1);
        event = 4;
        return true;
    case 0x10C9:
        SendMessageToViews(WM_SHOWZERO, 0);
        RequestState();
        event = 0;
        return true;
    case 0x10CA:
        m_stateRecord[1] = m_stateRecord[2] = m_stateRecord[5] = 0;
        SendRecord();
        event = 0;
        return true;
    case 0x10CC:
    case 0x10CD:
    case 0x10CE:
    case 0x10CF:
    case 0x10D0:
        m_stateRecord[1] = m_stateRecord[2] = m_stateRecord[4] = m_stateRecord[5] = 0;
        // Flag key "3" is event 0x10CE and gives 3; 0x10D0 would give 5.
        m_stateRecord[6] = static_cast<BYTE>(event - 0x10CB);
        SendRecord();
        event = 0;
        return true;
    case 0x10E0:
    case 0x10E1:
    case 0x10E2:
    case 0x10E3:
    case 0x10E4:
        SelectScreenKey(event);
        return false;
    case 0x10F2:
        SendMessageToViews(WM_ZEROADJUST, 1);
        event = 11;
        return true;
    // Ends both displays because menu 11 can be entered from menu 4, where WM_SHOWZERO was
    // switched on beforehand. Page 210 returns to menu 16, its counterpart of menu 0.
    case 0x10F3:
        SendMessageToViews(WM_ZEROADJUST, 0);
        SendMessageToViews(WM_SHOWZERO, 0);
        RequestState();
        event = m_nPage == 210 ? 16 : 0;
        return true;
    case 0x10F4:
        StartCalibrix();
        return false;
    case 0x10F5:
        SendModeRecord(2);
        event = 0;
        return true;
    case 0x10F6:
        SendModeRecord(1);
        event = 0;
        return true;
    case 0x1101:
        SendModeRecord(0);
        event = 0;
        return true;
    case 0x110D:
        if (HasView("measureview.dll")) {
            m_bCoarseValueStep = !m_bCoarseValueStep;
            // The value step has its own flag and two fixed captions; m_nResolution affects the
            // zero step captions only.
            m_strMenuCaption[4][3] = m_bCoarseValueStep ? "0.001" : "0.0001";
        }
        return false;
    case 0x110E:
        NextScreen();
        return false;
    case 0x110F:
        if (HasView("measureview.dll")) {
            m_bCoarseZeroStep = !m_bCoarseZeroStep;
            UpdateStepCaptions();
        }
        return false;
    case 0x1110:
        SendMessageToViews(WM_SHOWTR, 1);
        event = 20;
        return true;
    case 0x1111:
        SendMessageToViews(WM_SHOWTR, 0);
        // Menu 17 of page 220 has no back key; menu 19 offers the same "TR" and "S_CONF" keys with
        // a way back to menu 0.
        event = m_nPage == 220 ? 17 : 19;
        return true;
    default:
        // A menu number without a case of its own, such as 5 or 6, needs no action and passes
        // straight through as the menu to show.
        return event >= 0 && event < kMenuCount;
    }
}
