// The six keys on screen of the Q5 soft-key menu, from the ten definitions and the page shown.
#include "vqlib/vqbas/Q5Menu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Occupies the given positions with captions "P<n>", enabled unless the position is even.
void Define(CQ5Menu& menu, std::initializer_list<int> positions)
{
    for (int position : positions) {
        CQ5MenuEntry& entry = menu.Position(position);
        entry.eventId = static_cast<uint32_t>(100 + position);
        entry.caption = ("P" + std::to_string(position)).c_str();
        entry.occupied = 1;
        entry.enabled = position % 2;
    }
}

struct KeyCase {
    const char* name;
    std::initializer_list<int> occupied;
    int page;
    int rotationMode;
    // Captions and enabled states of keys 0..5.
    const char* captions[6];
    int enabled[6];
};

const KeyCase kKeyCases[] = {
    {"six positions, no rotation", {1, 2, 3, 4, 5, 6}, 0, 0, {"P1", "P2", "P3", "P4", "P5", "P6"}, {1, 0, 1, 0, 1, 0}},
    {"seven positions, first page", {1, 2, 3, 4, 5, 6, 7}, 0, 1, {"P1", "P2", "P3", "P4", "P5", ">>"}, {1, 0, 1, 0, 1, 1}},
    {"seven positions, second page", {1, 2, 3, 4, 5, 6, 7}, 1, 2, {"P6", "P7", "", "", "", "<<"}, {0, 1, 0, 0, 0, 1}},
    {"only position 9, first page", {9}, 0, 1, {"", "", "", "", "", ">>"}, {0, 0, 0, 0, 0, 1}},
    {"only position 9, second page", {9}, 3, 2, {"", "", "", "P9", "", "<<"}, {0, 0, 0, 1, 0, 1}},
    {"nothing defined", {}, 0, 0, {"", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0}},
};

TEST(Q5Menu, KeysOnScreenFollowTheDefinitionsAndThePage)
{
    for (const KeyCase& c : kKeyCases) {
        CQ5Menu menu;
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
    CQ5Menu plain;
    Define(plain, {1, 2, 3, 4, 5, 6});
    CQ5Menu rotating;
    Define(rotating, {1, 7});
    for (int key : {6, -1, 100}) {
        EXPECT_STREQ(plain.getCaption(key).GetString(), "") << key;
        EXPECT_EQ(plain.getIsEnabled(key), 0) << key;
        EXPECT_STREQ(rotating.getCaption(key).GetString(), ">>") << key;
        EXPECT_EQ(rotating.getIsEnabled(key), 1) << key;
    }
}

TEST(Q5Menu, AResetDefinitionIsFreeAgain)
{
    CQ5Menu menu;
    Define(menu, {1, 8});
    ASSERT_EQ(menu.GetRotationMode(), 1);
    menu.Position(8).Reset();
    EXPECT_EQ(menu.GetRotationMode(), 0);
    EXPECT_EQ(menu.Position(8).eventId, 0u);
    EXPECT_TRUE(menu.Position(8).caption.IsEmpty());
    EXPECT_STREQ(menu.getCaption(0).GetString(), "P1");
}

}  // namespace
