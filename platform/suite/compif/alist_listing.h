// Statement lists as text: one item a line, behind a column for its label.
#pragma once

#include "suite/objapi/object_model.h"

/// Nothing for a handle that is no list.
std::optional<std::string> alistListing(uint32_t list);

/// The listing of a code block's stored machine code. Nothing when it has none, or that is damaged.
std::optional<std::string> blockListing(HObject block);
