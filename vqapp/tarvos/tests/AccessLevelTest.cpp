// The control's access level on its own: codes and security numbers both ways, the keys of the
// access menu, the operator's choice while the NC decides the level, and a level granted with or
// without its password.
#include "vqapp/tarvos/AccessLevel.h"

#include "vqapp/tarvos/MenuTable.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAccessTestExpert = 0x02000000;
constexpr int kAccessTestService = 0x04000000;

TEST(AccessLevelTest, LevelsSecurityNumbersAndMenuKeys)
{
    struct Row {
        int level;
        LONG security;  // what the level gives pages and user functions
        int key;        // its key of the access menu
        bool service;
        int valid;  // what the module objects get
    };
    const Row rows[] = {
        {0, 0, 0, false, 0},
        {kAccessOperator, 1, 1, false, kAccessOperator},
        {kAccessTestExpert, 2, 2, false, kAccessTestExpert},
        {kAccessAdministrator, 3, 3, false, kAccessAdministrator},
        {kAccessTestService, 0, 4, true, kAccessTestService},
        {kAccessServiceMax, 0, 4, true, kAccessServiceMax},
        {0x06000000, 0, -1, false, 0},
        {kAccessOperator | 1, 0, -1, false, kAccessOperator | 1},  // inside the range: passed on
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CAccessLevel::SecurityOf(r.level), r.security) << std::hex << r.level;
        EXPECT_EQ(CAccessLevel::KeyOfLevel(r.level), r.key) << std::hex << r.level;
        EXPECT_EQ(CAccessLevel::IsService(r.level), r.service) << std::hex << r.level;
        CAccessLevel access;
        access.SetLevel(r.level);
        EXPECT_EQ(access.ValidLevel(), r.valid) << std::hex << r.level;
    }
    // Security numbers back to levels; any other number leaves the level.
    const int fromSecurity[] = {0, kAccessOperator, kAccessTestExpert, kAccessAdministrator};
    for (LONG security = 0; security < 4; ++security)
        EXPECT_EQ(CAccessLevel::LevelOfSecurity(security, kAccessTestService), fromSecurity[security]) << security;
    EXPECT_EQ(CAccessLevel::LevelOfSecurity(4, kAccessTestService), kAccessTestService);
    EXPECT_EQ(CAccessLevel::LevelOfSecurity(kAccessOperator, kAccessTestExpert), kAccessTestExpert)
        << "a level code is no number";
    // The keys of the access menu choose the levels; key 4 the higher service level.
    const int ofKey[] = {0, kAccessOperator, kAccessTestExpert, kAccessAdministrator, kAccessServiceMax};
    for (int key = 0; key < 5; ++key)
        EXPECT_EQ(CAccessLevel::LevelOfKey(key), ofKey[key]) << key;
    EXPECT_STREQ(CAccessLevel::Name(kAccessTestService).GetString(), "Service");
    EXPECT_STREQ(CAccessLevel::Name(kAccessServiceMax).GetString(), "Service");
    EXPECT_TRUE(CAccessLevel::Name(0x06000000).IsEmpty());
}

TEST(AccessLevelTest, TheAccessMenuDisablesTheCurrentLevelAndThePasswordUnderTheNc)
{
    CMenuTable menus;
    // Keys 0..4 and 6 as the menu table holds them, key 2 left disabled by an earlier showing.
    for (int key = 0; key < 7; ++key)
        menus.SetCode(kMenuAccess, key, 0x1000 + key);
    menus.SetCode(kMenuAccess, 2, (0x1000 + 2) | kSoftkeyDisabledBit);
    CAccessLevel access;
    access.SetLevel(kAccessServiceMax);
    access.PrepareMenu(menus);
    for (int key = 0; key < 7; ++key) {
        const bool disabled = key == 4;
        EXPECT_EQ(menus.Code(kMenuAccess, key) & kSoftkeyDisabledBit, disabled ? kSoftkeyDisabledBit : 0) << key;
        EXPECT_EQ(menus.Code(kMenuAccess, key) & ~kSoftkeyDisabledBit, 0x1000 + key) << key;
    }

    access.SetLevel(kAccessOperator);
    access.SetFollowsNc(true);
    access.PrepareMenu(menus);
    for (int key = 0; key < 7; ++key) {
        const bool disabled = key == 1 || key == 6;
        EXPECT_EQ(menus.Code(kMenuAccess, key) & kSoftkeyDisabledBit, disabled ? kSoftkeyDisabledBit : 0) << key;
    }
    EXPECT_EQ(menus.Code(kMenuAccess, 5), 0x1005) << "key 5 is not the access menu's to change";
}

TEST(AccessLevelTest, WhileTheNcDecidesOnlyServiceChoosesAndPasswordsAreRemembered)
{
    struct Case {
        bool followsNc;
        int level;
        bool serviceKey;
        bool mayChoose;
    };
    const Case cases[] = {
        {false, kAccessOperator, false, true},  {true, kAccessOperator, false, false},
        {true, kAccessOperator, true, true},    {true, kAccessTestService, false, true},
        {true, kAccessServiceMax, false, true}, {true, 0, false, false},
    };
    for (const Case& c : cases) {
        CAccessLevel access;
        access.SetFollowsNc(c.followsNc);
        access.SetLevel(c.level);
        EXPECT_EQ(access.MayChoose(c.serviceKey), c.mayChoose) << c.followsNc << std::hex << c.level << c.serviceKey;
    }

    CAccessLevel access;
    EXPECT_EQ(access.Level(), kAccessAdministrator) << "a new control";
    EXPECT_FALSE(access.LoweredWithoutPassword());
    access.Grant(kAccessOperator, false);
    EXPECT_EQ(access.Level(), kAccessOperator);
    EXPECT_TRUE(access.LoweredWithoutPassword());
    access.Grant(kAccessTestExpert, true);
    EXPECT_EQ(access.Level(), kAccessTestExpert);
    EXPECT_FALSE(access.LoweredWithoutPassword());
    const int defaults[] = {3, 3, 3, 2, 1, 1, 0, 0};
    for (int nc = 0; nc < 8; ++nc)
        EXPECT_EQ(access.NcRights()[nc], defaults[nc]) << nc;
}

// The NC's level numbers index the control's table; only a known control level other than the
// current one changes anything, and never over the higher service level.
TEST(AccessLevelHelper, NcLevelsGiveTheTablesLevelOrNoChange)
{
    struct Case {
        bool followsNc;
        int current;
        int ncLevel;
        int result;  // -1: no change
    };
    const Case cases[] = {
        {true, 0, 3, kAccessTestExpert},
        {true, 0, 0, kAccessAdministrator},
        {true, 0, 4, kAccessOperator},
        {true, kAccessOperator, 4, -1},  // already that level
        {true, 0, 8, -1},
        {true, 0, -1, -1},
        {true, 0, 1000, -1},
        {true, 0, 2, -1},  // table entry 4: no control level
        {true, 0, 1, -1},  // table entry -1
        {false, 0, 3, -1},
        {true, kAccessServiceMax, 0, -1},
        {true, kAccessTestService, 0, kAccessAdministrator},  // only the higher service level stays
    };
    for (const Case& c : cases) {
        CAccessLevel access;
        access.NcRights()[2] = 4;
        access.NcRights()[1] = -1;
        access.SetFollowsNc(c.followsNc);
        access.SetLevel(c.current);
        EXPECT_EQ(access.LevelFromNc(c.ncLevel), c.result)
            << c.followsNc << " " << std::hex << c.current << std::dec << " " << c.ncLevel;
    }
}

}  // namespace
