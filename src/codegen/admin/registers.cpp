// The model of the registers.
#include "codegen/admin/registers.h"

#include "codegen/admin/temporaries.h"

#include <algorithm>

namespace codegen {
namespace {

// A long run of `b := a; c := a; ...` must not make every look-up slower.
constexpr size_t kMaxRemembered = 8;

} // namespace

bool CGRegMem::getTransfer() const
{
    return temporary && temporary->isUnsaved;
}

bool CGRegAdmin::holds(CGREGISTER reg, const CGRegMem& entry) const
{
    return std::ranges::count(contents(reg), entry) != 0;
}

std::optional<CGREGISTER> CGRegAdmin::heldAnywhere(const CGRegMem& entry) const
{
    for (CGREGISTER reg : kValueRegisters)
        if (holds(reg, entry))
            return reg;
    return std::nullopt;
}

CGTmpAddInfo* CGRegAdmin::liveOperand(CGREGISTER reg) const
{
    const auto live = std::ranges::find_if(contents(reg), &CGRegMem::getTransfer);
    return live == contents(reg).end() ? nullptr : live->temporary;
}

void CGRegAdmin::add(CGREGISTER reg, const CGRegMem& entry)
{
    if (holds(reg, entry))
        return;
    std::vector<CGRegMem>& held = entries(reg);
    if (held.size() >= kMaxRemembered) {
        const auto oldest = std::ranges::find_if_not(held, &CGRegMem::getTransfer);
        if (oldest != held.end())
            held.erase(oldest);
    }
    held.push_back(entry);
}

void CGRegAdmin::removeEverywhere(const CGRegMem& entry)
{
    for (auto& held : contents_)
        std::erase(held, entry);
}

void CGRegAdmin::forgetStale(CGRegMem::Kind kind, BC_OFFSET begin, BC_OFFSET end)
{
    for (auto& held : contents_)
        std::erase_if(held, [&](const CGRegMem& entry) {
            return entry.kind == kind && entry.value < end && begin < entry.value + bitsOf(entry.type);
        });
}

void CGRegAdmin::forgetNonTemporaries(CGREGISTER reg)
{
    std::erase_if(entries(reg), [](const CGRegMem& entry) { return !entry.temporary; });
}

void CGRegAdmin::forgetAfterCall()
{
    for (CGREGISTER reg : kValueRegisters)
        forget(reg);
    logicString = LogicString::Unknown;
    forgetMaximumLengths();
}

void CGRegAdmin::noteMaximumLength(BC_OFFSET at)
{
    if (!knowsMaximumLength(at))
        knownMaximums_.push_back(at);
}

void CGRegAdmin::forgetMaximumLengths(BC_OFFSET begin, BC_OFFSET end)
{
    std::erase_if(knownMaximums_, [&](BC_OFFSET at) { return begin <= at && at < end; });
}

void CGRegAdmin::forgetAllAtLabel()
{
    forgetAfterCall();
    forget(CGREGISTER::Db);
    if (!holds(CGREGISTER::Di, kOwnInstance))
        forget(CGREGISTER::Di);
}

CGREGISTER CGRegAdmin::chooseDataBlockRegister() const
{
    if (contents(CGREGISTER::Db).empty() || holds(CGREGISTER::Di, kOwnInstance))
        return CGREGISTER::Db;
    if (contents(CGREGISTER::Di).empty() || lastDataBlockRegister == CGREGISTER::Db)
        return CGREGISTER::Di;
    return CGREGISTER::Db;
}

} // namespace codegen
