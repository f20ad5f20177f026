// The calls that the caption library beside the test program has written down, as it loaded for the painters.
#pragma once

#include "host/modules.h"
#include "window_fixture.h"

#include <string>

namespace test {

class CaptionCalls {
public:
    /// One line a call; empty without a library, or with one that writes nothing down.
    std::string all() const
    {
        const host::Module library("caption_lib.dll");
        auto* written = library.find<const char*()>("captionLibraryCalls");
        return written ? written() : std::string();
    }

    std::string lastLine() const
    {
        std::string calls = all();
        if (!calls.empty())
            calls.pop_back();
        return calls.substr(calls.rfind('\n') + 1);
    }

    void mark() { mark_ = all().size(); }
    std::string since() const { return all().substr(mark_); }

private:
    size_t mark_ = 0;
};

/// Opens a source window and closes it, then the main window, each with its plain caption.
void opensAndClosesWithPlainCaptions(WindowTest& test);

} // namespace test
