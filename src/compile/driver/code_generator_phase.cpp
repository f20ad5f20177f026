// Runs the code generator, and after it the cross-reference steps.
#include "codegen/code_generator.h"
#include "compile/driver/current_block.h"
#include "compile/messages.h"
#include "compile/xref/cross_references.h"

namespace compile {
namespace {

// Only a block without local data is refused without a message of the code generator's own.
bool hasReportedItself(CG::ERRORS error)
{
    return error != CG::ERRORS::NoLocalData;
}

int32_t generateCode(RG_GLOBAL_DATA& data, int16_t& objectCode)
{
    CG generator(&data, CG::kNoLocalDataLimit);
    if (CG::getError() != CG::ERRORS::None)
        return hasReportedItself(CG::getError()) ? kPhaseFailed : failPhase(catalogue::kOutOfMemory);
    generator.generate();
    if (CG::getError() == CG::ERRORS::None)
        return 0;
    objectCode = 0;
    return kPhaseFailed;
}

} // namespace
} // namespace compile

using namespace compile;

int32_t rgCodeGenerator(int16_t&, int16_t& objectCode, char&)
{
    if (!currentBlock() || generateCode(currentBlock()->data, objectCode) != 0)
        return kPhaseFailed;
    writeCrossReferences(currentBlock()->data);
    return 0;
}
