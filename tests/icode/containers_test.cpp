// Reference tables, sequences, arrays and the hashed containers.
#include "icode/containers/array.h"
#include "icode/containers/hashed.h"
#include "icode/unit_fixture.h"

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Counts its living instances. Two are equal when their numbers are.
struct Item : RGErrorState<Item, SequenceError> {
    // TearDown expects this to be back at 0 once a test's locals are gone, so a leaked or doubly
    // destroyed element fails whichever test caused it.
    static inline int alive = 0;

    explicit Item(int number) : number(number) { ++alive; }
    ~Item() { --alive; }

    uint16_t hashValue() const { return static_cast<uint16_t>(number); }
    bool operator==(const Item& other) const { return number == other.number; }

    void save(std::ostream& out) const { writeLittle<uint8_t>(out, number); }
    static std::unique_ptr<Item> iload(std::istream& in, int*)
    {
        uint8_t number = 0;
        // The error is set on success too, which clears a failure left by an earlier read.
        setError(readLittle(in, number) ? SequenceError::None : SequenceError::ReadFailed);
        return hasError() ? nullptr : std::make_unique<Item>(number);
    }

    int number;
};

using Table = RGIPRefTable<Item, int>;
using Sequence = RGIPSequence<Item, int>;

std::unique_ptr<Item> item(int number)
{
    return std::make_unique<Item>(number);
}

std::vector<int> keysOf(const Table& table)
{
    std::vector<int> keys;
    for (RGIRefTableIterator<Item> each(table); each;)
        keys.push_back((each++).key());
    return keys;
}

std::vector<int> numbersOf(const RGSequence<Item*>& sequence)
{
    std::vector<int> numbers;
    for (const Item* each : sequence)
        numbers.push_back(each->number);
    return numbers;
}

template <class Container>
std::unique_ptr<Container> loadHex(std::string_view hex)
{
    std::istringstream in(fromHex(hex));
    return Container::iload(in, nullptr);
}

class Containers : public testing::Test {
    // The error states belong to the classes, not to single objects, and would otherwise carry
    // over from one test to the next.
    void SetUp() override { resetErrors<Item, Table, Sequence>(); }
    void TearDown() override { EXPECT_EQ(Item::alive, 0); }
};

TEST_F(Containers, KeysAreNeverReusedAndSurviveTheStream)
{
    Table table;
    EXPECT_EQ(hexOf(table), "01 00");
    table.add(item(11));
    const auto second = table.add(item(12));
    table.add(item(13));

    const RGIRefTableIterator<Item> iterator(table);
    // The detached element is handed to the caller and dies with this statement. The reference in
    // second then finds an empty slot.
    EXPECT_EQ(table.detach(second)->number, 12);
    EXPECT_FALSE(iterator.isValid(table));
    EXPECT_EQ(second.ptr(), nullptr);
    EXPECT_EQ(table.add(item(14)).key(), 4);
    // The first two bytes are the next key, low byte first. Then comes a mark for each slot from
    // key 1 on, followed by the element if there is one: 11, an empty slot where 12 was, 13 and
    // 14. Keeping the empty slot is what preserves the keys after it.
    EXPECT_EQ(hexOf(table), "05 00 01 0B 00 01 0D 01 0E");

    const auto loaded = loadHex<Table>(hexOf(table));
    EXPECT_THAT(keysOf(*loaded), ElementsAre(1, 3, 4));
    EXPECT_EQ(loaded->lookup({3, nullptr})->number, 13);
}

TEST_F(Containers, KeyWithoutSlotChangesNothing)
{
    Table table;
    table.add(item(1));
    // 0 is never given out and 2 is the key that the next add would use. A refused substitute also
    // destroys the element it was offered, or TearDown would count it.
    for (const uint16_t key : {0, 2, 0xFFFF}) {
        EXPECT_EQ(table.lookup({key, &table}), nullptr);
        EXPECT_EQ(table.substitute({key, &table}, item(9)), nullptr);
        EXPECT_EQ(table.detach({key, &table}), nullptr);
    }
    EXPECT_THAT(keysOf(table), ElementsAre(1));
}

TEST_F(Containers, TableThrowsAtTheKeyLimit)
{
    Table table;
    // The condition does the adding, and the loop ends once key 0xFFFE has been given out.
    while (table.add(item(0)).key() != 0xFFFE) {
    }
    EXPECT_THROW(table.add(item(0)), RGErrorNoHeap);
    // The count is one more than the number of elements, just as an empty table writes 1 as its
    // next key.
    EXPECT_EQ(table.count(), 0xFFFF);
    EXPECT_EQ(keysOf(table).size(), 0xFFFEU);
}

