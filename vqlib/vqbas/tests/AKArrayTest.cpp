// Base::CAKArray keeps its elements objects: growing and shrinking with SetSize, appending and
// copying the array construct, move and destroy each element through its own operations, so an
// element that points into itself (a text with a short-string buffer, a self reference) stays
// sound; no element is moved bytewise and every constructed element is destroyed once.
#include "vqlib/vqbas/AKArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Knows its own address; counts the elements alive.
struct SelfAware {
    SelfAware() : self(this) { ++alive; }
    SelfAware(const SelfAware& other) : self(this), text(other.text) { ++alive; }
    SelfAware(SelfAware&& other) noexcept : self(this), text(std::move(other.text)) { ++alive; }
    SelfAware& operator=(const SelfAware& other)
    {
        text = other.text;
        return *this;
    }
    SelfAware& operator=(SelfAware&& other) noexcept
    {
        text = std::move(other.text);
        return *this;
    }
    ~SelfAware() { --alive; }
    bool Sound() const { return self == this; }

    SelfAware* self;
    std::string text;  // short: kept inside the object
    static int alive;
};
int SelfAware::alive = 0;

using Array = Base::CAKArray<SelfAware, const SelfAware&>;

void ExpectSound(const Array& array, INT_PTR texts)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        EXPECT_TRUE(array[i].Sound()) << i;
        EXPECT_EQ(array[i].text, i < texts ? "screw " + std::to_string(i) : std::string()) << i;
    }
}

TEST(AKArray, SetSizeMovesElementsAsObjects)
{
    {
        Array array;
        for (int i = 0; i < 3; ++i) {
            array.SetSize(i + 1);
            array[i].text = "screw " + std::to_string(i);
        }
        // Growth steps past the reserved room (the default step and a set one) and shrinking.
        const struct {
            INT_PTR size;
            INT_PTR growBy;
            INT_PTR texts;
        } steps[] = {{40, -1, 3}, {2, -1, 2}, {1500, 7, 2}, {5, -1, 2}, {0, -1, 0}, {9, 0, 0}};
        for (const auto& step : steps) {
            array.SetSize(step.size, step.growBy);
            ASSERT_EQ(array.GetSize(), step.size);
            ExpectSound(array, step.texts);
            EXPECT_EQ(SelfAware::alive, step.size);
        }
        for (INT_PTR i = 0; i < 3; ++i)
            array[i].text = "screw " + std::to_string(i);
        const Array copy(array);
        ExpectSound(copy, 3);
        Array assigned;
        assigned = copy;
        ExpectSound(assigned, 3);
        assigned.Add(SelfAware());
        ExpectSound(assigned, 3);
    }
    EXPECT_EQ(SelfAware::alive, 0);
}

}  // namespace
