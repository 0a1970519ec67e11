// The control's soft keys on their own: the key list fired only when it changed (or forced),
// each shown key with its text or icon and enabled by the access level and its disabled bit,
// menus laid over the keys a module filled, and a module's keys emptied when it goes.
#include "vqapp/tarvos/SoftkeyBar.h"

#include "vqapp/tarvos/modules/base/Module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kOperator = 0x01000000;
constexpr int kAdministrator = 0x03000000;

struct FiredKey {
    std::string keyId;
    std::string caption;
    std::string icon;  // "(null)" for a text key
    LONG position;
    SHORT visible;
    SHORT enable;
    LONG eventId;
    bool operator==(const FiredKey&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FiredKey& key)
{
    return out << "{" << key.keyId << ", '" << key.caption << "', " << key.icon << ", " << key.position << ", "
               << key.visible << ", " << key.enable << ", " << key.eventId << "}";
}

class RecordingSoftkeyEvents final : public CSoftkeyEvents {
public:
    std::vector<std::string> calls;  // "reset", "add", "update" in order
    std::vector<FiredKey> keys;      // the keys of the last list

    void ResetSoftkeyList() override
    {
        calls.push_back("reset");
        keys.clear();
    }
    void AddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position, SHORT visible,
                    SHORT enable, LONG eventId) override
    {
        calls.push_back("add");
        keys.push_back({keyId, caption, iconName != nullptr ? iconName : "(null)", position, visible, enable, eventId});
    }
    void UpdateSoftkeyList() override { calls.push_back("update"); }
};

// Menu 2 of a bar: the kinds of key the control has.
void FillMenu(CSoftkeyBar& bar)
{
    CMenuTable& menus = bar.Menus();
    menus.SetKey(2, 0, kOperator | 1, "MAIN");
    menus.SetKey(2, 1, kAdministrator | 2, "ADMIN");
    menus.SetKey(2, 2, kSoftkeyDisabledBit | 3, "IDI_BACK");
    menus.SetKey(2, 3, 4, "IDI_UP");
    menus.SetKey(2, 4, kEmptySoftkey, "EMPTY CODE");
    menus.SetKey(2, 5, 6, "");
    menus.SetKey(2, 7, kOperator | 8, "IDIOM");  // "IDI" at the start is an icon all the same
    bar.SetCurrentMenu(2);
}

TEST(SoftkeyBarTest, ShownKeysCarryTextOrIconAndAreEnabledByLevelAndDisabledBit)
{
    CSoftkeyBar bar;
    FillMenu(bar);
    RecordingSoftkeyEvents events;
    bar.Show(0, kOperator, events);

    const std::vector<FiredKey> expected = {
        {"0", "MAIN", "(null)", 1, 1, 1, 0},    {"1", "ADMIN", "(null)", 2, 1, 0, 1},
        {"2", "", "IDI_BACKX.ico", 3, 1, 0, 2}, {"3", "", "IDI_UP.ico", 4, 1, 1, 3},
        {"7", "", "IDIOM.ico", 8, 1, 1, 7},
    };
    EXPECT_EQ(events.keys, expected);
    ASSERT_FALSE(events.calls.empty());
    EXPECT_EQ(events.calls.front(), "reset");
    EXPECT_EQ(events.calls.back(), "update");

    // The administrator reaches key 1; the disabled bit still holds key 2.
    bar.Show(1, kAdministrator, events);
    EXPECT_EQ(events.keys[1].enable, 1);
    EXPECT_EQ(events.keys[2].enable, 0);
}

TEST(SoftkeyBarTest, TheListGoesOutOnlyWhenAKeyChangedUnlessForced)
{
    CSoftkeyBar bar;
    FillMenu(bar);
    RecordingSoftkeyEvents events;
    bar.Show(0, kOperator, events);
    const size_t first = events.calls.size();

    bar.Show(0, kOperator, events);
    EXPECT_EQ(events.calls.size(), first) << "nothing changed";
    bar.Show(0, kAdministrator, events);
    EXPECT_EQ(events.calls.size(), first) << "the level alone is no change of the keys";
    bar.Show(1, kOperator, events);
    EXPECT_EQ(events.calls.size(), 2 * first) << "forced";

    bar.Captions()[0] = "OTHER";
    bar.Show(0, kOperator, events);
    EXPECT_EQ(events.calls.size(), 3 * first) << "a caption changed";
    bar.Codes()[5] = 9;  // a code changed on a key that does not show
    bar.Show(0, kOperator, events);
    EXPECT_EQ(events.calls.size(), 4 * first);

    bar.EmptyKeys(0, kSoftkeyCount - 1);
    bar.Show(0, kOperator, events);
    EXPECT_EQ(events.calls.back(), "update");
    EXPECT_TRUE(events.keys.empty()) << "an empty list still goes out as reset and update";
}

