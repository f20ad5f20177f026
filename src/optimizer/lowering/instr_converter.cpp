// An operation becomes a call, an input parameter for each source and an output parameter for its result. The first
// use of a function looks its block up by name and enters its interface into the unit, so that the later phases treat
// the call like any other.
#include "optimizer/lowering/instr_converter.h"

#include "blockstore/blockstore.h"
#include "icode/bcode.h"
#include "optimizer/editing/searches.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/error_state.h"
#include "optimizer/messages.h"
#include "suite/compif/symtab.h"
#include "suite/objapi/objapi.h"

using namespace optimizer;
using VALID_TYPE = ROInstrConvVal::VALID_TYPE;

namespace {

constexpr uint8_t kLongestString = 254;

std::optional<SymbolItem> lookUpSymbol(const RGString& name)
{
    host::Handle table = 0;
    rg_d_get_symtab_handle(&table, blockstore::Phase::Optimizer);
    if (table == 0)
        return std::nullopt;
    SymbolItem item;
    name.view().copy(item.name, kSymbolNameLength);
    const objapi::CurrentSetGuard keepCurrentSet;
    uint32_t handle = 0;
    if (symtab_create_item(table, kSymtabLookUpName, &item, &handle) != 0)
        return std::nullopt;
    symtab_delete_handle(table, &handle);
    return item;
}

template <typename Formal>
BCOPD addFormal(BCode& code, const ROInstrConvVal& function, uint16_t parNo)
{
    const BCSSBRef entry(function.getFCNo(), function.getFCKind(), parNo, &code.getSSBList());
    return BCOPD(code.getOpList().add(std::make_unique<Formal>(function.getFCKind(), entry)));
}

} // namespace

ROInstrConvVal::ROInstrConvVal(const LibraryFunction& function) : name_(function.name), number_(function.number)
{
    if (function.secondInput) {
        parameters_.emplace_back(function.firstInput, function.key.getType1());
        parameters_.emplace_back(function.secondInput, function.key.getType2());
    } else {
        parameters_.emplace_back(function.firstInput, function.key.getType2());
    }
    parameters_.emplace_back("RET_VAL", function.result);
}

ROInstrConvDict::ROInstrConvDict()
{
    fillWith([this] {
        for (const LibraryFunction& function : libraryFunctions())
            enter(function.key, ROInstrConvVal(function));
    });
}

ROInstrConverter::ROInstrConverter(DBG_OPT debug, BCode* code)
    : debug_(debug), code_(*code),
      stringType_(
          guarded(setError, [&] { return code->getTypeTab().add(std::make_unique<RGStringDesc>(kLongestString)); }))
{
}

void ROInstrConverter::convInstrs(std::string& name)
{
    name.clear();
    if (stringType_.isNull())
        return;
    guarded(setError, [&] {
        for (Cursor at = Cursor::first(code_.getInstrList()); at; ++at) {
            if (!libraryFunctionFor(*at))
                continue;
            if (!functions_ && !makeFunctions())
                return;
            ROInstrConvVal* function = functions_->find(ROInstrConvKey::createKey(*at));
            if (function && function->getValid() == VALID_TYPE::Unresolved)
                resolve(*function, at, name);
            if (function && function->getValid() == VALID_TYPE::Valid)
                replaceByCall(at, *function);
        }
    });
}

bool ROInstrConverter::makeFunctions()
{
    ROInstrConvDict::resetError();
    functions_.emplace();
    if (!ROInstrConvDict::hasError())
        return true;
    ROInstrConvDict::resetError();
    functions_.reset();
    setError(ERRORS::NoMemory);
    return false;
}

ROInstrConverter::ERRORS ROInstrConverter::nameToNo(const RGString& name, uint16_t& number, RG_BLOCK_KIND& kind)
{
    number = 0;
    const std::optional<SymbolItem> symbol = lookUpSymbol(name);
    if (!symbol || (symbol->area != SymbolArea::Function && symbol->area != SymbolArea::SystemFunction)) {
        setError(symbol ? ERRORS::NotAFunction : ERRORS::NoSymbol);
        return getError();
    }
    number = static_cast<uint16_t>(symbol->number);
    kind = symbol->area == SymbolArea::Function ? RG_BLOCK_KIND::FC : RG_BLOCK_KIND::SFC;
    return ERRORS::None;
}

