// Stores the test information, with which the debugger finds its way from the code to statements and variables.
#include "base/project_version.h"
#include "compile/driver/current_block.h"
#include "compile/messages.h"
#include "testinfo/operand_table_compression.h"

#include <sstream>

namespace compile {
namespace {

constexpr uint32_t kSectionLimit = 0xFFFF;

/// What is saved after this is the header with empty sections.
void reduce(CurrentBlock& block)
{
    block.testStatements.flush();
    block.testOperands.flush();
    block.testVariables.flush();
    // These lists belong to the unit itself and not to a copy, so a step that needs local data,
    // interfaces or types has to run before this.
    block.code.getLDDList().flush();
    block.code.getLSDList().flush();
    block.code.getSSBList().flush();
    block.code.getTypeTab().flush();
}

int save(const CurrentBlock& block, std::ostringstream& stream)
{
    // A second save must start with an empty stream, or its bytes would follow those of the first.
    stream = {};
    return TIAdmin::saveIntoStream(stream, &block.testStatements, &block.testOperands, &block.testVariables,
                                   &block.code, kSectionLimit);
}

bool storeTestInformation(CurrentBlock& block)
{
    TIAdmin::setVersion(rgProjVersToMRVVers(block.data.database->projectVersion));
    TITOPTabCompr compressor(&block.testOperands);
    // The visible entries are marked before the compression runs on the same table.
    compressor.markVisibleEntries();
    if (!compressor.compressTOPTable())
        return false;
    if (!block.data.debugInfo)
        reduce(block);

    std::ostringstream stream;
    // Below 0 the save has failed, above 0 a section is too large, and 0 is success. Only the
    // middle case is tried again, with empty sections and a message, so that the block still
    // compiles without its test information.
    int result = save(block, stream);
    if (const bool isTooLarge = result > 0; isTooLarge) {
        logMessage(kTestInformationTooLarge);
        reduce(block);
        result = save(block, stream);
    }
    // The view points into the stream's buffer, so it is taken only after the last save.
    const std::string_view bytes = stream.view();
    // The result is tested first, so nothing is written after a failed save.
    return result >= 0 && rg_d_write(block.data.blockSource, blockstore::Area::TestInfo, bytes.data(),
                                     static_cast<uint32_t>(bytes.size())) >= 0;
}

} // namespace
} // namespace compile

using namespace compile;

int32_t rgWriteDebugTab(int16_t&, int16_t&, char&)
{
    if (!currentBlock())
        return kPhaseFailed;
    return storeTestInformation(*currentBlock()) ? 0 : failPhase(catalogue::kBlockNotWritten);
}
