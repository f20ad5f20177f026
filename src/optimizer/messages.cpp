// Logs a message under the number that fits its position.
#include "optimizer/messages.h"

#include "base/logging.h"

namespace optimizer {

// The position decides which number of the pair is logged: kOverflow goes out as 16495 with a
// valid position, and as 16395 under the optimizer's component without one.
void logMessage(Message message, RGTextPos position)
{
    if (position.isValid())
        rgLogMRVMessage(message.withPosition, position, true);
    else
        rgLogMRVMessage(message.withoutPosition, RG_MRV_COMPONENTS::Optimizer, 0, 0);
}

// Chooses the number in the same way and hands the text on in both cases.
void logMessage(Message message, RGTextPos position, const char* text)
{
    if (position.isValid())
        rgLogMRVMessage(message.withPosition, position, text, true);
    else
        rgLogMRVMessage(message.withoutPosition, RG_MRV_COMPONENTS::Optimizer, text, 0, 0);
}

} // namespace optimizer
