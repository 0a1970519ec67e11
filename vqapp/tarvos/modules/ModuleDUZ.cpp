// The hydro balancer's values: its menus of both pre-balancing kinds and of the old one, its key
// events, the old pre-balancing steps, and the fourth chamber's key.
#include "vqapp/tarvos/modules/ModuleDUZ.h"

#include "vqapp/tarvos/modules/internal/BalancerRows.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

using Act = CBalancerModule::Act;
using C = CBalancerModule::Caption;
using KeyRow = CBalancerModule::KeyRow;
// Used both in the key table and in OnCurrentConfiguration, so that the comparison there
// recognises the key as the table set it.
constexpr int kFourthChamber = kL1 | 0x1092;
constexpr BYTE kThreeChambers = 0x08;  // configuration byte 7: no fourth chamber

// Each row places a code and its caption text on one key of one menu. The number in the code is
// looked up elsewhere: START_AUTO_BAL carries 0x108B, which kDuzEvents maps to kState with 2,
// while MENU_NEXT carries 0x109C, which kDuzOldSteps maps to step 1. The same number may stand in
// several menus; 0x109D is IDI_UP in menus 11, 12 and 13 and means step 2 in each. A new key
// therefore needs its row here and, unless its number is already known, an entry in one of those
// tables.
const KeyRow kDuzRows[] = {
    // Menus of both kinds.
    {B, 0, 0, kL1 | 0x108B, C::kText, "START_AUTO_BAL", nullptr},
    {B, 0, 1, kL1 | 0x1, C::kText, "ZUV_MANUAL_BAL", nullptr},
    {B, 0, 3, kL1 | 0x109A, C::kText, "MENU_PREBALANCING", "ZUV_PREBAL"},
    {B, 0, 4, 0x13, C::kText, "SPECIAL_FUNCTIONS", nullptr},
    {B, 0, 5, 0x2, C::kText, "SETTINGS", nullptr},
    {B, 1, 0, kL1 | 0x108F, C::kText, "CHAMBER1", nullptr},
    {B, 1, 1, kL1 | 0x1090, C::kText, "CHAMBER2", nullptr},
    {B, 1, 2, kL1 | 0x1091, C::kText, "CHAMBER3", nullptr},
    {B, 1, 3, kFourthChamber, C::kText, "CHAMBER4", nullptr},
    {B, 1, 5, kL1 | 0x0, C::kText, "MENU_BACK", nullptr},
    {B, 2, 0, 0x1093, C::kText, "IDI_UP", nullptr},
    {B, 2, 1, 0x1094, C::kText, "IDI_DOWN", nullptr},
    {B, 2, 2, 0x1095, C::kText, "IDI_INC", nullptr},
    {B, 2, 3, 0x1096, C::kText, "IDI_DEC", nullptr},
    {B, 2, 4, 0x1097, C::kText, "MENU_JUMP", nullptr},
    {B, 19, 1, kL1 | 0x15, C::kText, "SPECTRUM", nullptr},
    {B, 19, 5, 0x0, C::kText, "MENU_BACK", nullptr},
    {B, 21, 0, 0x10AD, C::kText, "IDI_UP", nullptr},
    {B, 21, 1, 0x10AE, C::kText, "IDI_DOWN", nullptr},
    {B, 21, 2, 0x10AF, C::kText, "IDI_INC", nullptr},
    {B, 21, 3, 0x10B0, C::kText, "IDI_DEC", nullptr},
    {B, 21, 5, 0x10B1, C::kText, "PRINT", nullptr},
    {B, 21, 6, 0x10AB, C::kText, "ZUV_SPECTRUM_START", nullptr},
    // Old pre-balancing.
    {O, 3, 6, kOff | 0x10A8, C::kText, "MENU_SAVE", nullptr},
    {O, 4, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 4, 6, 0x109C, C::kText, "MENU_NEXT", nullptr},
    {O, 5, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 5, 6, 0x10A8, C::kText, "MENU_SAVE", nullptr},
    {O, 6, 1, 0x10A7, C::kText, "MENU_EXTRAS", nullptr},
    {O, 6, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 6, 6, 0x109C, C::kText, "MENU_NEXT", nullptr},
    {O, 7, 1, 0x10B2, C::kText, "CHECK_WEIGHTS", nullptr},
    {O, 7, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 7, 6, kOff | 0x10A8, C::kText, "MENU_SAVE", nullptr},
    {O, 8, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 8, 6, 0x109F, C::kText, "MENU_OK", nullptr},
    {O, 9, 1, 0x10A0, C::kText, "MENU_REBAL", nullptr},
    {O, 9, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 9, 6, 0x109F, C::kText, "MENU_OK", nullptr},
    {O, 10, 0, 0x10A3, C::kText, "IDI_SBA1", nullptr},
    {O, 10, 1, 0x10A2, C::kText, "IDI_SBA2", nullptr},
    {O, 10, 2, 0x10A4, C::kText, "IDI_SBA3", nullptr},
    {O, 10, 3, 0x10A1, C::kText, "IDI_SBA4", nullptr},
    {O, 10, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 10, 6, 0x10A8, C::kText, "MENU_SAVE", nullptr},
    {O, 11, 0, 0x109D, C::kText, "IDI_UP", nullptr},
    {O, 11, 1, 0x109E, C::kText, "IDI_DOWN", nullptr},
    {O, 11, 2, 0x10A5, C::kText, "IDI_INC", nullptr},
    {O, 11, 3, 0x10A6, C::kText, "IDI_DEC", nullptr},
    {O, 11, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 11, 6, 0x109F, C::kText, "MENU_OK", nullptr},
    {O, 12, 0, 0x109D, C::kText, "IDI_UP", nullptr},
    {O, 12, 1, 0x109E, C::kText, "IDI_DOWN", nullptr},
    {O, 12, 2, 0x10A5, C::kText, "IDI_INC", nullptr},
    {O, 12, 3, 0x10A6, C::kText, "IDI_DEC", nullptr},
    {O, 12, 4, 0x11C9, C::kText, "EDIT_SCREWTABLE", nullptr},
    {O, 12, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 12, 6, 0x10A8, C::kText, "MENU_SAVE", nullptr},
    {O, 13, 0, 0x109D, C::kText, "IDI_UP", nullptr},
    {O, 13, 1, 0x109E, C::kText, "IDI_DOWN", nullptr},
    {O, 13, 2, 0x11C6, C::kAdd, "ADD", nullptr},
    {O, 13, 3, 0x11C7, C::kText, "MENU_DELETE", nullptr},
    {O, 13, 4, 0x11C8, C::kText, "MENU_BACK", nullptr},
    {O, 13, 5, 0x10AA, C::kText, "MENU_JUMP", nullptr},
    {O, 13, 6, 0x10A8, C::kText, "MENU_SAVE", nullptr},
};

