// Writes and reads the test information of a block.
#include "testinfo/test_admin.h"

#include "base/no_heap.h"
#include "host/scope_guard.h"
#include "icode/bcode.h"

#include <optional>
#include <sstream>

using icode::readFields;
using icode::writeFields;

// Owns what a loaded block refers to; an object built on borrowed lists has none. Members are
// destroyed in reverse order, so the type table outlives the lists that were given its address.
// The structured binding in loadFromStream depends on this order of members.
struct TIAdmin::LoadedLists {
    RGTypeTab types;
    BCSSBList interfaces;
    BCLDList dynamicData;
    BCLDList staticData;
};

namespace {

// Stands where a stream without a version has its length, so the first word tells readPrefix which
// form follows.
constexpr uint32_t kVersionMark = 0xEEEEEEEE;

// The order here is the order of the sections in the stream and of their starts in the header, so
// changing it changes the format.
enum Section { Statements, Operands, Variables, DynamicData, StaticData, Interfaces, Types, SectionCount };

using Sections = std::array<std::string, SectionCount>;

// Shared by all blocks: it decides whether headerFor writes the mark, and through getVersion()
// which fields an operand has in the stream.
int32_t currentVersion = 0;

// Nobody else clears some of these, so one damaged block would make all later ones fail.
void resetStreamErrors()
{
    resetErrors<TestStatements, TestOperands, TestVariables, TITestStmt, TITestOpd, TICompInfo, TITestVar, BCLDList,
                BCLDEntry, BCSSBList, RGSequence<BCSSB*>, BCSSB, BCSSBEntry, RGTypeTab, RGTypedesc, RGArrayRange,
                RGString>();
}

template <class Container>
bool saveSection(const Container& container, std::string& bytes)
{
    // Each section is built in memory first, because the header that precedes it needs its size.
    std::ostringstream out;
    container.save(out);
    bytes = std::move(out).str();
    return !Container::hasError() && !out.fail();
}

template <class Container, class... Context>
bool loadSection(Container& container, const std::string& bytes, Context*... context)
{
    // A section is parsed from its own bytes, so a damaged one cannot read on into the next.
    std::istringstream in(bytes);
    container.load(in, context...);
    // The error state belongs to the container's class, so an error left from before would count
    // as a failure here.
    return !Container::hasError();
}

/// Nothing when memory is short.
std::optional<std::string> headerFor(const Sections& sections)
{
    std::ostringstream header;
    if (currentVersion > 0)
        writeFields(header, kVersionMark, currentVersion);

    std::array<uint32_t, SectionCount> starts{};
    // The sections begin behind the header: the mark and version, if written, plus eight words.
    // With a version that is 8 + 32 = 40, without one 32. If the statements then take 10 bytes,
    // the operands start at 50.
    size_t position = header.view().size() + (1 + SectionCount) * sizeof(uint32_t);
    for (size_t section = 0; section < SectionCount; ++section) {
        starts[section] = static_cast<uint32_t>(position);
        position += sections[section].size();
    }
    // After the loop the position is the length of the whole stream. It goes before the starts,
    // where readPrefix expects it.
    writeFields(header, static_cast<uint32_t>(position));
    for (const uint32_t start : starts)
        writeFields(header, start);
    if (header.fail())
        return std::nullopt;
    return std::move(header).str();
}

// The header counts as number 1.
int lastOversized(const std::string& header, const Sections& sections, uint32_t limit)
{
    // Searching backwards finds the last section that is too large. Statements, index 0, give 2
    // and types, index 6, give 8; a size equal to the limit still passes.
    for (int section = SectionCount - 1; section >= 0; --section) {
        if (sections[section].size() > limit)
            return section + 2;
    }
    return header.size() > limit ? 1 : 0;
}

struct Prefix {
    int32_t version = 0;
    uint32_t streamLength = 0;
};

std::optional<Prefix> readPrefix(std::istream& in)
{
    uint32_t first = 0;
    if (!readFields(in, first))
        return std::nullopt;
    // Without the mark the word just read is already the length, and the version stays 0.
    if (first != kVersionMark)
        return Prefix{.streamLength = first};
    uint32_t streamLength = 0;
    // The version is read straight into the shared variable, which is how a stream that states its
    // version changes getVersion().
    if (!readFields(in, currentVersion, streamLength))
        return std::nullopt;
    return Prefix{currentVersion, streamLength};
}

// The count comes from stored data, so memory is taken only as bytes arrive.
std::string readAtMost(std::istream& in, uint32_t count)
{
    std::string bytes;
    std::array<char, 4096> chunk;
    // A count of 5000 is read as 4096 and 904 bytes. If the data ends early, the short read puts
    // the stream into a failed state and the loop stops with what has arrived.
    while (in && bytes.size() < count) {
        in.read(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), count - bytes.size())));
        bytes.append(chunk.data(), in.gcount());
    }
    return bytes;
}

