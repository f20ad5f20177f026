// Calls the member of the library's string class that a record's id names.
#include "bridge/bstr_pair.h"
#include "suite/bstr/cbstr.h"

ProxyStubBlock::ProxyStubBlock(void* object) : bridge::Record<bstr_pair::kListedSize>{}
{
    put(bstr_pair::kObject, object);
}

BRIDGE_RECORD_ASSIGNMENTS(ProxyStubBlock)

namespace {

using namespace bstr_pair;
using bstr::CBstr;

struct Call {
    ProxyStubBlock& record;

    CBstr& object() const { return *record.get<CBstr*>(kObject); }
    const char* text(unsigned slot) const { return record.get<const char*>(slot); }
    int32_t integer(unsigned slot = kInteger) const { return record.get<int32_t>(slot); }
    char character(unsigned slot = kCharacter) const { return record.get<char>(slot); }
    const CBstr& source(unsigned slot = kSource) const { return *record.get<const CBstr*>(slot); }
    const char16_t* wide() const { return record.get<const char16_t*>(kWideText); }
    const unsigned char* bytes() const { return record.get<const unsigned char*>(kByteText); }

    void made(const CBstr& value) const { record.put(kObject, new CBstr(value)); }
};

void serve(const Call& call, uint32_t id)
{
    ProxyStubBlock& record = call.record;
    switch (id) {
    case 1: record.put(kObject, new CBstr()); return;
    case 2: call.made(call.object()); return;
    case 3: record.put(kObject, new CBstr(call.character(), call.integer())); return;
    case 4: record.put(kObject, new CBstr(call.text(kConstructorText))); return;
    case 5: record.put(kObject, new CBstr(call.wide())); return;
    case 6: record.put(kObject, new CBstr(call.text(kText), call.integer())); return;
    case 7: record.put(kObject, new CBstr(call.bytes())); return;
    case 8: delete record.get<CBstr*>(kObject); return; // the member keeps the stale pointer
    case 9: call.object().Attach(record.get<BSTR*>(kWideVariable), call.integer(kFlag)); return;
    case 10: record.put(kLength, call.object().GetLength()); return;
    case 11: record.put(kFlag, call.object().IsEmpty()); return;
    case 12: call.object().Empty(); return;
    case 13: record.put(kCharacter, call.object().GetAt(call.integer())); return;
    case 14: call.object().SetAt(call.integer(), call.character()); return;
    case 15: record.put(kInteger, call.object().Compare(call.text(kText))); return;
    case 16: record.put(kInteger, call.object().CompareNoCase(call.text(kText))); return;
    case 17: record.put(kInteger, call.object().Collate(call.text(kText))); return;
    case 18: call.made(call.object().Mid(call.integer(), call.integer(kSecondInteger))); return;
    case 19: call.made(call.object().Mid(call.integer())); return;
    case 20: call.made(call.object().Left(call.integer())); return;
    case 21: call.made(call.object().Right(call.integer())); return;
    case 22: call.made(call.object().SpanIncluding(call.text(kText))); return;
    case 23: call.made(call.object().SpanExcluding(call.text(kText))); return;
    case 24: call.object().MakeUpper(); return;
    case 25: call.object().MakeLower(); return;
    case 26: call.object().MakeReverse(); return;
    case 27: call.object().TrimRight(); return;
    case 28: call.object().TrimLeft(); return;
    case 29: record.put(kInteger, call.object().Find(call.character())); return;
    case 30: record.put(kInteger, call.object().Find(call.text(kText))); return;
    case 31: record.put(kInteger, call.object().ReverseFind(call.character())); return;
    case 32: record.put(kInteger, call.object().FindOneOf(call.text(kText))); return;
    case 33:
    case 77: call.object().FormatV(call.text(kText), *record.get<va_list*>(kArgumentList)); return;
    case 34:
        record.put(kFlag, call.object().LoadStringA(record.get<uint32_t>(kResource), record.get<void*>(kModule)));
        return;
    case 35: record.put(kBuffer, call.object().GetBuffer(call.integer())); return;
    case 36: call.object().ReleaseBuffer(call.integer()); return;
    case 37: record.put(kBuffer, call.object().GetBufferSetLength(call.integer())); return;
    case 38: call.object().FreeExtra(); return;
    case 39: call.object().T2Ole(); return;
    case 40: call.object().Ole2T(); return;
    case 41: record.put(kInteger, call.object().GetAllocLength()); return;
    case 51: record.put(kCharacter, call.object()[call.integer()]); return;
    case 52: record.put(kText, static_cast<const char*>(call.object())); return;
    case 53: record.put(kWideResult, static_cast<BSTR>(call.object())); return;
    case 54: record.put(kWideVariable, static_cast<BSTR*>(call.object())); return;
    case 55: call.object() = call.source(); return;
    case 56: call.object() = call.character(); return;
    case 57: call.object() = call.character(kSecondCharacter); return;
    case 58: call.object() = call.text(kConstructorText); return;
    case 59: call.object() = call.wide(); return;
    case 60: call.object() = call.bytes(); return;
    case 61: call.object() += call.source(); return;
    case 62: call.object() += call.character(); return;
    case 63: call.object() += call.character(kSecondCharacter); return;
    case 64: call.object() += call.text(kText); return;
    case 67: call.made(call.source() + call.source(kSecondSource)); return;
    case 68: call.made(call.source() + call.character()); return;
    case 69: call.made(call.character() + call.source()); return;
    case 70: call.made(call.source() + call.character(kSecondCharacter)); return;
    case 71: call.made(call.character(kSecondCharacter) + call.source()); return;
    case 72: call.made(call.source() + call.text(kText)); return;
    case 73: call.made(call.text(kText) + call.source()); return;
    case 78: call.object().CharToOemA(); return;
    case 79: call.object().OemToCharA(); return;
    default: return; // 42 to 48 among them, which the protected members send
    }
}

} // namespace

/// -1, whatever the id: the caller does not look.
extern "C" int32_t Stub(ProxyStubBlock* record)
{
    serve(Call{*record}, record->get<uint32_t>(kIdOffset));
    return -1;
}
