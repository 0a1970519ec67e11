/*
 * Checks reference counting and interface lookup in UnknownObject through a small test object.
 * Counter sets a caller's flag in its destructor, so a test can tell exactly which Release
 * destroyed it. The same object is then driven by raw calls, by CComPtr and from several threads.
 */
#include "platform/com/Unknown.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

const IID kIidCounter = {0x6B1D2F10, 0x41A7, 0x4C55, {0x9E, 0x02, 0x31, 0x7A, 0xC4, 0x58, 0x0D, 0x11}};
// Differs from kIidCounter only in the last digit of the first field, so a partial comparison
// would confuse the two.
const IID kIidOther = {0x6B1D2F11, 0x41A7, 0x4C55, {0x9E, 0x02, 0x31, 0x7A, 0xC4, 0x58, 0x0D, 0x11}};

struct ICounter : IUnknown {
    virtual int Value() = 0;

protected:
    // Protected, so nobody can delete through the interface; Release is the way to end the object.
    ~ICounter() = default;
};

class Counter : public platform::com::UnknownObject<ICounter> {
public:
    explicit Counter(bool* deleted) : deleted_(deleted) {}
    int Value() override { return 42; }

private:
    ~Counter() override { *deleted_ = true; }
    void* FindInterface(REFIID iid) override
    {
        // IID_IUnknown is not matched here, so the base class has to answer it. The cast makes the
        // void pointer hold the ICounter address that callers expect.
        return IsEqualIID(iid, kIidCounter) ? static_cast<ICounter*>(this) : nullptr;
    }
    bool* deleted_;
};

TEST(Unknown, CountsReferencesAndDeletesAtTheLastRelease)
{
    bool deleted = false;
    // A new object already carries its creator's reference, hence 2 after the first AddRef.
    ICounter* counter = new Counter(&deleted);
    EXPECT_EQ(counter->AddRef(), 2u);
    EXPECT_EQ(counter->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(counter->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(Unknown, QueryInterfaceAddsAReferenceForKnownIdsOnly)
{
    bool deleted = false;
    CComPtr<ICounter> counter;
    counter.Attach(new Counter(&deleted));

    struct Case {
        const IID* iid;
        HRESULT expected;
    };
    const Case kCases[] = {{&IID_IUnknown, S_OK}, {&kIidCounter, S_OK}, {&kIidOther, E_NOINTERFACE}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(platform::GuidToString(*c.iid));
        // A non-null start value proves that a failed query clears the output.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(counter->QueryInterface(*c.iid, &object), c.expected);
        if (c.expected == S_OK) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(counter->AddRef(), 3u);  // the creator's, the query's and this one
            counter->Release();
            static_cast<IUnknown*>(object)->Release();
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
    EXPECT_EQ(counter->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(counter->Value(), 42);
    counter.Release();
    EXPECT_TRUE(deleted);
}

TEST(Unknown, PointersShareOneObject)
{
    bool deleted = false;
    CComPtr<ICounter> first;
    first.Attach(new Counter(&deleted));
    {
        CComPtr<ICounter> copy = first;
        CComPtr<ICounter> moved = std::move(copy);
        EXPECT_EQ(copy.p, nullptr);
        EXPECT_EQ(moved.p, first.p);
        // The move added no reference: first and moved hold two, and this call makes three.
        EXPECT_EQ(first->AddRef(), 3u);
        first->Release();
    }
    EXPECT_FALSE(deleted);
    ICounter* detached = first.Detach();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(detached->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(Unknown, ReferencesFromManyThreads)
{
    bool deleted = false;
    ICounter* counter = new Counter(&deleted);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([counter] {
            for (int i = 0; i < 10000; ++i) {
                CComPtr<ICounter> reference(counter);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The creator's reference keeps the count above zero during all 40000 add and release pairs. A
    // lost update would show here or in the final count.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(counter->Release(), 0u);
    EXPECT_TRUE(deleted);
}

}  // namespace