// Positions that decrease give a huge length, which makes that section end with the data.
Sections readSections(std::istream& in, uint32_t streamLength)
{
    // The extra element holds the stream length, so the last section gets its end in the same way
    // as the others.
    std::array<uint32_t, SectionCount + 1> starts{};
    for (size_t section = 0; section < SectionCount; ++section)
        readFields(in, starts[section]);
    starts.back() = streamLength;

    Sections sections;
    // The starts serve only to compute lengths; the sections are read one after another from the
    // current position. Starts of 50 and then 40 wrap around to a length of 4294967286.
    for (size_t section = 0; section < SectionCount; ++section)
        sections[section] = readAtMost(in, starts[section + 1] - starts[section]);
    return sections;
}

// The two lists share their error states, so the failure of the first would empty the second too.
bool loadLocalData(BCLDList& list, const std::string& bytes, RGTypeTab& types)
{
    resetErrors<BCLDList, BCLDEntry>();
    return loadSection(list, bytes, &types);
}

bool loadTypes(RGTypeTab& types, const std::string& bytes, RGTypeEnv context)
{
    // A table that can be read must also pass isWellFounded(); otherwise it is emptied, so that no
    // partly read types remain in use.
    if (loadSection(types, bytes, &context) && types.isWellFounded())
        return true;
    types.flush();
    return false;
}

// The offsets of components are not streamed.
bool placeComponents(const RGTypeTab& types)
{
    // Errors from loading the types are already reported by loadTypes. Clearing them makes the
    // result speak only for the offsets.
    RGTypedesc::resetError();
    for (const RGTypeRef type : types) {
        if (type.ptr()->isA() == TypeClass::Struct)
            static_cast<const RGStructDesc*>(type.ptr())->updateCompOffsets();
    }
    return !RGTypedesc::takeError();
}

} // namespace

TIAdmin::TIAdmin(RG_BLOCK_KIND blockKind, uint16_t blockNo, BCLDList* dynamicData, BCLDList* staticData,
                 BCSSBList* interfaces, RGTypeTab* types)
    : blockKind_(blockKind), blockNo_(blockNo), dynamicData_(dynamicData), staticData_(staticData),
      interfaces_(interfaces), types_(types)
{
}

int32_t TIAdmin::getVersion()
{
    return currentVersion;
}

void TIAdmin::setVersion(int32_t version)
{
    currentVersion = version;
}

int TIAdmin::saveIntoStream(std::ostream& out, const TestStatements* statements, const TestOperands* operands,
                            const TestVariables* variables, const BCode* unit, uint32_t sectionLimit)
{
    resetStreamErrors();
    Sections sections;
    // The first failure stops the chain, and nothing has been written to the output by then.
    const bool isSaved =
        saveSection(*statements, sections[Statements]) && saveSection(*operands, sections[Operands]) &&
        saveSection(*variables, sections[Variables]) && saveSection(unit->getLDDList(), sections[DynamicData]) &&
        saveSection(unit->getLSDList(), sections[StaticData]) &&
        saveSection(unit->getSSBList(), sections[Interfaces]) && saveSection(unit->getTypeTab(), sections[Types]);
    if (!isSaved)
        return kSaveFailed;

    const std::optional<std::string> header = headerFor(sections);
    if (!header)
        return kSaveFailed;
    writeBytes(out, *header);
    for (const std::string& section : sections)
        writeBytes(out, section);
    return out.fail() ? kSaveFailed : lastOversized(*header, sections, sectionLimit);
}

