#include "suite/bstr/cbstr.h"

namespace bstr {
namespace {

std::string_view orEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

static_assert(sizeof(CBstr) == 3 * sizeof(void*));

CBstr::CBstr(const char* text)
{
    assign(orEmpty(text));
}

CBstr::CBstr(const char* text, int32_t length)
{
    if (text && length > 0)
        assign({text, static_cast<size_t>(length)});
}

CBstr::CBstr(const CBstr& other)
{
    assign(other.bytes());
}

CBstr::~CBstr()
{
    release();
}

CBstr& CBstr::operator=(const CBstr& other)
{
    assign(other.bytes());
    return *this;
}

CBstr& CBstr::operator=(const char* text)
{
    assign(orEmpty(text));
    return *this;
}

void CBstr::Attach(BSTR* variable, BOOL takeOver)
{
    if (variable != variable_)
        release();
    variable_ = variable ? variable : &own_;
    ownership_ = takeOver || variable_ == &own_ ? Ownership::Owned : Ownership::Borrowed;
}

int32_t CBstr::GetLength() const
{
    return static_cast<int32_t>(bytes().size());
}

BOOL CBstr::IsEmpty() const
{
    return bytes().empty();
}

void CBstr::Empty()
{
    SysFreeString(std::exchange(*variable_, nullptr));
}

CBstr::operator const char*() const
{
    return IsEmpty() ? "" : bytes().data();
}

bool CBstr::operator==(const CBstr& other) const
{
    return bytes() == other.bytes();
}

bool CBstr::operator==(const char* text) const
{
    return bytes() == orEmpty(text);
}

std::string_view CBstr::bytes() const
{
    return host::bytesOf(*variable_);
}

/// The text may lie in the present string.
void CBstr::assign(std::string_view text)
{
    SysFreeString(std::exchange(*variable_, host::SystemString(text).release()));
}

void CBstr::release()
{
    if (ownership_ == Ownership::Owned)
        Empty();
}

} // namespace bstr
