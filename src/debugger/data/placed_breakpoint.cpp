// Placed breakpoints and their doubly linked list.
#include "debugger/data/placed_breakpoint.h"

#include "debugger/data/breakpoint.h"

// Maintains a doubly linked list of placed breakpoints, with their numbers, an iteration cursor
// and a selection, and cuts the link from the user breakpoint when a placed one dies. Elements
// enter through add and leave through unlink, which hands ownership back; the other removals build
// on it. The destructor clears the user breakpoint's pointer only if it still points to this
// object, so a destroyed copy leaves it intact.
CMrvTIBrkPoint::~CMrvTIBrkPoint()
{
    if (userBreakpoint_ && userBreakpoint_->GetDebugBrkInfo() == this)
        userBreakpoint_->SetDebugBrkInfo(nullptr);
}

template <typename Predicate>
CMrvTIBrkPoint* CMrvTIBrkPointList::findFirst(Predicate matches) const
{
    CMrvTIBrkPoint* element = fields_.first;
    while (element && !matches(*element))
        element = element->getNextElem();
    return element;
}

CMrvTIBrkPointList& CMrvTIBrkPointList::operator=(const CMrvTIBrkPointList& other)
{
    // An equal first element means both lists refer to the same chain. Deleting it here would
    // leave the other list dangling, so elements and ownership flag then stay as they are.
    const bool sharesElements = fields_.first && fields_.first == other.fields_.first;
    if (this != &other && !sharesElements) {
        remAllElem();
        ownsElements_ = false;
    }
    fields_ = other.fields_;
    return *this;
}

CMrvTIBrkPoint* CMrvTIBrkPointList::add(std::unique_ptr<CMrvTIBrkPoint> element)
{
    CMrvTIBrkPoint* added = element.release();
    added->setPrevElem(fields_.last);
    added->setNextElem(nullptr);
    // Numbers run from 1 without gaps: the element added to a list of two gets 3.
    added->setNr(++fields_.count);
    if (fields_.last)
        fields_.last->setNextElem(added);
    else
        fields_.first = added;
    return fields_.last = added;
}

std::unique_ptr<CMrvTIBrkPoint> CMrvTIBrkPointList::unlink(CMrvTIBrkPoint& element)
{
    CMrvTIBrkPoint* previous = element.getPrevElem();
    CMrvTIBrkPoint* next = element.getNextElem();
    if (previous)
        previous->setNextElem(next);
    else
        fields_.first = next;
    if (next)
        next->setPrevElem(previous);
    else
        fields_.last = previous;

    // Stepping back lets nextBrkPoint go on with the successor. If the first element goes, the
    // cursor becomes null and the next call starts at the new first one.
    if (fields_.cursor == &element)
        fields_.cursor = previous;
    if (fields_.selected == &element)
        fields_.selected = nullptr;
    --fields_.count;
    // Closes the gap in the numbers: when 2 of 4 goes, 3 and 4 become 2 and 3.
    for (; next; next = next->getNextElem())
        next->setNr(next->getNr() - 1);
    return std::unique_ptr<CMrvTIBrkPoint>(&element);
}

bool CMrvTIBrkPointList::remElem(int line)
{
    CMrvTIBrkPoint* element = selectForLine(line);
    if (!element || element->isInstalled())
        return false;
    // Dropping the returned pointer deletes the element.
    unlink(*element);
    return true;
}

void CMrvTIBrkPointList::remAllElem()
{
    // Working from the end spares unlink any renumbering. A list that doesn't own its elements
    // skips the loop and just lets go of them.
    while (ownsElements_ && fields_.last)
        unlink(*fields_.last);
    fields_ = {.addressList = fields_.addressList};
    ownsElements_ = true;
}

bool CMrvTIBrkPointList::contains(const CMrvTIBrkPoint* element) const
{
    return findFirst([&](const CMrvTIBrkPoint& candidate) { return &candidate == element; });
}

CMrvTIBrkPoint* CMrvTIBrkPointList::nextBrkPoint()
{
    // After the last element this returns null, and a further call starts over at the first.
    return fields_.cursor = fields_.cursor ? fields_.cursor->getNextElem() : fields_.first;
}

CMrvTIBrkPoint* CMrvTIBrkPointList::selectForLine(int line) const
{
    return findFirst([&](const CMrvTIBrkPoint& element) { return element.getLine() == line; });
}

CMrvTIBrkPoint* CMrvTIBrkPointList::select4ItemPos(uint16_t item) const
{
    return findFirst([&](const CMrvTIBrkPoint& element) { return element.getTriggerAList() == item; });
}

CMrvTIBrkPoint* CMrvTIBrkPointList::selectForIndex(int index) const
{
    return findFirst([&](const CMrvTIBrkPoint& element) { return element.getNr() - 1 == index; });
}

CMrvTIBrkPoint* CMrvTIBrkPointList::selectForAgHandle(uint32_t handle)
{
    // A handle that isn't found clears the selection.
    return fields_.selected =
               findFirst([&](const CMrvTIBrkPoint& element) { return element.getBrkPointAgHandle() == handle; });
}
