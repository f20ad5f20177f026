// The dump and the listing of local variables and of interfaces.
#include "icode/printing/listing_line.h"
#include "icode/variables/interface.h"
#include "icode/variables/local_data.h"

using namespace icode;

namespace {

namespace local {
enum Column : size_t { Name = 0, TypeKey = 28, Offset = 33, TypeName = 40 };
}

namespace entry {
enum Column : size_t { Offset = 0, Name = 7, Kind = 32, TypeKey = 39, TypeName = 46 };
}

namespace heading {
enum Column : size_t { Title = 0, Kind = 5, Number = 17, EntryCount = 29 };
}

constexpr size_t kEntryIndent = 5;

std::string_view kindName(RG_BLOCK_KIND kind)
{
    constexpr std::string_view kNames[] = {"",           "RG_OB_KENN",  "RG_FB_KENN", "RG_SFB_KENN",
                                           "RG_FC_KENN", "RG_SFC_KENN", "RG_DB_KENN", "RG_SDB_KENN"};
    return numberOf(kind) < std::size(kNames) ? kNames[numberOf(kind)] : "";
}

} // namespace

void BCLDEntry::printOn(std::ostream& out) const
{
    out << fmt::format("{:4}  {}  ", offset_, name_.view());
    if (const RGTypedesc* type = type_.ptr())
        type->printOn(out, 0);
    else
        out << "*** Error: illegal typeRef ! \n";
}

void BCLDEntry::printOn(std::ostream& out, char* at, char* buffer, NameTable typeNames) const
{
    ListingLine(out, at, buffer)
        .put(local::Name, name_.view())
        .put(local::TypeKey, type_.key())
        .put(local::Offset, offset_)
        .put(local::TypeName - 1, type_.ptr() ? fmt::format(" {}", typeName(typeNames, type_)) : kUnknown)
        .store();
}

void BCLDEntry::store(std::ostream& out, char* stop, char* line)
{
    storeListingLine(out, stop, line, kListingLineSize);
}

void BCSSBEntry::store(std::ostream& out, char* stop, char* line)
{
    storeListingLine(out, stop, line, kInterfaceListingLineSize, "");
}

void BCSSB::store(std::ostream& out, char* stop, char* line)
{
    storeListingLine(out, stop, line, kInterfaceListingLineSize);
}

void BCSSBEntry::printOn(std::ostream& out) const
{
    const std::string offset = isA() == CLASS_TYPE::FB ? fmt::to_string(getOffset()) : "";
    out << fmt::format("{:>4}  {}  {}   ", offset, name_.view(), numberOf(kind_));
    dumpType(out, type_, 0);
}

void BCSSBEntry::printOn(std::ostream& out, char* at, char* buffer, NameTable kindNames, NameTable typeNames) const
{
    ListingLine(out, at, buffer, kInterfaceListingLineSize)
        .put(entry::Offset, isA() == CLASS_TYPE::FB ? fmt::to_string(getOffset()) : kNone)
        .put(entry::Name - 1, fmt::format(" {}", name_.view()))
        .put(entry::Kind, nameAt(kindNames, numberOf(kind_)))
        .put(entry::TypeKey, type_.key())
        .put(entry::TypeName, typeName(typeNames, type_))
        .store(type_.ptr() ? "\n" : "");
}

void BCSSB::printOn(std::ostream& out) const
{
    out << fmt::format("SSB:  blockKind = {}  , blockNo = {}\n", numberOf(blockKind_), blockNo_);
    for (const BCSSBEntry* each : *this)
        each->printOn(out);
}

void BCSSB::printOn(std::ostream& out, char* at, char* buffer, NameTable kindNames, NameTable typeNames) const
{
    ListingLine(out, at, buffer, kInterfaceListingLineSize)
        .put(heading::Title, "SSB: ")
        .put(heading::Kind, kindName(blockKind_))
        .put(heading::Number, blockNo_)
        .put(heading::EntryCount, length())
        .store();

    unsigned number = 0;
    for (const BCSSBEntry* each : *this) {
        ListingLine line(out, buffer, buffer, kInterfaceListingLineSize);
        line.put(0, ++number);
        each->printOn(out, line.address(kEntryIndent), buffer, kindNames, typeNames);
    }
}

void BCSSBList::printOn(std::ostream& out) const
{
    out << "BCSSBList:\n";
    for (const BCSSB* interface : interfaces_)
        interface->printOn(out);
}

void BCSSBList::printOn(std::ostream& out, char* at, char* buffer, NameTable kindNames, NameTable typeNames) const
{
    for (const BCSSB* interface : interfaces_)
        interface->printOn(out, at, buffer, kindNames, typeNames);
}
