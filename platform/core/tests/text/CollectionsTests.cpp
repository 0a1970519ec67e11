// Collections: CArray growth and editing, CList positions across removals and inserts, CMap
// lookups and a walk that visits every pair exactly once.
#include "platform/core/Collections.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Edits arrays, lists and maps, then copies their contents into standard containers so that a
// whole state is compared at once. Arrays are read by index, while lists and maps are walked with
// a position that each step moves on and that turns null at the end. Several tests edit one
// container step by step, so each expected state builds on the one before. They also cover
// arguments that live inside the container being changed, and removals in the middle of a walk.
template <typename Array>
std::vector<int> Items(const Array& array)
{
    std::vector<int> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.push_back(static_cast<int>(array[i]));
    return items;
}

TEST(CollectionsTest, ArrayGrowsAndEdits)
{
    CArray<int, int> array;
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetUpperBound(), -1);
    // Add returns the index of the new element, which equals the size before the call.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(array.Add(i * 2), i);
    EXPECT_EQ(array.GetCount(), 1000);
    EXPECT_EQ(array.GetAt(999), 1998);
    EXPECT_EQ(array.GetData()[10], 20);

    // Shrinks the array from 1000 elements to the first three; the second argument is the growth
    // step, not a size.
    array.SetSize(3, 16);
    EXPECT_EQ(Items(array), (std::vector<int>{0, 2, 4}));
    array.SetAtGrow(5, 9);  // the gap is zero-filled
    EXPECT_EQ(Items(array), (std::vector<int>{0, 2, 4, 0, 0, 9}));
    // Puts two copies of 7 in front of index 1; the last argument is the count.
    array.InsertAt(1, 7, 2);
    EXPECT_EQ(Items(array), (std::vector<int>{0, 7, 7, 2, 4, 0, 0, 9}));
    // Takes four elements from index 3 on: 2, 4, 0, 0.
    array.RemoveAt(3, 4);
    EXPECT_EQ(Items(array), (std::vector<int>{0, 7, 7, 9}));
    array.ElementAt(0) = 5;
    array[1] = 6;
    array.SetAt(2, 8);
    EXPECT_EQ(Items(array), (std::vector<int>{5, 6, 8, 9}));

    CArray<int, int> other;
    other.Add(1);
    // Append returns the index of the first element it added, which is the old size, 4.
    EXPECT_EQ(array.Append(other), 4);
    // Appending an array to itself doubles it.
    array.Append(array);
    EXPECT_EQ(Items(array), (std::vector<int>{5, 6, 8, 9, 1, 5, 6, 8, 9, 1}));
    // Copy replaces the contents: the size is 10, not 11 with the 1 that was there before.
    other.Copy(array);
    EXPECT_EQ(other.GetSize(), 10);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
}

TEST(CollectionsTest, AddingAnElementOfTheSameArraySurvivesGrowth)
{
    CStringArray names;
    // Starts empty with a small growth step, so that the additions below outgrow the storage.
    names.SetSize(0, 4);
    names.Add("first");
    for (int i = 0; i < 50; ++i)
        names.Add(names[0]);  // the argument lives in the storage that may move
    EXPECT_EQ(names.GetSize(), 51);
    EXPECT_EQ(names[50], "first");
    // Inserting at the front shifts the very element passed in, so its value must be secured
    // before anything moves.
    names.InsertAt(0, names[10]);
    names.SetAtGrow(60, names[0]);
    EXPECT_EQ(names[60], "first");
    // Index 59 lies in the gap: the size was 52 before SetAtGrow wrote to index 60, and the new
    // elements between are empty strings.
    EXPECT_TRUE(names[59].IsEmpty());
}

// Lists the elements from head to tail. GetNext returns the element at `pos` and moves `pos` on,
// so the loop header has no step of its own.
std::vector<std::string> Walk(const CStringList& list)
{
    std::vector<std::string> items;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        items.emplace_back(list.GetNext(pos).GetString());
    return items;
}

TEST(CollectionsTest, ListPositionsStayValidWhenOtherNodesGo)
{
    CStringList list;
    const POSITION b = list.AddTail("b");
    const POSITION a = list.AddHead("a");
    const POSITION c = list.AddTail("c");
    const POSITION d = list.InsertAfter(c, "d");
    list.InsertBefore(b, "a2");
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"a", "a2", "b", "c", "d"}));

    // Takes out a middle node and the head. The positions of c and d were obtained before and must
    // still lead to their elements.
    list.RemoveAt(b);
    list.RemoveHead();
    EXPECT_EQ(list.GetAt(c), "c");
    EXPECT_EQ(list.GetAt(d), "d");
    list.SetAt(c, "C");
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"a2", "C", "d"}));
    (void)a;  // removed with RemoveHead; only its own position became invalid

    // Walk backwards from the tail.
    std::vector<std::string> backwards;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backwards.emplace_back(list.GetPrev(pos).GetString());
    EXPECT_EQ(backwards, (std::vector<std::string>{"d", "C", "a2"}));

    // Removing the element just returned while walking.
    list.AddTail("x");
    list.AddTail("x");
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // GetNext has already moved `pos` to the following node when the removal happens, so only
        // the saved position becomes invalid. The two neighbouring "x" show that the node after a
        // removed one is not skipped.
        const POSITION current = pos;
        if (list.GetNext(pos) == "x")
            list.RemoveAt(current);
    }
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"a2", "C", "d"}));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), "a2");
    EXPECT_EQ(list.GetTail(), "d");
    EXPECT_EQ(list.RemoveTail(), "d");
}

