// The module list: order by address, the menu recomputation after each addition, the module
// cycle (including a Q5 module without views standing at the cycle's cursor), the screen change
// and the overlap test on an empty list, as one table of scenarios run on fresh lists.
#include "TarvosTestSupport.h"

#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tarvostest::CTestControl;
using tarvostest::CTestModule;

// The views are attached before the module joins the list, so what the list computes during
// AddModule already sees them.
CTestModule* Add(CTestControl& control, int address, int views = 0, int type = ModuleType_AE)
{
    auto* module = new CTestModule(&control, address, type);
    for (int i = 0; i < views; ++i)
        module->AddBareView();
    control.modules.AddModule(module);
    return module;
}

std::string Selected(const CSystemConfiguration& list)
{
    const CModule* module = list.GetSelectedModule();
    return module ? std::to_string(module->m_nAddress) : "none";
}

// Presses the next-module key; the selected address (or "none") and, when a module was
// selected, a check that it filled key 0 of the arrays.
std::string Next(CSystemConfiguration& list)
{
    // The arrays are new for each press, so an entry left by an earlier press cannot pass the
    // check below.
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    const int result = list.SelectNextModule(codes, captions, owners);
    std::string text = std::to_string(result) + ":" + Selected(list);
    // The null test comes first because the other two conditions dereference owners[0]. No
    // expected string contains the appended text, so an unfilled menu fails the scenario's
    // comparison.
    if (result == 1 && (owners[0] == nullptr || codes[0] != owners[0]->m_nAddress || !owners[0]->m_bSelected))
        text += "(menu not filled by the selected module)";
    return text;
}

// A scenario packs all it observes into one string, which the test compares with `expected`;
// adding a case takes only a new row in the table.
struct Scenario {
    const char* name;
    std::function<std::string(CTestControl&)> run;
    const char* expected;
};

