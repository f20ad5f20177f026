/*
 * Checks a growable array of zero-filled slots: how it grows and frees storage, which calls it
 * refuses, when it deletes the pointers it holds, how it moves, and the bytes it writes and reads.
 * Contents are compared through a copy made by slotsOf. Deletions are seen through a counter that
 * belongs to the test and that each Counted raises as it dies, so the counter has to outlive the
 * arrays and objects that use it.
 */
#include "debugger/data/kx_array.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace test {
namespace {

/// Counts the objects that are deleted.
struct Counted {
    explicit Counted(int& deleted) : deleted_(deleted) {}
    virtual ~Counted() { ++deleted_; }

    int& deleted_;
};

std::vector<int> slotsOf(const KXArray<int>& array)
{
    return {array.begin(), array.end()};
}

TEST(KXArray, GrowsWithZerosAndRefusesABadIndexWithoutAChange)
{
    KXArray<int> array;
    for (int value : {1, 2, 3})
        array.Add(value);
    // Index 5 is two past the end of three elements, so slots 3 and 4 are filled with zeros before
    // the 9.
    array.InsertAt(array.GetSize() + 2, 9);
    EXPECT_EQ(slotsOf(array), (std::vector{1, 2, 3, 0, 0, 9}));
    array.SetAtGrow(7, 5);
    EXPECT_EQ(slotsOf(array), (std::vector{1, 2, 3, 0, 0, 9, 0, 5}));
    // The arguments are index, value and count: two 4s go in at index 1, and the old 2 moves to
    // index 3.
    array.InsertAt(1, 4, 2);
    EXPECT_EQ(slotsOf(array), (std::vector{1, 4, 4, 2, 3, 0, 0, 9, 0, 5}));

    KXArray<int> three;
    for (int value : {1, 2, 3})
        three.Add(value);
    // The calls share one array, so a refused call that changed anything would show at its own
    // index in the loop below.
    const std::function<void()> refused[] = {
        [&] { three.RemoveAt(2, 2); },  [&] { three.RemoveAt(-1); },     [&] { three.GetAt(3); },
        [&] { three.SetAt(-1, 0); },    [&] { three.SetAtGrow(-1, 0); }, [&] { three.InsertAt(0, 0, 0); },
        [&] { three.InsertAt(-1, 0); }, [&] { three.Append(three); },    [&] { three.InsertAt(0, nullptr); },
        [&] { three.SetSize(-1); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_THROW(refused[i](), std::invalid_argument) << i;
        EXPECT_EQ(slotsOf(three), (std::vector{1, 2, 3})) << i;
    }
    // Append returns the index of the first appended element, which is the old size; with the ten
    // of the other array the size becomes 13.
    EXPECT_EQ(three.Append(array), 3);
    EXPECT_EQ(three.GetSize(), 13);
}

// Without a step of its own an array grows by an eighth of its size, at least 4 and at most 1024 slots.
TEST(KXArray, GrowsByItsStepOrByAnEighthOfItsSizeAndFreesWhatItDoesNotUse)
{
    KXArray<int> array;
    array.Add(1);
    EXPECT_EQ(array.GetCapacity(), 1) << "the first element gets a slot of its own";
    // An eighth of 1 is 0, so the minimum of 4 applies: 1 + 4 = 5.
    array.Add(2);
    EXPECT_EQ(array.GetCapacity(), 5);

    struct Case {
        int size;
        int growBy;
        int grownCapacity;
    };
    // An eighth of 1000 is 125, and of 40 it is 5; an eighth of 20000 is 2500, cut to 1024. A step
    // given by the caller replaces this rule, also where it is above an eighth, as 300 is.
    const Case cases[] = {{1000, 0, 1125}, {20000, 0, 21024}, {40, 0, 45}, {1000, 10, 1010}, {1000, 300, 1300}};
    for (const Case& c : cases) {
        KXArray<int> sized;
        sized.SetSize(c.size, c.growBy);
        ASSERT_EQ(sized.GetCapacity(), c.size) << c.size;
        // The array is exactly full here, so this one element forces the growth that is measured.
        sized.Add(7);
        EXPECT_EQ(sized.GetCapacity(), c.grownCapacity) << c.size << " by " << c.growBy;
        EXPECT_EQ(sized[c.size], 7);
        EXPECT_EQ(sized[c.size - 1], 0);
    }

    KXArray<int> stepped;
    stepped.SetSize(0, 10);
    stepped.Add(1);
    EXPECT_EQ(stepped.GetCapacity(), 10) << "the first storage takes the whole step";
    stepped.SetSize(3);
    stepped.FreeExtra();
    EXPECT_EQ(stepped.GetCapacity(), 3);
    EXPECT_EQ(slotsOf(stepped), (std::vector{1, 0, 0}));
    stepped.SetSize(2);
    stepped.SetSize(3);
    EXPECT_EQ(slotsOf(stepped), (std::vector{1, 0, 0})) << "a slot that comes back is zero";
    stepped.RemoveAll();
    EXPECT_EQ(stepped.GetCapacity(), 0);

    // Six slots exceed the capacity of 5, so storage must grow, and 5 plus the largest int does
    // not fit an int. The refusal leaves both contents and capacity alone.
    EXPECT_THROW(array.SetSize(6, std::numeric_limits<int>::max()), std::invalid_argument);
    EXPECT_EQ(slotsOf(array), (std::vector{1, 2}));
    EXPECT_EQ(array.GetCapacity(), 5);
}

TEST(KXArray, AnOwningArrayDeletesWhatLeavesItUnlessItsDeletionIsOff)
{
    int deleted = 0;
    {
        KXArray<Counted*, Counted*, 1> owning;
        for (int i = 0; i < 5; ++i)
            owning.Add(new Counted(deleted));
        owning.SetSize(3);
        EXPECT_EQ(deleted, 2);
        // Kept because the shrink to 2 drops this pointer while deletion is off; the test then has
        // to delete it itself.
        Counted* const kept = owning[2];
        EXPECT_TRUE(owning.DisableAutoDel());
        EXPECT_FALSE(owning.IsAutoDelEnabled());
        owning.SetSize(2, 10);
        EXPECT_EQ(deleted, 2) << "the growth step keeps deletion off";
        delete kept;
        // Takes over the element before RemoveAt drops it. Declared after the array, it is
        // destroyed first at the end of the block: the count goes to 4, then the array's last
        // element makes it 5.
        const std::unique_ptr<Counted> removed(owning[0]);
        owning.RemoveAt(0);
        EXPECT_EQ(deleted, 3) << "a removal never deletes";
        EXPECT_TRUE(owning.EnableAutoDel());
    }
    EXPECT_EQ(deleted, 5) << "the last one goes with the array";

    KXArray<Counted*> listing;
    // Without the third template argument the array does not own its pointers, and deletion cannot
    // be switched on.
    EXPECT_FALSE(listing.EnableAutoDel());
    // This object lives on the stack, so the array must not delete it; its own destructor runs
    // only after the last check of the count.
    Counted listed(deleted);
    listing.Add(&listed);
    listing.RemoveAll();
    EXPECT_EQ(deleted, 5);
}

TEST(KXArray, AMoveLeavesTheSourceEmptyAndDeletesNothing)
{
    int deleted = 0;
    KXArray<Counted*, Counted*, 1> source;
    source.Add(new Counted(deleted));
    KXArray<Counted*, Counted*, 1> target(std::move(source));
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(target.GetSize(), 1);
    // A move to itself must neither empty the array nor delete its element.
    target = std::move(target);
    EXPECT_EQ(target.GetSize(), 1);
    EXPECT_EQ(deleted, 0);
}

// The count is an archive's: two bytes below 0xFFFF, else 0xFFFF and four bytes. The slots follow as they lie.
TEST(KXArray, StoresItsCountAsAnArchiveDoesAndReadsItBack)
{
    struct Case {
        int size;
        std::string head;
    };
    // 0xFFFE is the largest count in the short form. 0xFFFF would fit two bytes but is the mark of
    // the long form, so it takes six. The explicit lengths keep the zero bytes in the strings.
    const Case cases[] = {
        {0, std::string("\x00\x00", 2)},
        {3, std::string("\x03\x00", 2)},
        {0xFFFE, std::string("\xFE\xFF", 2)},
        {0xFFFF, std::string("\xFF\xFF\xFF\xFF\x00\x00", 6)},
    };
    for (const Case& c : cases) {
        KXArray<int> array;
        for (int i = 0; i < c.size; ++i)
            array.Add(i * 7);
        std::ostringstream out;
        array.Serialize(out);
        const std::string bytes = out.str();
        ASSERT_EQ(bytes.size(), c.head.size() + c.size * sizeof(int)) << c.size;
        EXPECT_EQ(bytes.substr(0, c.head.size()), c.head) << c.size;

        KXArray<int> read;
        // A leftover element shows that a load replaces the contents instead of adding to them.
        read.Add(99);
        std::istringstream in(bytes);
        read.Serialize(in);
        EXPECT_EQ(slotsOf(read), slotsOf(array)) << c.size;

        // With size 0 the missing byte belongs to the count, otherwise to the last slot, so both
        // places of a short read are covered.
        std::istringstream cut(bytes.substr(0, bytes.size() - 1));
        EXPECT_THROW(read.Serialize(cut), ArchiveEndOfFile) << c.size;
        EXPECT_EQ(slotsOf(read), slotsOf(array)) << "a short load leaves the array as it was";
    }
}

} // namespace
} // namespace test
