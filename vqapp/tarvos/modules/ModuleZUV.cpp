// The mechanical balancer's values: its menus of both pre-balancing kinds and of the old one, its
// key events and the old pre-balancing steps.
#include "vqapp/tarvos/modules/ModuleZUV.h"

#include "vqapp/tarvos/modules/internal/BalancerRows.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

using Act = CBalancerModule::Act;
using C = CBalancerModule::Caption;
using KeyRow = CBalancerModule::KeyRow;

// One row describes one key: menu, key, event code with its extra bits, and the caption. The low
// part of the code links a row to the tables below: 0x1003 is found in kZuvEvents, while the codes
// of menus 3 to 13 are found in kZuvOldSteps, apart from 0x1038 and 0x1039, which kZuvCodes names
// separately. Menus 11 and 12 have the same first four keys and differ from key 4 on. A new code
// needs its row in one of those tables as well.
const KeyRow kZuvRows[] = {
    // Menus of both kinds.
    {B, 0, 0, kL1 | 0x1003, C::kText, "START_AUTO_BAL", nullptr},
    {B, 0, 1, kL1 | 0x1, C::kText, "ZUV_MANUAL_BAL", nullptr},
    {B, 0, 2, kL1 | 0x101D, C::kText, "START_NPOS", nullptr},
    {B, 0, 3, kL1 | 0x1069, C::kText, "MENU_PREBALANCING", "ZUV_PREBAL"},
    {B, 0, 4, 0x13, C::kText, "SPECIAL_FUNCTIONS", nullptr},
    {B, 0, 5, 0x2, C::kText, "SETTINGS", nullptr},
    {B, 1, 0, kL1 | 0x1004, C::kText, "IDI_SBA1", nullptr},
    {B, 1, 1, kL1 | 0x1005, C::kText, "IDI_SBA2", nullptr},
    {B, 1, 2, kL1 | 0x1006, C::kText, "IDI_SBA3", nullptr},
    {B, 1, 3, kL1 | 0x1007, C::kText, "IDI_SBA4", nullptr},
    {B, 1, 5, kL1 | 0x0, C::kText, "MENU_BACK", nullptr},
    {B, 2, 0, 0x100A, C::kText, "IDI_UP", nullptr},
    {B, 2, 1, 0x100B, C::kText, "IDI_DOWN", nullptr},
    {B, 2, 2, 0x100C, C::kText, "IDI_INC", nullptr},
    {B, 2, 3, 0x100D, C::kText, "IDI_DEC", nullptr},
    {B, 2, 4, 0x100E, C::kText, "MENU_JUMP", nullptr},
    {B, 19, 1, kL1 | 0x15, C::kText, "SPECTRUM", nullptr},
    {B, 19, 5, 0x0, C::kText, "MENU_BACK", nullptr},
    {B, 21, 0, 0x1077, C::kText, "IDI_UP", nullptr},
    {B, 21, 1, 0x1078, C::kText, "IDI_DOWN", nullptr},
    {B, 21, 2, 0x1079, C::kText, "IDI_INC", nullptr},
    {B, 21, 3, 0x107A, C::kText, "IDI_DEC", nullptr},
    {B, 21, 5, 0x107B, C::kText, "PRINT", nullptr},
    {B, 21, 6, 0x1075, C::kText, "ZUV_SPECTRUM_START", nullptr},
    // Old pre-balancing.
    {O, 3, 6, kOff | 0x103B, C::kText, "MENU_SAVE", nullptr},
    {O, 4, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 4, 6, 0x102F, C::kText, "MENU_NEXT", nullptr},
    {O, 5, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 5, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
    {O, 6, 1, 0x103A, C::kText, "MENU_EXTRAS", nullptr},
    {O, 6, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 6, 6, 0x102F, C::kText, "MENU_NEXT", nullptr},
    {O, 7, 1, 0x103E, C::kText, "CHECK_WEIGHTS", nullptr},
    {O, 7, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 7, 6, kOff | 0x103B, C::kText, "MENU_SAVE", nullptr},
    {O, 8, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 8, 6, 0x1032, C::kText, "MENU_OK", nullptr},
    {O, 9, 1, 0x1033, C::kText, "MENU_REBAL", nullptr},
    {O, 9, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 9, 6, 0x1032, C::kText, "MENU_OK", nullptr},
    {O, 10, 0, 0x1036, C::kText, "IDI_SBA1", nullptr},
    {O, 10, 1, 0x1035, C::kText, "IDI_SBA2", nullptr},
    {O, 10, 2, 0x1037, C::kText, "IDI_SBA3", nullptr},
    {O, 10, 3, 0x1034, C::kText, "IDI_SBA4", nullptr},
    {O, 10, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 10, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
    {O, 11, 0, 0x1030, C::kText, "IDI_UP", nullptr},
    {O, 11, 1, 0x1031, C::kText, "IDI_DOWN", nullptr},
    {O, 11, 2, 0x1038, C::kText, "IDI_INC", nullptr},
    {O, 11, 3, 0x1039, C::kText, "IDI_DEC", nullptr},
    {O, 11, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 11, 6, 0x1032, C::kText, "MENU_OK", nullptr},
    {O, 12, 0, 0x1030, C::kText, "IDI_UP", nullptr},
    {O, 12, 1, 0x1031, C::kText, "IDI_DOWN", nullptr},
    {O, 12, 2, 0x1038, C::kText, "IDI_INC", nullptr},
    {O, 12, 3, 0x1039, C::kText, "IDI_DEC", nullptr},
    {O, 12, 4, 0x1042, C::kText, "EDIT_SCREWTABLE", nullptr},
    {O, 12, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 12, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
    {O, 13, 0, 0x1030, C::kText, "IDI_UP", nullptr},
    {O, 13, 1, 0x1031, C::kText, "IDI_DOWN", nullptr},
    {O, 13, 2, 0x103F, C::kAdd, "ADD", nullptr},
    {O, 13, 3, 0x1040, C::kText, "MENU_DELETE", nullptr},
    {O, 13, 4, 0x1041, C::kText, "MENU_BACK", nullptr},
    {O, 13, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
    {O, 13, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
};

// Codes stand here without the bits that kZuvRows adds, so kL1 | 0x1003 there matches 0x1003 here.
// Several codes may lead to the same result: 0x1015, 0x101E and 0x1076 each carry state 1. The
// kHeld rows carry the key number, which is the code less 0x1003, giving 1 to 4. The rows are not
// in ascending order, for example 0x1076 precedes 0x101D, so a search must not rely on sorted
// codes.
const CBalancerModule::EventRow kZuvEvents[] = {
    {0x0, Act::kBack, 0, 0},
    {0x1, Act::kState, 4, 0},
    {0x2, Act::kSettings, 0, 0},
    {0x15, Act::kSpectrum, 0, 0},
    {0x1003, Act::kState, 2, 0},
    {0x1004, Act::kHeld, 1, 0},
    {0x1005, Act::kHeld, 2, 0},
    {0x1006, Act::kHeld, 3, 0},
    {0x1007, Act::kHeld, 4, 0},
    {0x100A, Act::kAction, 4, 2},
    {0x100B, Act::kAction, 4, 1},
    {0x100C, Act::kIncDec, 1, 0},
    {0x100D, Act::kIncDec, 2, 0},
    {0x100E, Act::kAction, 1, 0},
    {0x1015, Act::kState, 1, 0},
    {0x101E, Act::kState, 1, 0},
    {0x1076, Act::kState, 1, 0},
    {0x101D, Act::kState, 6, 0},
    {0x1069, Act::kPrebalancing, 0, 0},
    {0x10B4, Act::kPrebalancing, 0, 0},
    {0x1075, Act::kState, 8, 0},
    {0x1077, Act::kGraph, 80, 0},
    {0x1078, Act::kGraph, 80, 0},
    {0x1079, Act::kGraph, 64, 0},
    {0x107A, Act::kGraph, 79, 0},
    {0x107B, Act::kPrint, 0, 0},
};

// Old pre-balancing: event -> WM_PREBALSTEP step (0x1038 and 0x1039 are the held step keys).
const int kZuvOldSteps[][2] = {
    {0x102E, 0},  {0x102F, 1},  {0x1030, 2},  {0x1031, 3},  {0x1032, 4},  {0x1033, 5},  {0x1034, 6},
    {0x1035, 7},  {0x1036, 8},  {0x1037, 9},  {0x103A, 14}, {0x103B, 15}, {0x103C, 16}, {0x103D, 17},
    {0x103E, 18}, {0x103F, 21}, {0x1040, 22}, {0x1041, 23}, {0x1042, 24},
};

// The values are matched to the members by position alone, so swapping two neighbours of the same
// type, such as two of the flags or two event codes, compiles without complaint and changes the
// behaviour. Tables are passed as a pointer with std::size, so added rows are counted without
// further edits. The tables have static storage and therefore outlive the modules that refer to
// them.
const CBalancerModule::Codes kZuvCodes = {
    {ModuleType_ZUV, 1, CBalancerModule::kMenuCount, Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
     CBalancerModule::kWatchdogMs, CBalancerModule::kRepeatTimer, CBalancerModule::kRepeatMs, kBalancerChain,
     std::size(kBalancerChain), 3},
    0x1003,
    0x1015,
    0x1069,
    0x10B4,
    0x1075,
    0x1076,
    ModuleType_ZUV,
    true,   // N-position run
    true,   // two-level captions
    false,  // the pre-balancing key's code word is replaced whole
    false,  // any PC may pre-balance
    true,   // re-initialises the pre-balancing page when back online
    true,   // the partner follows
    {10, 10, 25},
    0x11000000,
    13,
    "mechview1.dll",
    "mechbal.dll",
    890,
    1,
    kZuvRows,
    std::size(kZuvRows),
    kZuvEvents,
    std::size(kZuvEvents),
    0x1038,
    0x1039,
    kZuvOldSteps,
    std::size(kZuvOldSteps),
};

}  // namespace

// The class adds no members and overrides nothing; its whole difference lies in the values passed
// to the base. They have to go in as an argument, because while the base constructor runs the
// object is not yet a CModuleZUV and a virtual call could not reach this class. kZuvCodes is a
// constant of this file, so each module of the class works from the same single copy.
CModuleZUV::CModuleZUV(CWnd* parent, int address, const CString& name, int currentPage)
    : CBalancerModule(kZuvCodes, parent, address, name, currentPage)
{
}
