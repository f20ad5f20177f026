// An interface with its nested types written out can be of any size, so its bytes hold a 128-bit FNV-1a hash of it.
// They are stored with every block: a change to what is hashed renews all interface stamps at the next compile.
#include "suite/compif/declarations/fingerprint.h"

#include "host/byte_order.h"

#include <algorithm>

namespace compif {
namespace {

// Feeds the fields of a record into a running hash and packs the result, together with the
// record's size, into the bytes that are stored. Nested records enter through their own
// fingerprints, so an inner record must be finished before the one around it. The order of the
// calls on the hash is part of the result.
constexpr char kInterfaceBytesFormat = 1;

class Hash {
public:
    void addByte(uint8_t byte) { state_ = (state_ ^ byte) * kPrime; }

    void addNumber(uint64_t number)
    {
        // Eight bytes, lowest first, whatever the host's byte order or the width of the argument.
        for (int shift = 0; shift < 64; shift += 8)
            addByte(static_cast<uint8_t>(number >> shift));
    }

    template <typename Bytes>
    void addBytes(const Bytes& bytes)
    {
        // The length goes first so that neighbours cannot run together: "ab", "c" and "a", "bc"
        // feed different bytes.
        addNumber(bytes.size());
        for (const auto byte : bytes)
            addByte(static_cast<uint8_t>(byte));
    }

    Fingerprint result() const { return std::bit_cast<Fingerprint>(state_); }

private:
    static constexpr __uint128_t kPrime = (__uint128_t{1} << 88) + 0x13B;

    __uint128_t state_ = __uint128_t{0x6C62272E07BB0142} << 64 | 0x62B821756295C58D;
};

void addRuns(Hash& hash, const std::vector<Run>& runs)
{
    hash.addNumber(runs.size());
    for (const Run& run : runs) {
        hash.addNumber(run.count);
        hash.addBytes(run.value);
        addRuns(hash, run.group);
    }
}

void addDeclaration(Hash& hash, const Declaration& declaration)
{
    hash.addBytes(declaration.name);
    hash.addByte(static_cast<uint8_t>(declaration.type));
    hash.addNumber(declaration.blockNumber);
    hash.addByte(declaration.stringLength);
    hash.addNumber(declaration.dimensions.size());
    for (const Bounds& bounds : declaration.dimensions) {
        // A bound of -1 goes in as 65535 and is not widened with its sign to 64 bits.
        hash.addNumber(static_cast<uint16_t>(bounds.low));
        hash.addNumber(static_cast<uint16_t>(bounds.high));
    }
    // An array's runs are hashed as they are grouped, so one run of two zeros differs from two
    // runs of one. Elsewhere an initial value equal to the default hashes like none.
    if (declaration.isArray)
        addRuns(hash, declaration.values);
    else
        hash.addBytes(declaration.effectiveValue());
}

} // namespace

Fingerprint fingerprintOf(const Record& record, bool isInstance)
{
    Hash hash;
    for (const Field& field : record.fields) {
        // Outside an instance the section is replaced by a constant, so it cannot influence the
        // hash.
        hash.addByte(static_cast<uint8_t>(isInstance ? field.declaration->section : VarsSection::None));
        addDeclaration(hash, *field.declaration);
        if (field.record)
            hash.addBytes(field.record->fingerprint);
    }
    return hash.result();
}

std::string interfaceBytesOf(const Record& record)
{
    std::string bytes(1, kInterfaceBytesFormat);
    // A size beyond 32 bits is held at the maximum instead of wrapping to a small one.
    host::appendLittle<uint32_t>(bytes, static_cast<uint32_t>(std::min<uint64_t>(record.bits / 8, UINT32_MAX)));
    bytes.append(record.fingerprint.begin(), record.fingerprint.end());
    return bytes;
}

} // namespace compif