// The default number is no way out: the project may have a block of its own under it.
void ROInstrConverter::resolve(ROInstrConvVal& function, const Cursor& user, std::string& name)
{
    uint16_t number = 0;
    RG_BLOCK_KIND kind = RG_BLOCK_KIND::None;
    if (nameToNo(function.getFCName(), number, kind) != ERRORS::None) {
        name = function.getFCName().view();
        logMessage(kLibraryFunctionMissing, positionOf(user), name.c_str());
        return function.setValid(VALID_TYPE::Missing);
    }
    function.setFCNo(number);
    function.setFCKind(kind);
    registerInterface(function);
    function.setValid();
}

void ROInstrConverter::registerInterface(const ROInstrConvVal& function)
{
    BCSSB* interface = code_.getSSBList().newSSB(function.getFCNo(), function.getFCKind());
    if (!interface)
        throw std::bad_alloc();
    for (const ROImplFCPar& parameter : function.getToParams()) {
        const RG_DATA_TYPES dataType = parameter.getDataType();
        const RGTypeRef type =
            dataType == RG_DATA_TYPES::String ? stringType_ : code_.getTypeTab().getTypeRef(dataType);
        const PARAM_KIND kind = interface->size() < function.getInSize() ? PARAM_KIND::Input : PARAM_KIND::Output;
        interface->add(std::make_unique<BCFCEntry>(parameter.getName(), type, kind));
    }
}

void ROInstrConverter::replaceByCall(Cursor& at, const ROInstrConvVal& function)
{
    const TestOperands shown = takeTestOperands(at);
    const std::unique_ptr<BCInstruction> operation = at.erase();
    createCall(at, function);
    createPari(at, function, 1, *operation->getQ1Op(), shown.q1);
    if (function.getInSize() == 2)
        createPari(at, function, 2, *operation->getQ2Op(), shown.q2);
    createParo(at, function, *operation->getZOp(), shown.z);
}

void ROInstrConverter::createCall(Cursor& at, const ROInstrConvVal& function)
{
    std::unique_ptr<BCOperand> block;
    if (function.getFCKind() == RG_BLOCK_KIND::SFC)
        block = std::make_unique<BCoSFC>(function.getFCNo());
    else
        block = std::make_unique<BCoFC>(function.getFCNo());
    const BCOPD callee(code_.getOpList().add(std::move(block)));
    at = at.insertAfter(makeInstruction(INSTR_CODE::Call, nullptr, &callee));
}

void ROInstrConverter::createPari(Cursor& at, const ROInstrConvVal& function, uint16_t parNo, BCInstructionOp& actual,
                                  uint16_t testOperand)
{
    const BCOPD formal = addFormal<BCoSFCEP>(code_, function, parNo);
    const TestOperands numbers{.q1 = keepShown(actual, testOperand)};
    at = putTestOperands(at.insertAfter(makeInstruction(INSTR_CODE::FcInputParam, &formal, &actual)), numbers);
}

void ROInstrConverter::createParo(Cursor& at, const ROInstrConvVal& function, BCInstructionOp& actual,
                                  uint16_t testOperand)
{
    const BCOPD formal = addFormal<BCoSFCAP>(code_, function, function.getInSize() + 1);
    const TestOperands numbers{.z = keepShown(actual, testOperand)};
    at = putTestOperands(at.insertAfter(makeInstruction(INSTR_CODE::FcOutputParam, &actual, &formal)), numbers);
}

// An actual keeps its test flag only together with its test operand.
uint16_t ROInstrConverter::keepShown(BCInstructionOp& actual, uint16_t testOperand) const
{
    actual.setTestFlag(debug_ == DBG_OPT::On && isShown(&actual) && testOperand != kNoTestOperand);
    return isShown(&actual) ? testOperand : kNoTestOperand;
}
