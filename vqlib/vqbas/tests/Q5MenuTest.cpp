// The six keys on screen of the Q5 soft-key menu, from the ten definitions and the page shown.
#include "vqlib/vqbas/Q5Menu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The page's side of the menu: every execution and menu change recorded.
class CRecordingMenu : public CQ5Menu {
public:
    // Presses, releases and menu changes go into one list, so a comparison with it checks their
    // order as well as their number.
    void onKeyUp(uint32_t eventId) override { calls.push_back("up " + std::to_string(eventId)); }
    void onKeyDown(uint32_t eventId) override { calls.push_back("down " + std::to_string(eventId)); }
    void onMenuChanged() override { calls.push_back("menu"); }

    std::vector<std::string> calls;
};

// Occupies the given positions with captions "P<n>", enabled unless the position is even.
template <typename Positions>
void Define(CQ5Menu& menu, const Positions& positions)
{
    for (int position : positions) {
        // The reference leads into the menu itself, so the fields below take effect without
        // addSoftKey.
        CQ5MenuEntry& entry = menu.Position(position);
        // The id gives the position away in the recorded calls: "down 107" is position 7.
        entry.eventId = static_cast<uint32_t>(100 + position);
        entry.caption = ("P" + std::to_string(position)).c_str();
        entry.occupied = 1;
        entry.enabled = position % 2;
    }
}

struct KeyCase {
    const char* name;
    // The list does not own its numbers. They live as long as the table because each row is
    // initialised in place; a row copied from a temporary would point at a dead array.
    std::initializer_list<int> occupied;
    int page;
    int rotationMode;
    // Captions and enabled states of keys 0..5.
    const char* captions[6];
    int enabled[6];
};

// Without an entry beyond position 6, key k shows position k + 1 and the mode is 0. Any entry
// beyond it turns key 5 into the paging key and leaves five positions to a page: on the second
// page key 1 shows 5 + 1 + 1 = 7. Page 3 is expected to read like page 1, so key 3 shows 5 + 3 + 1
// = 9.
const KeyCase kKeyCases[] = {
    {"six positions, no rotation", {1, 2, 3, 4, 5, 6}, 0, 0, {"P1", "P2", "P3", "P4", "P5", "P6"}, {1, 0, 1, 0, 1, 0}},
    {"seven positions, first page",
     {1, 2, 3, 4, 5, 6, 7},
     0,
     1,
     {"P1", "P2", "P3", "P4", "P5", ">>"},
     {1, 0, 1, 0, 1, 1}},
    {"seven positions, second page", {1, 2, 3, 4, 5, 6, 7}, 1, 2, {"P6", "P7", "", "", "", "<<"}, {0, 1, 0, 0, 0, 1}},
    {"only position 9, first page", {9}, 0, 1, {"", "", "", "", "", ">>"}, {0, 0, 0, 0, 0, 1}},
    {"only position 9, second page", {9}, 3, 2, {"", "", "", "P9", "", "<<"}, {0, 0, 0, 1, 0, 1}},
    {"nothing defined", {}, 0, 0, {"", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0}},
};

TEST(Q5Menu, KeysOnScreenFollowTheDefinitionsAndThePage)
{
    for (const KeyCase& c : kKeyCases) {
        CRecordingMenu menu;
        Define(menu, c.occupied);
        menu.m_nPage = c.page;
        EXPECT_EQ(menu.GetRotationMode(), c.rotationMode) << c.name;
        for (int key = 0; key < MAX_BUTTONS_WITHOUT_ROTATION; ++key) {
            EXPECT_STREQ(menu.getCaption(key).GetString(), c.captions[key]) << c.name << ", key " << key;
            EXPECT_EQ(menu.getIsEnabled(key), c.enabled[key]) << c.name << ", key " << key;
        }
    }
}

TEST(Q5Menu, KeysOffScreenReadAsThePagingKeyOrNothing)
{
    CRecordingMenu plain;
    Define(plain, std::vector<int>{1, 2, 3, 4, 5, 6});
    CRecordingMenu rotating;
    Define(rotating, std::vector<int>{1, 7});
    // With rotation every key outside 0 to 4 counts as the paging key, even -1 and 100; without it
    // such a key has no entry behind it.
    for (int key : {6, -1, 100}) {
        EXPECT_STREQ(plain.getCaption(key).GetString(), "") << key;
        EXPECT_EQ(plain.getIsEnabled(key), 0) << key;
        EXPECT_STREQ(rotating.getCaption(key).GetString(), ">>") << key;
        EXPECT_EQ(rotating.getIsEnabled(key), 1) << key;
    }
}