// Event numbers stand here without the kL1 and kOff bits that some key rows add, so CHAMBER3, kL1
// | 0x1091 in its row, is found as 0x1091 and gives kHeld with 3. The numbers 0x108C, 0x10AC and
// 0x10B5 have no key row above; they follow 0x108B, 0x10AB and 0x109A in kDuzCodes. 0x108C and
// 0x10AC both give kState with 1, and 0x10B5 does the same as 0x109A. No number appears both here
// and in kDuzOldSteps, so an event has one meaning at most.
const CBalancerModule::EventRow kDuzEvents[] = {
    {0x0, Act::kBack, 0, 0},      {0x1, Act::kState, 4, 0},           {0x2, Act::kSettings, 0, 0},
    {0x15, Act::kSpectrum, 0, 0}, {0x108B, Act::kState, 2, 0},        {0x108C, Act::kState, 1, 0},
    {0x10AC, Act::kState, 1, 0},  {0x108F, Act::kHeld, 1, 0},         {0x1090, Act::kHeld, 2, 0},
    {0x1091, Act::kHeld, 3, 0},   {0x1092, Act::kHeld, 4, 0},         {0x1093, Act::kAction, 4, 2},
    {0x1094, Act::kAction, 4, 1}, {0x1095, Act::kIncDec, 1, 0},       {0x1096, Act::kIncDec, 2, 0},
    {0x1097, Act::kAction, 1, 0}, {0x109A, Act::kPrebalancing, 0, 0}, {0x10B5, Act::kPrebalancing, 0, 0},
    {0x10AB, Act::kState, 8, 0},  {0x10AD, Act::kGraph, 80, 0},       {0x10AE, Act::kGraph, 80, 0},
    {0x10AF, Act::kGraph, 64, 0}, {0x10B0, Act::kGraph, 79, 0},       {0x10B1, Act::kPrint, 0, 0},
};

