// The properties of the compile object that do more than keep a value.
#include "compile/server/compile_object.h"

using namespace compile;

namespace {

/// The letter of language code n stands at n - 1.
constexpr std::u16string_view kLanguageLetters = u"ABCDE";
// Read back through get_QuillonLC, code 2 gives "B".
constexpr uint8_t kFallbackLanguage = 2;

} // namespace

HRESULT CMrvCompile::put_BlockType(TCSRV_BLOCK_TYPE type)
{
    // A type that blockKindOf does not know replaces the earlier one with TCSRV_UNDEF, so after a
    // failed put the old type is gone as well.
    data_.blockType = blockKindOf(type) == objapi::BlockKind::None ? TCSRV_UNDEF : type;
    return data_.blockType == TCSRV_UNDEF ? E_INVALIDARG : S_OK;
}

HRESULT CMrvCompile::put_XREFData(VARIANT_BOOL value)
{
    // One property drives three settings, which therefore change together.
    data_.xrefBlocks = data_.xrefData = data_.xrefCalls = value;
    return S_OK;
}

HRESULT CMrvCompile::get_BlockSymbolName(BSTR* name)
{
    // A name that was never put reads as a null string with S_OK, which differs from a name that
    // was put as empty text.
    return blockSymbolName_ ? giveText(name, *blockSymbolName_) : give(name, nullptr);
}

HRESULT CMrvCompile::put_BlockSymbolName(BSTR name)
{
    // Copying the text can throw, so it runs inside the guard and the caller gets an HRESULT.
    return com::guarded([&] { return keep(blockSymbolName_, std::u16string(host::wideOf(name))); });
}

HRESULT CMrvCompile::get_MnemonicSet(TCSRV_MNEMONIC_TYPE* set)
{
    // A setting still at Unset reads as IEC, the same answer as for Iec itself.
    return give(set, data_.mnemonicSet == MnemonicSetting::Quillon ? TCSRV_MNEMONIC_QUILLON : TCSRV_MNEMONIC_IEC);
}

HRESULT CMrvCompile::put_MnemonicSet(TCSRV_MNEMONIC_TYPE set)
{
    switch (set) {
    case TCSRV_MNEMONIC_IEC: return keep(data_.mnemonicSet, MnemonicSetting::Iec);
    case TCSRV_MNEMONIC_QUILLON: return keep(data_.mnemonicSet, MnemonicSetting::Quillon);
    }
    // A bad value drops the earlier choice instead of keeping it.
    data_.mnemonicSet = MnemonicSetting::Unset;
    return E_INVALIDARG;
}

HRESULT CMrvCompile::get_QuillonLC(BSTR* letter)
{
    // Code 0 has no letter, and 0 - 1 as a position would make substr throw. A null pointer is
    // still told apart from a missing code.
    if (data_.languageCode == 0)
        return letter ? E_UNEXPECTED : E_POINTER;
    return giveText(letter, kLanguageLetters.substr(data_.languageCode - 1, 1));
}

HRESULT CMrvCompile::put_QuillonLC(BSTR letter)
{
    const std::u16string_view text = host::wideOf(letter);
    // Empty text leaves the stored code alone, unlike an unknown letter below.
    if (text.empty())
        return E_INVALIDARG;
    const size_t index = kLanguageLetters.find(text);
    // The length is tested because find also matches runs such as "BC". "D" is found at 3 and kept
    // as code 4; a lower-case "d" is not found.
    if (text.size() == 1 && index != std::u16string_view::npos)
        return keep(data_.languageCode, static_cast<uint8_t>(index + 1));
    // S_FALSE still counts as success, so a caller has to compare the result to notice that the
    // fallback was taken.
    data_.languageCode = kFallbackLanguage;
    return S_FALSE;
}

HRESULT CMrvCompile::get_NoSaveInObjectSet(VARIANT_BOOL* value)
{
    return giveFlag(value, data_.noSaveInObjectSet);
}

HRESULT CMrvCompile::put_NoSaveInObjectSet(VARIANT_BOOL value)
{
    // An open database has its own copy of the setting, taken when the session opened it, so a
    // change must be passed on. Without one, the value kept below waits for the next session.
    if (data_.database)
        data_.database->objectSetLookups = value;
    return keep(data_.noSaveInObjectSet, value);
}

HRESULT CMrvCompile::get_NoWarningWithAT(VARIANT_BOOL* value)
{
    return giveFlag(value, data_.noWarningWithAt);
}

HRESULT CMrvCompile::put_NoWarningWithAT(VARIANT_BOOL value)
{
    // As with the object set setting, the open database works from its own copy.
    if (data_.database)
        data_.database->noWarningWithAt = value;
    return keep(data_.noWarningWithAt, value);
}
