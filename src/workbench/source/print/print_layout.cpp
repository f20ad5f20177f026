// Opening and closing a document's print layout.
#include "workbench/source/print/print_layout.h"

#include "host/system_string.h"
#include "suite/objapi/objapi.h"
#include "workbench/compile/logging.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace workbench {
namespace {

/// The texts that each document fills for itself.
constexpr objapi::Attribute kDocumentTexts[] = {50, 53, 54};

// Read by the constructor only, so a change affects layouts created afterwards and leaves existing
// ones as they are.
std::optional<int32_t> preferredOrientation;

struct Choice {
    objapi::Identity source;
    int32_t number = 0;
};

/// The layouts chosen for sources, which outlive their windows.
std::vector<Choice> choices;

} // namespace

void PrintLayout::preferOrientation(std::optional<int32_t> orientation)
{
    preferredOrientation = orientation;
    // A remembered layout could have the other orientation, and takeChoiceFor() would then undo
    // the new preference.
    choices.clear();
}

void PrintLayout::rememberChoice(const objapi::Identity& source, int32_t number)
{
    if (!source.namesObject())
        return;
    // Keeps one entry per source. takeChoiceFor() uses the first it finds, so without this an
    // older choice would win: after 1 and then 3 for the same source, only 3 is left.
    std::erase_if(choices, [&source](const Choice& choice) { return choice.source == source; });
    choices.push_back({source, number});
}

void PrintLayout::takeChoiceFor(const objapi::Identity& source)
{
    const auto choice = std::ranges::find(choices, source, &Choice::source);
    if (choice == choices.end() || choice->number == number)
        return;
    // The lookup has to run in this layout's own object set. If the remembered number no longer
    // finds a layout, the present one stays.
    const objapi::CurrentSetGuard current(objectSet_);
    if (const HObject layout = AUTGetObject(objapi::type::kPrintLayout, choice->number, 0, 0, 0, 0))
        take(layout);
}

void PrintLayout::turn(int32_t orientation)
{
    const objapi::CurrentSetGuard current(objectSet_);
    const auto orientationOf = [](HObject layout) {
        return objapi::longAttribute(layout, objapi::attribute::kPrintLayoutOrientation);
    };
    // Without this, a layout that already fits would be replaced by the lowest numbered one of the
    // same orientation.
    if (object && orientationOf(object) == orientation)
        return;
    // The layouts are numbered from 1 without a gap.
    for (int32_t next = 1;; ++next) {
        const HObject layout = AUTGetObject(objapi::type::kPrintLayout, next, 0, 0, 0, 0);
        // The first missing number ends the search, and the present layout is kept. With 1 upright
        // and 2 and 3 across, a turn to across takes 2.
        if (!layout)
            return;
        if (orientationOf(layout) == orientation)
            return take(layout);
    }
}

std::optional<int32_t> PrintLayout::orientation() const
{
    if (!object)
        return std::nullopt;
    const objapi::CurrentSetGuard current(objectSet_);
    return objapi::longAttribute(object, objapi::attribute::kPrintLayoutOrientation);
}

PrintLayout::PrintLayout()
{
    const objapi::CurrentSetGuard currentSet;
    objectSet_ = AUTOpenObjectSet(objapi::set_mode::kRead);
    object = AUTGetObject(objapi::type::kPrintLayout, number, 0, 0, 0, 0);
    // After a failure the object may be 0, which is why turn() and orientation() test it. A set
    // that did open is still closed by the destructor.
    if (!expectSuccess(objectSet_ != 0 && object != 0))
        return;
    for (const objapi::Attribute attribute : kDocumentTexts)
        expectSuccess(objapi::setTextAttribute(object, attribute, "") == objapi::kOk);
    readTexts();
    // Comes after readTexts(), and take() changes only the object and its number, so the texts
    // remain those of the layout fetched first.
    if (preferredOrientation)
        turn(*preferredOrientation);
}

void PrintLayout::readTexts()
{
    for (objapi::Attribute i = 0; i < texts.size(); ++i) {
        host::SystemString text;
        const bool isRead = AUTGetStringAttribute(object, kFirstText + i, text.out()) >= 0;
        // A text that cannot be read becomes empty, and the others are still read.
        texts[i] = expectSuccess(isRead) ? std::string(text.bytes()) : std::string();
    }
}

void PrintLayout::refetch(int32_t environmentType, int32_t environmentId)
{
    const objapi::CurrentSetGuard current(objectSet_);
    const auto fetch = [&] {
        object = AUTGetObject(objapi::type::kPrintLayout, number, 0, 0, environmentType, environmentId);
        return expectSuccess(object != 0);
    };
    if (!fetch())
        return;
    // The layout found for the environment may carry another number. That number is stored and
    // fetched again, which works because the lambda reads `number` at each call. Without the
    // attribute, the first result stays.
    if (const std::optional<int32_t> named = objapi::longAttribute(object, objapi::attribute::kPrintLayoutNumber)) {
        number = *named;
        fetch();
    }
}

void PrintLayout::take(HObject chosen)
{
    // Object and number change together, because refetch() looks the layout up by its number and
    // takeChoiceFor() compares it.
    object = chosen;
    number = objapi::identityOf(chosen).ObjID;
}

PrintLayout::~PrintLayout()
{
    if (objectSet_)
        expectSuccess(AUTOSCloseObjectSet(objectSet_) == objapi::kOk);
}

} // namespace workbench
