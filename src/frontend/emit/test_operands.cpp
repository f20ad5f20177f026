// Builds the chains of test operands.
#include "frontend/emit/test_operands.h"

#include <utility>

namespace frontend {

namespace {

// Turns the operands of each instruction into test operands that are linked by index. The address
// steps file an RCTOPAddInfo under the temporary they produce; the instruction that uses this
// temporary takes the note out again and extends or announces the chain. A note therefore serves
// one use, and instructions have to be observed in the order in which they are emitted. A selected
// component stays pending in the note until its use shows whether it needs a structure, array or
// variable entry.
constexpr uint8_t kUnobservableComponent = 255;

// The entry has no position and no links yet.
template <typename Entry>
std::unique_ptr<Entry> makeEntry(TOP_USES use, int32_t variable, TITestOpd::CompInfoPointer component = nullptr)
{
    auto entry = std::make_unique<Entry>();
    if constexpr (std::is_same_v<Entry, TIVarOpd>)
        entry->writeVarOpd(0, 0, use, VISIBLES::Visible, variable, std::move(component));
    else if constexpr (std::is_same_v<Entry, TIArrOpd>)
        entry->writeArrOpd(0, 0, use, VISIBLES::Visible, variable, kNoTestIndex, kNoTestIndex, std::move(component));
    else
        entry->writeStrOpd(0, 0, use, VISIBLES::Visible, variable, kNoTestIndex, std::move(component));
    return entry;
}

// A table that outgrows the index is too large to be stored anyway; the driver reports that.
std::optional<uint16_t> announced(int32_t index)
{
    return index < kNoTestOperand ? std::optional(static_cast<uint16_t>(index)) : std::nullopt;
}

} // namespace

RCTOPInstrGen::RCTOPInstrGen(RG_GLOBAL_DATA& data, Diagnostics& diagnostics, const Streams& streams)
    : data_(data), diagnostics_(diagnostics), streams_(streams), variables_(data, diagnostics)
{
}

TestOperandIndexes RCTOPInstrGen::observe(INSTR_CODE code, const Operand* z, const Operand* q1, const Operand* q2)
{
    switch (code) {
    case INSTR_CODE::IndexPrologue: return {};
    // The array and the result are not announced by an Index step, only the subscript is.
    case INSTR_CODE::Index: return {.q2 = createArrTOP(*z, *q1, *q2)};
    case INSTR_CODE::Select: createStrTOP(*z, *q1, *q2); return {};
    case INSTR_CODE::FbOutputParam: createInstTOP(*z, *q1, *q2); return {};
    case INSTR_CODE::Cast: castTo(*z, *q1); return {};
    default: return {createVarTOP(z), createVarTOP(q1), createVarTOP(q2)};
    }
}

void RCTOPInstrGen::createStrTOP(const Operand& result, const Operand& structure, const Operand& component)
{
    const bool isObservable = component.value < kUnobservableComponent;
    // The flag is tested second, so only a component that cannot be observed uses it up, and the
    // warning comes once for each time it is set.
    if (!isObservable && std::exchange(data_.componentWarningPending, false))
        diagnostics_.warning(Message::ComponentNotObservable);

    RCTOPAddInfo path = pathTo<TIStrOpd>(structure, TOP_USES::StructRoot);
    // The subscripts so far belong to the array before the component. In a[i].b[j] this makes j
    // hang on b; otherwise it would be linked behind i.
    path.lastArr = kNoTestIndex;
    path.component.emplace(component.structureKey,
                           isObservable ? static_cast<uint8_t>(component.value) : kUnobservableComponent);
    addInfos_[result.value] = path;
}

std::optional<uint16_t> RCTOPInstrGen::createArrTOP(const Operand& result, const Operand& array,
                                                    const Operand& subscript)
{
    RCTOPAddInfo path = pathTo<TIArrOpd>(array, TOP_USES::Variable);
    const int32_t index = subscript.isLiteral()     ? createCstTOP(subscript)
                          : subscript.isTemporary() ? createTmpTOP(subscript)
                                                    : insertVariable<TIVarOpd>(subscript, TOP_USES::Index);
    // The first subscript hangs on the array entry and a further one on the subscript before it,
    // so two Index steps in a row on a give a, then i, then j.
    entry(path.lastArr != kNoTestIndex ? path.lastArr : path.lastStr).writeArrIndex(index);
    path.lastArr = index;
    addInfos_[result.value] = path;
    // A literal has its entry in the chain like any other subscript, but no index is announced for
    // it.
    return subscript.isLiteral() ? std::nullopt : announced(index);
}

// The instance is put in front of the path to its output.
void RCTOPInstrGen::createInstTOP(const Operand& result, const Operand& instance, const Operand& output)
{
    const int32_t root = insertVariable<TIStrOpd>(instance, TOP_USES::Instance);
    RCTOPAddInfo path;
    if (output.isTemporary())
        path = getAddInfo(output);
    else
        path.root = path.lastStr = insertVariable<TIVarOpd>(output, TOP_USES::Variable);
    // Only the front of the path changes. lastStr still names the output or what follows it, so
    // later steps go on from there.
    entry(root).writeStrIndex(path.root);
    path.root = root;
    addInfos_[result.value] = path;
}

// The whole that is read from the first byte of an element stands for what the element stood for.
void RCTOPInstrGen::castTo(const Operand& result, const Operand& firstByte)
{
    // The note moves to the result. If the first byte has none, the result gets none either, and
    // createVarTOP then announces nothing for it.
    if (auto node = addInfos_.extract(firstByte.value))
        addInfos_[result.value] = node.mapped();
}

std::optional<uint16_t> RCTOPInstrGen::createVarTOP(const Operand* operand)
{
    if (!operand || !operand->testFlag)
        return std::nullopt;
    if (operand->isRecord())
        return announced(insertVariable<TIVarOpd>(*operand, TOP_USES::Variable));
    // The lookup has to come first, as getAddInfo treats a missing note as an internal error,
    // while here a temporary without one is just an ordinary computed value.
    if (!operand->isTemporary() || !addInfos_.contains(operand->value))
        return std::nullopt;

    RCTOPAddInfo path = getAddInfo(*operand);
    // Nothing selects or indexes the component any further, so it ends the path as a plain
    // variable. For motor[i].speed the entry of speed is linked behind motor, and lastStr then
    // gives the index of speed.
    if (path.component)
        insertComponent<TIVarOpd>(path);
    return announced(path.lastStr);
}

int32_t RCTOPInstrGen::createCstTOP(const Operand& subscript)
{
    auto constant = std::make_unique<TICstOpd>();
    constant->writeCstOpd(0, 0, TOP_USES::Index, VISIBLES::Visible, subscript.signedLiteral(), kNoTestIndex);
    return data_.testOperands->append(std::move(constant));
}

// A computed subscript shows its value. One that is a component also ends the path to it, which is otherwise left
// at its structure.
int32_t RCTOPInstrGen::createTmpTOP(const Operand& subscript)
{
    // A subscript computed by ordinary arithmetic has no note, so its absence is accepted here,
    // unlike in getAddInfo.
    if (auto node = addInfos_.extract(subscript.value); node && node.mapped().component)
        insertComponent<TIVarOpd>(node.mapped());
    auto temporary = std::make_unique<TITmpOpd>();
    temporary->writeTmpOpd(0, 0, TOP_USES::Index, VISIBLES::Visible, kNoTestIndex);
    return data_.testOperands->append(std::move(temporary));
}

template <typename Entry>
RCTOPAddInfo RCTOPInstrGen::pathTo(const Operand& operand, TOP_USES rootUse)
{
    // A record starts a new path with one entry that is both its root and its end. A temporary
    // continues the path noted for it.
    if (operand.isRecord()) {
        const int32_t root = insertVariable<Entry>(operand, rootUse);
        return {.root = root, .lastStr = root};
    }
    RCTOPAddInfo path = getAddInfo(operand);
    if (path.component)
        insertComponent<Entry>(path);
    return path;
}

// The output of an instance has no position, which keeps it from starting a chain of its own.
template <typename Entry>
int32_t RCTOPInstrGen::insertVariable(const Operand& variable, TOP_USES use)
{
    // The variable is shared between all places that use the same record, but each use gets a test
    // operand of its own, with its own position.
    auto entry = makeEntry<Entry>(use, variables_.insertVarEntry(streams_.operandRecord(variable.value)));
    entry->writeGeoInfo(variable.line, testColumn(variable.column));
    entry->setIdentKind(variable.identKind);
    return data_.testOperands->append(std::move(entry));
}

template <typename Entry>
void RCTOPInstrGen::insertComponent(RCTOPAddInfo& path)
{
    const int32_t index = data_.testOperands->append(
        makeEntry<Entry>(TOP_USES::Component, kNoTestIndex, std::make_shared<TICompInfo>(*path.component)));

    TITestOpd& owner = entry(path.lastStr);
    owner.writeStrIndex(index);
    // An array root is entered as a plain variable. Once a component of it turns out to be a
    // structure itself, as b in a[i].b.c, the root has to be marked as that of a structure.
    if (std::is_same_v<Entry, TIStrOpd> && owner.readUse() == TOP_USES::Variable)
        owner.writeUse(TOP_USES::StructRoot);
    // The new entry becomes the end of the path and the pending component is cleared; otherwise
    // the next step would enter it a second time.
    path.lastStr = index;
    path.component.reset();
}

RCTOPAddInfo RCTOPInstrGen::getAddInfo(const Operand& temporary)
{
    // The note is taken out and not just read, so a second use of the same temporary ends here as
    // an internal error.
    const auto node = addInfos_.extract(temporary.value);
    if (!node)
        diagnostics_.fatal(Message::InternalError);
    return node.mapped();
}

} // namespace frontend
