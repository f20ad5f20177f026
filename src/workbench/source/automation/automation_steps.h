// What the requests of the automation share: the window's part, the ownership of the run, and the small steps of
// opening, reading and showing the requested objects. Private to the automation's files.
#pragma once

#include "langres/langres.h"
#include "suite/objapi/object_model.h"
#include "workbench/source/automation/automation.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace workbench::request_steps {

inline constexpr langres::TextId kApplicationName = 128;

/// The main window's part in a request, or the plain form without windows.
AutomationWindow& window();

bool isSource(const objapi::Identity& object);

template <size_t N>
bool isOneOf(const objapi::Identity& object, const objapi::ObjectType (&types)[N])
{
    return std::ranges::find(types, object.ObjType) != std::end(types);
}

/// A missing or unreadable number is 0.
int32_t numberOf(std::string_view word, int base = 10);
std::string_view wordAt(const std::vector<std::string_view>& words, size_t index);

void logObjectFailure();

/// The ownership of the run: while the client owns it, a compile collects its messages itself.
void setOwnership(bool owned);
/// The user has control of the run unless its client owns it.
void applyOwnership();

/// Reads the object's name in a set of its own, which leaves the current one as it was.
std::string nameOf(const objapi::Identity& object);
void goTo(CMrvQuelleDoc& document, int32_t line, int32_t column);
/// The template opens it again, which brings its frame to the front.
void bringForward(CMrvQuelleDoc& document);
/// A make closes what it opened; a source that the user had open stays, with what the user has not saved.
void closeIfOpenedForMake(CMrvQuelleDoc& document);

} // namespace workbench::request_steps