const Scenario kScenarios[] = {
    {"modules are kept by ascending address; an equal address goes after the existing one",
     [](CTestControl& c) {
         // Since C++17 the right side of an assignment is evaluated before the left, so the count
         // is read before Add runs: 0 + 1 for the first 5, 3 + 1 for the second. The device type
         // serves only as a tag that tells the two equal addresses apart.
         for (int address : {5, 2, 9, 5})
             Add(c, address)->m_nDeviceType = c.modules.GetModuleCount() + 1;  // insertion number
         std::string order;
         // GetNext returns the current element and advances pos, which becomes null after the
         // tail; hence the loop has no step of its own.
         for (POSITION pos = c.modules.GetModules().GetHeadPosition(); pos != nullptr;) {
             const CModule* module = c.modules.GetModules().GetNext(pos);
             order += std::to_string(module->m_nAddress) + "#" + std::to_string(module->m_nDeviceType) + " ";
         }
         return order;
     },
     "2#2 5#1 5#4 9#3 "},
    {"every module recomputes its menu once after each addition",
     [](CTestControl& c) {
         // The count includes a module's own addition: 5 is present for all three, 2 for the last
         // two and 9 for its own only.
         CTestModule* five = Add(c, 5);
         CTestModule* two = Add(c, 2);
         CTestModule* nine = Add(c, 9);
         return std::to_string(five->identified) + " " + std::to_string(two->identified) + " " +
                std::to_string(nine->identified);
     },
     "3 2 1"},
    {"with 2 (no views), 5 and 9 (views) and 5 selected the key selects 9, 5, 9",
     [](CTestControl& c) {
         Add(c, 2);
         Add(c, 5, 1);
         Add(c, 9, 2);
         // Starting from 5, the key reaches 9, then wraps round past 2, which has no views, back
         // to 5, and then 9 again.
         std::string steps = std::to_string(c.modules.SelectModuleAt(5));
         steps += ":" + Selected(c.modules);
         for (int i = 0; i < 3; ++i)
             steps += " " + Next(c.modules);
         return steps;
     },
     "1:5 1:9 1:5 1:9"},
    {"selecting a module without views by address changes nothing",
     [](CTestControl& c) {
         Add(c, 2);
         Add(c, 5, 1);
         c.modules.SelectModuleAt(5);
         const std::string result = std::to_string(c.modules.SelectModuleAt(2));
         return result + ":" + Selected(c.modules);
     },
     "0:5"},
    {"with no module showing views the key deselects every module and answers 0",
     [](CTestControl& c) {
         Add(c, 2);
         // Selected directly on the module, because SelectModuleAt refuses one without views; this
         // gives the key press a selection to clear.
         Add(c, 5)->SetSelected(1, 0);
         return Next(c.modules);
     },
     "0:none"},
    {"an empty list answers 0, none and false everywhere",
     [](CTestControl& c) {
         CTestModule stranger(nullptr, 4);
         const std::string next = Next(c.modules);
         return next + " " + std::to_string(c.modules.RemoveModule(&stranger)) + " " +
                (c.modules.FindModule(4) ? "found" : "none") + " " + std::to_string(c.modules.GetModuleCount());
     },
     "0:none 0 none 0"},
    {"a change from screen 3 to screen 4 deselects every module and restarts the cycle",
     [](CTestControl& c) {
         Add(c, 2);
         Add(c, 5, 1);
         Add(c, 9, 1);
         c.modules.SelectPage(3);
         c.modules.SelectModuleAt(9);
         c.modules.SelectPage(4);
         // Stored before the key is pressed: the operands of + have no fixed evaluation order, so
         // a single expression could read the selection after Next changed it.
         const std::string selected = Selected(c.modules);
         return selected + " " + Next(c.modules);
     },
     "none 1:5"},
    {"a change from screen 3 to screen 110 keeps the selected module selected",
     [](CTestControl& c) {
         Add(c, 5, 1);
         Add(c, 9, 1);
         c.modules.SelectPage(3);
         c.modules.SelectModuleAt(9);
         c.modules.SelectPage(110);
         return Selected(c.modules) + " " + std::to_string(c.modules.GetPage());
     },
     "9 110"},
    {"IsAreaOccupied answers false on an empty list whatever the window list holds",
     [](CTestControl& c) {
         CModule::m_wndList.AddTail(&c);  // covers (20, 30) to (820, 630) on the screen
         const CRect inside(30, 40, 40, 50);
         const bool empty = c.modules.IsAreaOccupied(inside);
         // This module has no views, so the overlap found next comes from the window list; the
         // module only makes the module list non-empty.
         Add(c, 5);
         const bool one = c.modules.IsAreaOccupied(inside);
         const bool outside = c.modules.IsAreaOccupied(CRect(900, 900, 910, 910));
         // The window list is static and outlives this scenario, while the control it points to is
         // destroyed after the scenario returns, so the entry must go first.
         CModule::m_wndList.RemoveAll();
         return std::string(empty ? "true" : "false") + " " + (one ? "true" : "false") + " " +
                (outside ? "true" : "false");
     },
     "false true false"},
    {"a Q5 module without views at the cursor is skipped, not taken again",
     [](CTestControl& c) {
         Add(c, 5, 1);
         const std::string first = Next(c.modules);  // selects 5; the cursor stands on it
         c.modules.DeselectModules();                // the cursor returns to the saved one (none)
         Add(c, 7, 0, ModuleType_Q5);                // appended: the cursor moves to it
         // The search has to pass 7 and wrap round to 5, the only module with a view.
         return first + " " + Next(c.modules);
     },
     "1:5 1:5"},
    {"removing the module the cycle stands on leaves the cycle usable",
     [](CTestControl& c) {
         Add(c, 5, 1);
         CTestModule* nine = Add(c, 9, 1);
         c.modules.SelectModuleAt(9);
         // Selecting 9 has put the cycle on the module being removed; `nine` is not used after
         // this call.
         const int removed = c.modules.RemoveModule(nine);
         return std::to_string(removed) + " " + Next(c.modules);
     },
     "1 1:5"},
};

TEST(ModuleList, Scenarios)
{
    for (const Scenario& scenario : kScenarios) {
        CTestControl control;
        EXPECT_EQ(scenario.run(control), scenario.expected) << scenario.name;
    }
    // Checks that no scenario left an entry in the window list shared by all controls.
    EXPECT_TRUE(CModule::m_wndList.IsEmpty());
}

TEST(ModuleList, SettingsTakeAnIndexOutsideTheTableAsItsNearestEnd)
{
    CTestModule module(nullptr, 5);
    struct Row {
        int index;
        int used;
    };
    for (const Row& row : {Row{0, 0}, Row{47, 47}, Row{60, 47}, Row{-1, 0}, Row{-1000, 0}}) {
        EXPECT_EQ(module.GetSetting(row.index), 255) << row.index << ": a new module answers 255";
        // SetSetting answers the index it really used. Index 60, for example, stores 48 in entry
        // 47 and returns 47; used + 1 also differs from the initial 255 in every row.
        EXPECT_EQ(module.SetSetting(row.index, static_cast<BYTE>(row.used + 1)), row.used) << row.index;
        EXPECT_EQ(module.GetSetting(row.index), row.used + 1) << row.index;
        // Reading the table itself shows which entry was written; GetSetting alone would only show
        // that both accessors treat the index alike.
        EXPECT_EQ(module.GetSettingsTable()[row.used], row.used + 1) << row.index;
        // Rows share entries (0, -1 and -1000 use entry 0; 47 and 60 use entry 47), and each row
        // first expects 255, so the entry is put back.
        module.SetSetting(row.used, 255);
    }
}

}  // namespace