TEST_F(Containers, CutStreamLeavesTheContainerEmpty)
{
    Table table;
    // A next key of 4 announces three slots, but the second one ends after its mark. The 11
    // already read is thrown away as well.
    std::istringstream slots(fromHex("04 00 01 0B 01"));
    table.load(slots, nullptr);
    EXPECT_EQ(Table::getError(), RefTableError::ReadFailed);
    EXPECT_THAT(keysOf(table), IsEmpty());

    EXPECT_EQ(loadHex<Sequence>("03 00 01 02"), nullptr);
    EXPECT_EQ(Sequence::getError(), SequenceError::ReadFailed);
    EXPECT_THAT(numbersOf(*loadHex<Sequence>("02 00 01 02")), ElementsAre(1, 2));

    // The cut stream above left its error set. Both a zero and a one as next key must load as an
    // empty table without raising another.
    Table::resetError();
    for (const char* empty : {"00 00", "01 00"}) {
        const auto loaded = loadHex<Table>(empty);
        ASSERT_TRUE(loaded) << empty;
        EXPECT_THAT(keysOf(*loaded), IsEmpty());
    }
    EXPECT_FALSE(Table::hasError());
}

TEST_F(Containers, IteratorSurvivesChangesAroundIt)
{
    Sequence sequence;
    sequence.putRight(item(2));
    RGISequenceIterator<Item> at(sequence);
    RGISequenceIterator<Item> other(sequence, SequenceEnd::Right);
    // Each insertion lands directly beside the iterator, which stays on 2. That is why 4 goes in
    // before 3 to end up behind it.
    sequence.putActLeft(at, item(1));
    sequence.putActRight(at, item(4));
    sequence.putActRight(at, item(3));
    EXPECT_THAT(numbersOf(sequence), ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(at.isValid(sequence));
    EXPECT_FALSE(other.isValid(sequence));

    // These calls remove the neighbours and leave 2 and 4. The other iterator still works although
    // it no longer counts as valid: it steps to 4, then past the end, and stays there however
    // often it is advanced.
    EXPECT_EQ(sequence.getActLeft(at)->number, 1);
    EXPECT_EQ(sequence.getActRight(at)->number, 3);
    EXPECT_EQ((other++)->number, 2);
    EXPECT_TRUE(other.lastElem());
    EXPECT_EQ(++other, nullptr);
    EXPECT_EQ(++other, nullptr);
    EXPECT_TRUE(other.rightEnd());
    // Standing past the end, the iterator has 4 as its left neighbour. After that removal, one
    // step back lands on 2.
    EXPECT_EQ(sequence.getActLeft(other)->number, 4);
    EXPECT_EQ((--other)->number, 2);
    EXPECT_FALSE(Sequence::hasError());
}

TEST_F(Containers, OperationsBeyondAnEndFailAndTheErrorSticks)
{
    Sequence sequence;
    EXPECT_EQ(sequence.getLeft(), nullptr);
    sequence.putRight(item(1));
    EXPECT_EQ(Sequence::getError(), SequenceError::AtEnd);
    // Constructing any Sequence clears the error that all of them share, whereas the successful
    // putRight above did not.
    Sequence clearsTheError;
    EXPECT_FALSE(Sequence::hasError());

    RGISequenceIterator<Item> at(sequence);
    EXPECT_TRUE(!sequence.getActRight(at) && Sequence::takeError());
    EXPECT_TRUE(!sequence.getActLeft(at) && Sequence::takeError());
    // This steps off the left end, where there is nothing to insert beside or to peek at.
    --at;
    EXPECT_TRUE(!sequence.putActLeft(at, item(0)) && Sequence::takeError());
    EXPECT_TRUE(!sequence.peekAct(at) && Sequence::takeError());
    EXPECT_THAT(numbersOf(sequence), ElementsAre(1));

    Sequence empty;
    RGISequenceIterator<Item> onEmpty(empty, SequenceEnd::Left);
    EXPECT_TRUE(onEmpty.rightEnd() && onEmpty.firstElem());
    EXPECT_EQ(++onEmpty, nullptr);
    EXPECT_TRUE(onEmpty.rightEnd());
    empty.flush();
    EXPECT_TRUE(onEmpty.isValid(empty)) << "flushing nothing changes nothing";
}

TEST_F(Containers, SequenceTooLongForItsCountWritesNothing)
{
    Sequence sequence;
    // size() has to steer the loop, since length() wraps at 16 bits: 70,000 less 65,536 is 4464. A
    // stream with that count would be wrong, so saving writes nothing at all.
    while (sequence.size() < 70'000)
        sequence.putRight(item(0));
    EXPECT_EQ(sequence.length(), 4464);
    EXPECT_EQ(bytesOf(sequence), "");
    EXPECT_EQ(Sequence::getError(), SequenceError::WriteFailed);
}

TEST_F(Containers, PlainCopiesShareTheirElements)
{
    Sequence owner;
    owner.putRight(item(1));
    owner.putLeft(item(0));
    RGSequence<Item*> copy;
    // The assignment copies pointers into a sequence that does not own them. Taking from the copy
    // or flushing it leaves the owner's elements alive.
    copy = owner;
    EXPECT_EQ(copy.getRight(), owner.peekRight());
    copy.flush();
    EXPECT_THAT(numbersOf(owner), ElementsAre(0, 1));
}

TEST_F(Containers, VectorGrowsFromItsLowerBound)
{
    // The vector starts empty, with its upper bound 4 just below the lower bound 5. Indexing 9
    // extends the range, yet the next append still goes to 6, right after the last appended
    // element.
    RGIArrayAsVector<Item> vector(4, 5, 2);
    EXPECT_EQ(vector.append(item(1)), 5);
    EXPECT_EQ(vector[9], nullptr);
    EXPECT_EQ(vector.upperBound(), 9);
    EXPECT_EQ(vector.append(item(2)), 6);
    EXPECT_EQ(vector.find(6)->number, 2);
    EXPECT_EQ(vector.find(4), nullptr);
    // An index below the lower bound throws even where writing may extend the range. Through a
    // const vector, an index past the upper bound throws too, while find answers nullptr.
    EXPECT_THROW(vector[4], std::out_of_range);
    EXPECT_THROW(std::as_const(vector)[10], std::out_of_range);

    vector.flush();
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(vector.count(), 0);
    EXPECT_EQ(vector.upperBound(), 4);
}

TEST_F(Containers, BagFindsTheNewestOfEqualElements)
{
    RGIHBag<Item> bag(100);
    const Item five(5);
    auto newer = item(5);
    const Item* newest = newer.get();
    bag.add(item(5));
    bag.add(std::move(newer));
    bag.add(item(106));

    // The newest of the equal elements comes out first and dies with this statement. The detach
    // that follows deletes the older one.
    EXPECT_EQ(bag.release(&five).get(), newest);
    bag.detach(&five);
    EXPECT_FALSE(bag.hasMember(&five));
    EXPECT_EQ(bag.release(&five), nullptr);
    EXPECT_TRUE(bag.hasMember(item(106).get()));

    bag.flush();
    bag.add(item(5));
    EXPECT_TRUE(bag.hasMember(&five));
    // The two are the local five and the element just added, so the flush has deleted 106.
    EXPECT_EQ(Item::alive, 2);
}

TEST_F(Containers, ABagDeletesOnlyTheElementsThatItOwns)
{
    // How many of the bag's elements live after each step.
    const struct {
        RGOwnership ownership;
        int afterDetach, afterHandingBack, afterFlush, afterTheBag;
    } cases[] = {
        {RGOwnership::Owns, 3, 2, 0, 0},
        {RGOwnership::Borrows, 4, 4, 4, 5},
    };
    const Item one(1), two(2), three(3);
    for (const auto& c : cases) {
        const bool borrows = c.ownership == RGOwnership::Borrows;
        const int before = Item::alive;
        // Subtracting the earlier count leaves out the three probe items, which live through both
        // cases.
        const auto living = [&] { return Item::alive - before; };
        // This is declared outside the bag's block so that borrowed elements outlive the bag. For
        // an owning bag the entries are released and stay null.
        std::vector<std::unique_ptr<Item>> callers;
        const auto put = [&](RGIHBag<Item>& bag, int number) {
            callers.push_back(item(number));
            bag.add(borrows ? callers.back().get() : callers.back().release());
        };
        {
            RGIHBag<Item> bag(0, c.ownership);
            for (int number : {1, 2, 3, 4})
                put(bag, number);
            bag.detach(&one);
            EXPECT_EQ(living(), c.afterDetach);
            // An owning bag passes ownership to the caller here, so the element dies with the
            // statement and the count drops from 3 to 2. A borrowing bag just forgets it.
            EXPECT_EQ(bag.detach(&two, false)->number, 2) << "handed back";
            EXPECT_EQ(living(), c.afterHandingBack);
            EXPECT_EQ(bag.detach(&two, false), nullptr);
            EXPECT_EQ(bag.flush(false).size(), 2u);
            EXPECT_EQ(living(), c.afterFlush);
            EXPECT_FALSE(bag.hasMember(&three));
            put(bag, 5);
        }
        EXPECT_EQ(living(), c.afterTheBag);
    }
    RGIHBag<Item> borrowing(0, RGOwnership::Borrows);
    EXPECT_THROW(borrowing.add(item(1)), std::logic_error) << "it would never delete it";
}

TEST_F(Containers, DictionaryKeepsTheFirstValueOfAKey)
{
    using Association = RGIAssociation<Item, Item>;
    RGIDictionary<Item, Item> dictionary;
    EXPECT_TRUE(dictionary.add(std::make_unique<Association>(item(1), item(10))));
    auto refused = std::make_unique<Association>(item(1), item(20));
    EXPECT_FALSE(dictionary.add(std::move(refused)));
    // A refused add leaves the association with the caller despite the std::move, so nothing is
    // lost.
    EXPECT_NE(refused, nullptr);

    EXPECT_EQ(dictionary.lookup(item(102).get()), nullptr);
    EXPECT_EQ(dictionary.lookup(item(1).get())->value()->number, 10);
    // The error comes from the failed lookup of 102 and outlasts the successful one after it.
    EXPECT_EQ(dictionary.getError(), DictionaryError::NotFound);
    EXPECT_EQ(Association::getError(), AssociationError::None) << "the association has a state of its own";
}

} // namespace