TEST(CollectionsTest, ListFindAndIndex)
{
    CList<int, int> list;
    for (int value : {1, 2, 3, 2, 1})
        list.AddTail(value);
    const POSITION firstTwo = list.Find(2);
    ASSERT_NE(firstTwo, nullptr);
    // The search starts after the given position, not at it, so it finds the 2 at index 3 and not
    // the one at index 1 again.
    const POSITION secondTwo = list.Find(2, firstTwo);
    EXPECT_EQ(secondTwo, list.FindIndex(3));
    EXPECT_EQ(list.Find(2, secondTwo), nullptr);
    EXPECT_EQ(list.Find(9), nullptr);
    EXPECT_EQ(list.FindIndex(5), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // A list appended to itself, and copies.
    list.AddTail(&list);
    // The five elements present at the call are added once; a loop that ran until the tail would
    // chase its own additions.
    EXPECT_EQ(list.GetCount(), 10);
    // The copy has nodes of its own, so emptying it leaves the source at 10.
    CList<int, int> copy(list);
    copy.RemoveAll();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(list.GetCount(), 10);

    CPtrList pointers;
    int target = 0;
    pointers.AddTail(&target);
    EXPECT_EQ(pointers.GetHead(), &target);
}

TEST(CollectionsTest, MapWalkVisitsEveryPairOnce)
{
    CMap<int, int, std::string, const std::string&> map;
    // Asks for far fewer buckets than there will be pairs. If 501 pairs share 17 buckets, at least
    // one holds 30, so the walk has to follow chains as well as buckets.
    map.InitHashTable(17);
    std::map<int, std::string> expected;
    for (int i = 0; i < 500; ++i) {
        map.SetAt(i * 7, std::to_string(i));
        expected[i * 7] = std::to_string(i);
    }
    // 3 is not a multiple of 7, so the index operator inserts a new pair, the 501st.
    map[3] = "three";
    expected[3] = "three";
    EXPECT_EQ(map.GetCount(), 501);

    std::map<int, std::string> visited;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        int key = 0;
        std::string value;
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key seen before, which catches repeats; the comparison after
        // the loop catches pairs that were missed.
        EXPECT_TRUE(visited.emplace(key, value).second) << "visited twice: " << key;
    }
    EXPECT_EQ(visited, expected);

    // Removing each pair right after it was returned keeps the walk going.
    int removed = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        int key = 0;
        std::string value;
        map.GetNextAssoc(pos, key, value);
        // The key is a copy and `pos` has already moved on, so the pair can go. Keys are i * 7, so
        // the even ones come from even i: 250 pairs go and 251 stay.
        if (key % 2 == 0)
            removed += map.RemoveKey(key) ? 1 : 0;
    }
    EXPECT_EQ(map.GetCount(), 501 - removed);
    std::string value;
    // 14 was even and has been removed; 7 was stored for i = 1 and is still there.
    EXPECT_FALSE(map.Lookup(14, value));
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(map.RemoveKey(14));
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CollectionsTest, NamedMapsHashStringsAndPointers)
{
    CMapStringToString settings;
    settings.SetAt("Port", "COM1");
    settings["Baud"] = "9600";
    CString value;
    EXPECT_TRUE(settings.Lookup("Port", value));
    EXPECT_EQ(value, "COM1");
    EXPECT_FALSE(settings.Lookup("port", value)) << "keys are case-sensitive, as in MFC";

    int a = 0;
    int b = 0;
    // Keys are compared by address, not by what they point to: `a` and `b` both hold 0.
    CMapPtrToPtr owners;
    owners.SetAt(&a, &b);
    void* found = nullptr;
    EXPECT_TRUE(owners.Lookup(&a, found));
    EXPECT_EQ(found, &b);

    CMapWordToPtr byId;
    byId[WORD{7}] = &a;
    EXPECT_TRUE(byId.Lookup(7, found));
    EXPECT_EQ(found, &a);

    CMapStringToPtr byName;
    byName.SetAt("x", &b);
    EXPECT_TRUE(byName.Lookup("x", found));

    CByteArray bytes;
    bytes.Add(0xFF);
    CDWordArray words;
    words.Add(0xFFFFFFFFu);
    CUIntArray uints;
    uints.Add(3);
    CWordArray shorts;
    shorts.Add(0xFFFF);
    CPtrArray pointers;
    pointers.Add(&a);
    // The largest values must come back unsigned: 255 + 65535. Signed elements would each read as
    // -1.
    EXPECT_EQ(bytes[0] + shorts[0], 0xFF + 0xFFFF);
    EXPECT_EQ(words[0], 0xFFFFFFFFu);
    EXPECT_EQ(pointers[0], &a);
    EXPECT_EQ(uints.GetSize(), 1);
}

}  // namespace
