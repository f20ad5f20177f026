// Marks the test operands that can be shown, and deletes the others.
#include "testinfo/operand_table_compression.h"

#include <optional>

namespace {

using Chain = std::vector<TITestOpd*>;
using Link = int32_t (TITestOpd::*)() const;

// Nothing when a link leaves the table or the chain returns to itself.
std::optional<Chain> followChain(const TestOperands& table, int32_t first, Link next)
{
    Chain chain;
    for (int32_t index = first; index != kNoTestIndex; index = (chain.back()->*next)()) {
        TITestOpd* entry = table.find(index);
        if (!entry || std::ssize(chain) == table.count())
            return std::nullopt;
        chain.push_back(entry);
    }
    return chain;
}

bool startsAccess(const TITestOpd& entry)
{
    const TOP_USES use = entry.readUse();
    return entry.readLine() != 0 &&
           (use == TOP_USES::Variable || use == TOP_USES::StructRoot || use == TOP_USES::Instance);
}

bool isVisibleSubscript(const TITestOpd* subscript)
{
    if (subscript->isA() == TI_CLASSES::ConstantOperand)
        return true;
    return subscript->readAList() != 0 &&
           (subscript->isA() != TI_CLASSES::VariableOperand || subscript->readLine() != 0);
}

// The steps of the access path with all their subscripts, or no entry at all when one of them cannot be shown.
Chain visiblePartsOf(const TestOperands& table, int32_t start)
{
    const std::optional<Chain> path = followChain(table, start, &TITestOpd::readStrIndex);
    if (!path || path->empty() || path->back()->readAList() == 0)
        return {};

    Chain parts = *path;
    for (const TITestOpd* step : *path) {
        if (step->isA() != TI_CLASSES::ArrayOperand)
            continue;
        const std::optional<Chain> subscripts = followChain(table, step->readArrIndex(), &TITestOpd::readArrIndex);
        if (!subscripts || subscripts->empty() || !std::ranges::all_of(*subscripts, isVisibleSubscript))
            return {};
        parts.insert(parts.end(), subscripts->begin(), subscripts->end());
    }
    return parts;
}

bool isVisible(const TITestOpd* entry)
{
    return entry && entry->readVisible() == VISIBLES::Visible;
}

bool linksToVisibleOnly(const TestOperands& table, const TITestOpd& entry)
{
    const auto isKept = [&](int32_t link) { return link == kNoTestIndex || isVisible(table.find(link)); };
    return isKept(entry.readArrIndex()) && isKept(entry.readStrIndex());
}

void renumberLinks(const TestOperands& table)
{
    RGArray<int32_t> newIndex(table.lowerBound() + table.count() - 1, table.lowerBound(), 0);
    int32_t next = table.lowerBound();
    for (int32_t index = newIndex.lowerBound(); index <= newIndex.upperBound(); ++index)
        newIndex[index] = isVisible(table.find(index)) ? next++ : kNoTestIndex;

    for (TITestOpd* entry : table) {
        if (!isVisible(entry))
            continue;
        if (entry->readArrIndex() != kNoTestIndex)
            entry->writeArrIndex(newIndex[entry->readArrIndex()]);
        if (entry->readStrIndex() != kNoTestIndex)
            entry->writeStrIndex(newIndex[entry->readStrIndex()]);
    }
}

void deleteHiddenEntries(TestOperands& table)
{
    std::vector<std::unique_ptr<TITestOpd>> entries(table.begin(), table.end());
    table.ownsElements(false);
    table.flush();
    table.ownsElements(true);
    for (std::unique_ptr<TITestOpd>& entry : entries) {
        if (isVisible(entry.get()))
            table.append(std::move(entry));
    }
}

} // namespace

// Both operations ask entries for fields that their class may not have, and so clear the error state at the end.

void TITOPTabCompr::markVisibleEntries()
{
    for (TITestOpd* entry : *table_)
        entry->writeVisible(VISIBLES::Hidden);
    for (int32_t index = table_->lowerBound(); table_->find(index); ++index) {
        if (!startsAccess(*table_->find(index)))
            continue;
        for (TITestOpd* part : visiblePartsOf(*table_, index))
            part->writeVisible(VISIBLES::Visible);
    }
    TITestOpd::resetError();
}

bool TITOPTabCompr::compressTOPTable()
{
    const bool isClosed = std::ranges::all_of(
        *table_, [this](const TITestOpd* entry) { return !isVisible(entry) || linksToVisibleOnly(*table_, *entry); });
    if (isClosed) {
        renumberLinks(*table_);
        deleteHiddenEntries(*table_);
    }
    TITestOpd::resetError();
    return isClosed;
}
