/*
 * Checks the interlocked functions in two ways: under contention from eight threads, where a lost
 * update would spoil an exact final value, and on one thread, where the return values are compared
 * step by step. The contention tests share one runner that starts the threads and joins them all,
 * so results are read afterwards without locks.
 */
#include "platform/core/Sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 100000;

// Each thread gets its own copy of fn and an index from 0 to 7. Joining before the return keeps
// the caller's locals, captured by reference, alive for as long as the threads use them.
template <class Fn>
void RunOnThreads(Fn fn)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(fn, t);
    for (auto& thread : threads)
        thread.join();
}

// Each increment returns a new value that no other increment returned: together they are
// exactly 1..N.
TEST(Interlocked, IncrementsFromEightThreadsEachReturnADistinctValue)
{
    volatile LONG counter = 0;
    // One vector per thread, so recording the values needs no lock that would disturb the
    // contention.
    std::vector<std::vector<LONG>> seen(kThreads);
    RunOnThreads([&](int t) {
        seen[t].reserve(kRounds);
        for (int i = 0; i < kRounds; ++i)
            seen[t].push_back(InterlockedIncrement(&counter));
    });
    std::vector<LONG> all;
    for (const auto& values : seen)
        all.insert(all.end(), values.begin(), values.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kRounds));
    // After sorting, index 0 must hold 1 and the last index 800000; a duplicate or a gap breaks
    // the match at its position.
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<LONG>(i + 1));
    EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(Interlocked, MixedAddsAndDecrementsFromEightThreadsBalance)
{
    volatile LONG balance = 0;
    volatile LONGLONG wide = 0;
    RunOnThreads([&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            // Four even threads add 3 * 100000 each, 1200000 in all, and four odd threads take the
            // same away in single steps.
            if (t % 2 == 0) {
                InterlockedExchangeAdd(&balance, 3);
                InterlockedIncrement64(&wide);
            } else {
                InterlockedDecrement(&balance);
                InterlockedDecrement(&balance);
                InterlockedDecrement(&balance);
                InterlockedDecrement64(&wide);
            }
        }
    });
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(wide, 0);
}

// A spin lock built from compare-exchange keeps a plain counter exact.
TEST(Interlocked, CompareExchangeSpinLockExcludesEightThreads)
{
    volatile LONG lock = 0;
    long counter = 0;
    RunOnThreads([&](int) {
        for (int i = 0; i < kRounds / 10; ++i) {
            // The old value comes back: 0 means this thread changed it to 1 and holds the lock, 1
            // means another thread does.
            while (InterlockedCompareExchange(&lock, 1, 0) != 0)
                std::this_thread::yield();
            ++counter;
            // The exchange is a full barrier, so the next holder sees this thread's increment.
            InterlockedExchange(&lock, 0);
        }
    });
    EXPECT_EQ(counter, static_cast<long>(kThreads) * (kRounds / 10));
}

TEST(Interlocked, ReturnValuesFollowWindows)
{
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);              // new value
    EXPECT_EQ(InterlockedDecrement(&value), 5);              // new value
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);        // old value
    EXPECT_EQ(InterlockedExchange(&value, 7), 15);           // old value
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 1), 7);  // no match: unchanged
    EXPECT_EQ(value, 7);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 7), 7);  // match: swapped
    EXPECT_EQ(value, 9);

    // 1 << 40 does not fit in 32 bits, so an operation that cut the value short would show.
    volatile LONGLONG wide = 1LL << 40;
    EXPECT_EQ(InterlockedExchangeAdd64(&wide, 1), 1LL << 40);
    EXPECT_EQ(InterlockedCompareExchange64(&wide, 0, (1LL << 40) + 1), (1LL << 40) + 1);
    EXPECT_EQ(InterlockedExchange64(&wide, -1), 0);

    int a = 0;
    int b = 0;
    PVOID volatile pointer = &a;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, nullptr), &b);  // no match
    EXPECT_EQ(pointer, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, nullptr, &b), &b);
    EXPECT_EQ(pointer, nullptr);
}

}  // namespace