std::unique_ptr<TIAdmin> TIAdmin::loadFromStream(std::istream& in, RG_BLOCK_KIND blockKind, uint16_t blockNo,
                                                 TestStatements& statements, TestOperands& operands,
                                                 TestVariables& variables, unsigned boundaryByteLen)
{
    resetStreamErrors();
    const auto create = [blockKind, blockNo] {
        // The new object gets plain pointers into these lists; storing the shared pointer in
        // loaded_ keeps them alive as long as the object.
        const auto lists = std::make_shared<LoadedLists>();
        auto admin = std::make_unique<TIAdmin>(blockKind, blockNo, &lists->dynamicData, &lists->staticData,
                                               &lists->interfaces, &lists->types);
        admin->loaded_ = lists;
        return admin;
    };
    std::unique_ptr<TIAdmin> admin = onNoMemory(create, [] { setError(TestAdminError::NoMemory); });
    if (!admin)
        return nullptr;

    const std::optional<Prefix> prefix = readPrefix(in);
    if (!prefix)
        return nullptr;
    // For a stream without a version this sets 0 while the sections are read, so operands are
    // expected without an identifier kind. The previous version applies again afterwards.
    const host::ScopedValue versionOfStream(currentVersion, prefix->version);

    const Sections sections = readSections(in, prefix->streamLength);
    // The results are not used: a failure stays in the error state of the array, and the other
    // sections are still loaded.
    loadSection(statements, sections[Statements]);
    loadSection(operands, sections[Operands]);
    loadSection(variables, sections[Variables]);

    auto& [types, interfaces, dynamicData, staticData] = *admin->loaded_;
    // Braced initializers run from left to right, so the types come last, when the interfaces
    // passed in their context are loaded. The local data before them gets only the address of the
    // still empty table. No failure stops the others.
    const std::array loaded = {
        loadLocalData(dynamicData, sections[DynamicData], types),
        loadLocalData(staticData, sections[StaticData], types),
        loadSection(interfaces, sections[Interfaces], &types),
        loadTypes(types, sections[Types], RGTypeEnv(&types, &interfaces, boundaryByteLen)),
    };

    // Needs the interfaces and types in place. It also runs after a failed load, where an emptied
    // interface list leads to BadLists.
    admin->calcOffsets();
    if (std::ranges::count(loaded, false) != 0)
        setError(TestAdminError::BadLists);
    return admin;
}

// The entries keep their streamed offsets: the stream does not tell which of them are views.
void TIAdmin::calcOffsets()
{
    dynamicData_->keepStoredOffsets();
    staticData_->keepStoredOffsets();
    for (BCSSB* interface : *interfaces_) {
        if (interface->getBlockKind() == RG_BLOCK_KIND::FB || interface->getBlockKind() == RG_BLOCK_KIND::SFB)
            interface->keepStoredOffsets();
    }
    if (!placeComponents(*types_))
        setError(TestAdminError::BadOffsets);

    const BCSSB* ownInterface = interfaces_->lookup(blockNo_, blockKind_);
    if (!ownInterface)
        return setError(TestAdminError::BadLists);
    // The static data is placed from the offset of the first static entry in the block's own
    // interface. Without such an entry the base offset is left alone.
    if (const BCSSBEntry* firstStatic = ownInterface->getNthEntryOfParamKind(PARAM_KIND::Static, 1))
        staticData_->setBaseOffset(firstStatic->getOffset());
}
