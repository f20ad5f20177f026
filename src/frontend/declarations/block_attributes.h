// TITLE, VERSION, AUTHOR, FAMILY, NAME, KNOW_HOW_PROTECT and the braces between a block's header and its sections.
#pragma once

namespace frontend {

struct Context;

// Reads them into the block source, which also gets its title and network records.
void rcReadBlockAttributes(Context& context);

} // namespace frontend
