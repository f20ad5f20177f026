// The English table.
#pragma once

#include "langres/langres.h"

namespace langres {

Table englishTable();

} // namespace langres