TEST(Q5Menu, AResetDefinitionIsFreeAgain)
{
    CRecordingMenu menu;
    Define(menu, std::vector<int>{1, 8});
    ASSERT_EQ(menu.GetRotationMode(), 1);
    // Position 8 was the only entry beyond 6, so freeing it ends the rotation. The mode follows
    // the current definitions, and nothing has to be told of the change.
    menu.Position(8).Reset();
    EXPECT_EQ(menu.GetRotationMode(), 0);
    EXPECT_EQ(menu.Position(8).eventId, 0u);
    EXPECT_TRUE(menu.Position(8).caption.IsEmpty());
    EXPECT_STREQ(menu.getCaption(0).GetString(), "P1");
}

TEST(Q5Menu, AddSoftKeyFillsPositionsOneToTenOnly)
{
    CRecordingMenu menu;
    EXPECT_EQ(menu.addSoftKey(10, 77, "Ten", 1, 1), 1);
    EXPECT_EQ(menu.Position(10).eventId, 77u);
    EXPECT_STREQ(menu.Position(10).caption.GetString(), "Ten");
    EXPECT_EQ(menu.addSoftKey(0, 1, "Zero", 1, 1), 0);
    EXPECT_EQ(menu.addSoftKey(11, 1, "Eleven", 1, 1), 0);
    // Position 10 holds 77 at this point, so the loop has to end before it. The zeros show that
    // the refused positions 0 and 11 did not spill into another entry.
    for (int position = 1; position < CQ5Menu::kPositions; ++position)
        EXPECT_EQ(menu.Position(position).eventId, 0u) << position;
    menu.resetSoftKeyList();
    EXPECT_EQ(menu.Position(10).eventId, 0u);
    EXPECT_EQ(menu.GetRotationMode(), 0);
}

struct PressCase {
    std::string name;
    std::vector<int> occupied;
    int page;
    int key;
    std::vector<std::string> calls;
    int pageAfter;
};

// Event ids are 100 plus the position, so key 1 on the second page gives 107. Position 6 is
// defined as disabled and still executes: the enabled state does not hold back a press. The paging
// key reports one menu change for press and release together and calls neither key hook.
const PressCase kPressCases[] = {
    {"six keys map one to one", {1, 2, 3, 4, 5, 6}, 0, 5, {"down 106", "up 106"}, 0},
    {"first page, key 0", {1, 2, 3, 4, 5, 6, 7}, 0, 0, {"down 101", "up 101"}, 0},
    {"second page, key 1", {1, 2, 3, 4, 5, 6, 7}, 1, 1, {"down 107", "up 107"}, 1},
    {"paging key turns to the second page", {1, 7}, 0, 5, {"menu"}, 1},
    {"paging key turns back", {1, 7}, 1, 5, {"menu"}, 0},
    {"key 6 without rotation selects nothing", {1, 2}, 0, 6, {}, 0},
    {"key 6 with rotation pages", {1, 7}, 0, 6, {"menu"}, 1},
};

TEST(Q5Menu, PressAndReleaseExecuteTheEntryOrPage)
{
    for (const PressCase& c : kPressCases) {
        CRecordingMenu menu;
        Define(menu, c.occupied);
        menu.m_nPage = c.page;
        // A new menu is inactive and would ignore the press.
        menu.m_bActive = 1;
        menu.softKeyDown(c.key);
        // The press is noted even when the key selects nothing, as key 6 does without rotation.
        EXPECT_EQ(menu.m_bKeyDown, 1) << c.name;
        menu.softKeyUp(c.key);
        EXPECT_EQ(menu.calls, c.calls) << c.name;
        EXPECT_EQ(menu.m_nPage, c.pageAfter) << c.name;
        EXPECT_EQ(menu.m_bKeyDown, 0) << c.name;
    }
}

TEST(Q5Menu, AnInactiveMenuOrAReleaseWithoutPressExecutesNothing)
{
    CRecordingMenu menu;
    Define(menu, std::vector<int>{1, 2, 3});
    // This press comes while the menu is still inactive, so it must not count as the press for a
    // release after activation.
    menu.softKeyDown(0);
    menu.softKeyUp(0);
    EXPECT_TRUE(menu.calls.empty());
    menu.m_bActive = 1;
    menu.softKeyUp(0);
    EXPECT_TRUE(menu.calls.empty());
    menu.softKeyDown(1);
    menu.m_bActive = 0;  // the view lost its selection between press and release
    menu.softKeyUp(1);
    // The press had already executed, so only the "up" is dropped. The pressed state is cleared
    // all the same, or a later release would pass for the end of this press.
    EXPECT_EQ(menu.calls, std::vector<std::string>{"down 102"});
    EXPECT_EQ(menu.m_bKeyDown, 0);
}

}  // namespace