// Old pre-balancing: event -> WM_PREBALSTEP step (0x10A5 and 0x10A6 are the held step keys).
const int kDuzOldSteps[][2] = {
    {0x109B, 0},  {0x109C, 1},  {0x109D, 2},  {0x109E, 3},  {0x109F, 4},  {0x10A0, 5},  {0x10A1, 6},
    {0x10A2, 7},  {0x10A3, 8},  {0x10A4, 9},  {0x10A7, 14}, {0x10A8, 15}, {0x10A9, 16}, {0x10AA, 17},
    {0x10B2, 18}, {0x11C6, 21}, {0x11C7, 22}, {0x11C8, 23}, {0x11C9, 24},
};

// The values are matched to the fields of Codes by position alone, so an entry added or moved here
// must follow the order of that struct; neighbouring numbers or flags that change places would
// still compile. The lengths come from std::size, so rows can be added to the tables above without
// touching this one. 0x10A5 and 0x10A6, the held step keys, are given here because neither event
// table contains them.
const CBalancerModule::Codes kDuzCodes = {
    {ModuleType_DUZ, 3, CBalancerModule::kMenuCount, Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
     CBalancerModule::kWatchdogMs, CBalancerModule::kRepeatTimer, CBalancerModule::kRepeatMs, kBalancerChain,
     std::size(kBalancerChain), 3},
    0x108B,
    0x108C,
    0x109A,
    0x10B5,
    0x10AB,
    0x10AC,
    ModuleType_DUZ,
    false,  // no N-position run
    false,  // the state gives key 0 the single-plane captions
    true,   // the pre-balancing key keeps its bit 28
    true,   // only the PC at 100 pre-balances
    false,  // posts nothing to its page when back online
    false,  // the partner joins only the old pre-balancing
    {10, 0, 25},
    0x14000000,
    12,
    "hydroview1.dll",
    "hydrobal.dll",
    850,
    2,
    kDuzRows,
    std::size(kDuzRows),
    kDuzEvents,
    std::size(kDuzEvents),
    0x10A5,
    0x10A6,
    kDuzOldSteps,
    std::size(kDuzOldSteps),
};

}  // namespace

// The base class does all the building from kDuzCodes, which has static storage and so outlives
// every module. While the base constructor runs, virtual calls do not yet reach this class: a
// configuration handled during that time would not come to OnCurrentConfiguration below.
CModuleDUZ::CModuleDUZ(CWnd* parent, int address, const CString& name, int currentPage)
    : CBalancerModule(kDuzCodes, parent, address, name, currentPage)
{
}

// Works from a single byte: 0x0A & 0x08 is not zero and means three chambers, 0x02 & 0x08 is zero
// and means four. The caller must pass at least eight bytes, as slot[7] is read directly.
void CModuleDUZ::OnCurrentConfiguration(const BYTE* slot)
{
    // Bit 3 of configuration byte 7 takes the fourth chamber's key out of use.
    const bool three = (slot[7] & kThreeChambers) != 0;
    // Code and caption are chosen together, so an unused key also loses its text.
    const int code = three ? kUnusedKey : kFourthChamber;
    const CString caption = three ? CString() : GetText("CHAMBER4");
    // The code now on the key serves as the memory of the last configuration. A telegram that
    // repeats the same chamber count changes nothing and posts nothing; only a switch between
    // three and four chambers gets through.
    if (m_nMenuCode[kMenuManual][3] != code) {
        SetKey(kMenuManual, 3, code, caption);
        // Posted after the key is set, so whoever handles the message finds the new code and
        // caption.
        PostModuleChanged();
    }
}
