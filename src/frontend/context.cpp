// Wires the parts of a compile to one another.
#include "frontend/context.h"

#include "blockstore/blockstore.h"

namespace frontend {

namespace {

SourceReader::ReadChunk sourceTextOf(rg_d_bst_desc* source)
{
    rg_d_set_pos(source, blockstore::Area::SourceText, blockstore::kAreaStart);
    return [source](std::span<char> buffer) {
        return rg_d_read(source, blockstore::Area::SourceText, buffer.data(), static_cast<uint32_t>(buffer.size()));
    };
}

ScannerOptions scannerOptionsOf(const RG_GLOBAL_DATA& data)
{
    return {.startLine = data.sourcePlace.startLine,
            .mnemonics = data.mnemonicSet == MnemonicSetting::Iec ? MnemonicSet::International : MnemonicSet::German,
            .balancedComments = data.balancedComments};
}

} // namespace

Context::Context(RG_GLOBAL_DATA& data)
    : data(data), diagnostics(data.errorCount, data.maxErrors), typeCheck(diagnostics), types(diagnostics),
      identifiers(diagnostics), labels(diagnostics), streams(data, diagnostics), emitter(data, diagnostics, streams),
      environment(*this), scanner(sourceTextOf(data.blockSource), scannerOptionsOf(data), diagnostics, environment),
      tokens(scanner, diagnostics), calls(*this)
{
    diagnostics.setPosition({data.sourcePlace.startLine, 0});
}

} // namespace frontend
