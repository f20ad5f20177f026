// The open calls and their local data. Both have their storage from the start, so a call allocates nothing.
#pragma once

#include "controller/machine/bit_logic.h"
#include "controller/machine/code_block.h"
#include "controller/machine/memory.h"

#include <algorithm>
#include <memory>

namespace controller {

struct Frame {
    std::shared_ptr<const CodeBlock> block; ///< outlives a download that replaces it
    Slots slots;

    // What the return restores.
    const Instruction* call = nullptr; ///< in the caller's code; null for an organization block
    uint16_t db = 0;
    uint16_t di = 0;
    Nesting nesting;

    Bytes local;
    uint64_t invocation = 0;
};

class CallStack {
public:
    static constexpr size_t kMaxDepth = 256;
    static constexpr size_t kLocalBytes = 2 << 20;

    CallStack() { frames_.reserve(kMaxDepth); }

    /// Gives the frame its local data, all zeros, and its serial number.
    void push(Frame frame)
    {
        uint8_t* const start = empty() ? local_.get() : top().local.data() + top().local.size();
        const size_t length = frame.block->frameLength();
        if (frames_.size() == kMaxDepth || (start - local_.get()) + length > kLocalBytes)
            trap(FaultCause::CallDepth);
        frame.local = {start, length};
        std::ranges::fill(frame.local, 0);
        frame.invocation = ++invocations_;
        frames_.push_back(std::move(frame));
    }

    void pop() { frames_.pop_back(); }
    void clear() { frames_.clear(); }

    bool empty() const { return frames_.empty(); }
    const Frame& top() const { return frames_.back(); }
    /// Outermost first.
    std::span<const Frame> frames() const { return frames_; }

    /// No bytes when the top frame has no caller.
    Bytes callerLocal() const { return frames_.size() > 1 ? frames_.end()[-2].local : top().local.first(0); }

private:
    std::vector<Frame> frames_;
    std::unique_ptr<uint8_t[]> local_ = std::make_unique_for_overwrite<uint8_t[]>(kLocalBytes);
    uint64_t invocations_ = 0;
};

} // namespace controller