TEST(SoftkeyBarTest, AMenuLaidOverKeepsTheKeysAModuleFilledWhereItHasNone)
{
    CModule module(5, 0, 0, "A");
    CSoftkeyBar bar;
    bar.Menus().SetKey(9, 6, 0x20, "BACK_TO_MENU");
    bar.Menus().SetKey(9, 7, 0x21, "END");
    bar.SetCurrentMenu(0);
    for (int key = 0; key < kSoftkeyCount; ++key) {
        bar.Codes()[key] = 0x100 + key;
        bar.Captions()[key] = "MODULE";
        bar.Owners()[key] = &module;
    }
    bar.OverlayMenu(9);
    EXPECT_EQ(bar.CurrentMenu(), 9);
    for (int key = 0; key < 6; ++key) {
        EXPECT_EQ(bar.Codes()[key], 0x100 + key) << key;
        EXPECT_EQ(bar.Owners()[key], &module) << key;
    }
    EXPECT_EQ(bar.Codes()[7], 0x21);
    EXPECT_STREQ(bar.Captions()[7].GetString(), "END");
    EXPECT_EQ(bar.Owners()[7], nullptr);

    // SetCurrentMenu takes the menu as it is, empty keys included.
    bar.SetCurrentMenu(9);
    EXPECT_EQ(bar.Codes()[0], kEmptySoftkey);
    EXPECT_EQ(bar.Owners()[0], nullptr);
}

TEST(SoftkeyBarTest, AModulesKeysAreFoundAndEmptiedWhenItGoes)
{
    CModule going(5, 0, 0, "A");
    CModule staying(6, 0, 0, "B");
    CSoftkeyBar bar;
    bar.SetCurrentMenu(0);
    bar.Codes()[7] = 0x77;
    bar.Owners()[7] = &going;
    bar.Codes()[2] = 0x22;
    bar.Owners()[2] = &staying;

    EXPECT_FALSE(bar.HasKeysOf(&going, kSoftkeyCount - 2)) << "key 7 is beyond the keys asked about";
    EXPECT_TRUE(bar.HasKeysOf(&going, kSoftkeyCount - 1));
    EXPECT_TRUE(bar.HasKeysOf(&staying, 2));
    EXPECT_FALSE(bar.HasKeysOf(&staying, 1));

    EXPECT_TRUE(bar.EmptyKeysOf(&going));
    EXPECT_EQ(bar.Codes()[7], kEmptySoftkey);
    EXPECT_EQ(bar.Owners()[7], nullptr);
    EXPECT_EQ(bar.Codes()[2], 0x22) << "another module's key stays";
    EXPECT_FALSE(bar.EmptyKeysOf(&going)) << "nothing left of it";
}

TEST(SoftkeyBarTest, AKeyIsLockedBelowItsLevelByte)
{
    CSoftkeyBar bar;
    bar.Codes()[0] = kAdministrator | 0x10;
    // The disabled bit sits in the top byte: a disabled key is locked for every level.
    bar.Codes()[1] = kSoftkeyDisabledBit | 0x11;
    bar.Codes()[2] = kEmptySoftkey;
    struct Case {
        int key;
        int level;
        int locked;
    };
    const Case cases[] = {
        {0, kOperator, 1}, {0, kAdministrator, 0}, {0, 0x05000000, 0}, {1, 0x05000000, 1},
        {2, 0, 0},         {-1, 0x05000000, 2},    {8, 0x05000000, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.IsLocked(c.key, c.level), c.locked) << c.key << " @" << std::hex << c.level;
}

}  // namespace
