// The address becomes an item of a list regenerated from the block's code, and the item the statement before the
// first one that begins behind it.
#include "debugger/srcmap/source_position.h"

#include "base/logging.h"
#include "base/no_heap.h"
#include "debugger/stmtarrays/stmt_arrays.h"
#include "host/scope_guard.h"
#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"
#include "suite/compif/symtab.h"
#include "suite/objapi/objapi.h"
#include "testinfo/test_admin.h"

#include <sstream>

namespace {

constexpr int kNotFound = -1;
/// "There is not enough memory."
constexpr int32_t kNoMemoryMessage = 8447;

struct Position {
    int line = 0;
    int column = 0;
};

RG_BLOCK_KIND readerKindOf(objapi::ObjectType type)
{
    switch (objapi::blockKindOf(type)) {
    case objapi::BlockKind::Fb: return RG_BLOCK_KIND::FB;
    case objapi::BlockKind::Fc: return RG_BLOCK_KIND::FC;
    case objapi::BlockKind::Ob: return RG_BLOCK_KIND::OB;
    default: return RG_BLOCK_KIND::None;
    }
}

std::optional<Position> statementIn(const std::string& bytes, RG_BLOCK_KIND kind, uint16_t blockNumber, uint16_t item)
{
    const TestArrays arrays;
    if (!arrays.statements || !arrays.operands || !arrays.variables)
        throw std::bad_alloc();
    std::istringstream stream(bytes);
    auto admin =
        TIAdmin::loadFromStream(stream, kind, blockNumber, *arrays.statements, *arrays.operands, *arrays.variables, 4);
    // Not even its length could be read: given up as for exhausted memory.
    if (!admin) {
        rgMRVMessageBox(kNoMemoryMessage);
        return std::nullopt;
    }
    TIAdmin::destroy(std::move(admin));
    const TITestStmt* previous = nullptr;
    for (const TITestStmt* statement : *arrays.statements) {
        if (statement->readAList() > item)
            return previous ? std::optional(Position{previous->readLine(), previous->readColumn()}) : std::nullopt;
        previous = statement;
    }
    return std::nullopt;
}

std::optional<Position> statementOf(HObject block, uint16_t blockNumber, uint16_t item)
{
    uint32_t size = 0;
    if (block_size(block, compif::area::kTestInfo, &size) != compif::kOk || size == 0)
        return std::nullopt;
    const auto read = [&]() -> std::optional<Position> {
        std::string bytes(size, '\0');
        if (block_read(block, compif::area::kTestInfo, &size, bytes.data()) != compif::kOk)
            return std::nullopt;
        bytes.resize(size);
        return statementIn(bytes, readerKindOf(AUTGetObjectType(block)), blockNumber, item);
    };
    try {
        return onNoMemory(read, [] { rgMRVMessageBox(kNoMemoryMessage); });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Position> positionOf(HObject block, uint32_t stepAddress)
{
    uint32_t size = 0;
    if (block_size_net(block, compif::area::kCode, 1, &size) != compif::kOk || size == 0)
        return std::nullopt;
    std::string code(size, '\0');
    uint32_t netLength = 0;
    if (block_read_net(block, compif::area::kCode, 1, &size, code.data(), &netLength) != compif::kOk)
        return std::nullopt;

    uint32_t symtab = 0;
    if (symtab_create(&symtab, 0) != compif::kOk)
        return std::nullopt;
    const host::ScopeGuard deleteSymtab([&] { symtab_delete(&symtab); });
    uint32_t list = 0;
    if (block_attach_symtab(block, symtab) != compif::kOk ||
        alist_regenerate(code.data(), netLength, 0, size, block, &list) != compif::kOk)
        return std::nullopt;
    const host::ScopeGuard deleteList([&] { alist_delete(&list); });

    uint16_t number = 0;
    if (AUTGetShortAttribute(block, objapi::attribute::kBlockNumber, &number) != objapi::kOk)
        return std::nullopt;
    const AlistCodeAddress address{static_cast<uint32_t>(AUTGetObjectType(block)), number, stepAddress};
    uint32_t found = list;
    uint16_t item = 0;
    const int32_t status = alist_find_command(&address, &found, &item);
    if (status != compif::kOk && status != compif::kInsideItem)
        return std::nullopt;
    return statementOf(block, number, item);
}

} // namespace

int SAZtoSource(HObject block, uint32_t stepAddress, const void*, int* line, int* column)
{
    if (!block || !line || !column || block_open(block, 0, compif::kOpenForReading) != compif::kOk)
        return kNotFound;
    const host::ScopeGuard close([&] { block_close(block); });
    try {
        const auto position = positionOf(block, stepAddress);
        if (!position)
            return kNotFound;
        *line = position->line;
        *column = position->column;
        return 0;
    } catch (const std::exception&) {
        return kNotFound;
    }
}

bool srcmap::hasDebugInformation(HObject block)
{
    if (!block || block_open(block, 0, compif::kOpenForReading) != compif::kOk)
        return false;
    const host::ScopeGuard close([&] { block_close(block); });
    uint32_t size = 0;
    uint16_t number = 0;
    if (block_size(block, compif::area::kTestInfo, &size) != compif::kOk || size == 0 ||
        AUTGetShortAttribute(block, objapi::attribute::kBlockNumber, &number) != objapi::kOk)
        return false;
    const auto count = [&] {
        std::string bytes(size, '\0');
        if (block_read(block, compif::area::kTestInfo, &size, bytes.data()) != compif::kOk)
            return false;
        bytes.resize(size);
        const TestArrays arrays;
        if (!arrays.statements || !arrays.operands || !arrays.variables)
            throw std::bad_alloc();
        std::istringstream stream(bytes);
        auto admin = TIAdmin::loadFromStream(stream, readerKindOf(AUTGetObjectType(block)), number, *arrays.statements,
                                             *arrays.operands, *arrays.variables, 4);
        if (!admin)
            return false;
        TIAdmin::destroy(std::move(admin));
        return arrays.statements->count() > 0;
    };
    try {
        return onNoMemory(count, [] {});
    } catch (const std::exception&) {
        return false;
    }
}
