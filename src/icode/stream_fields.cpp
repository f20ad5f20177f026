// The fields that are more than a number.
#include "icode/stream_fields.h"

#include "base/rg_string.h"

namespace icode {

bool readField(std::istream& in, bool& field)
{
    uint8_t byte = 0;
    if (!readLittle(in, byte))
        return false;
    field = byte == 1;
    return true;
}

bool writeField(std::ostream& out, const RGString& text)
{
    if (text.length() > UINT8_MAX)
        return false;
    return writeLittle<uint8_t>(out, static_cast<uint8_t>(text.length())) && writeBytes(out, text.view());
}

bool readTextBytes(std::istream& in, std::string& bytes)
{
    uint8_t length = 0;
    return readLittle(in, length) && readBytes(in, length, bytes);
}

bool readField(std::istream& in, RGString& text)
{
    std::string bytes;
    if (!readTextBytes(in, bytes))
        return false;
    text = RGString(bytes.c_str());
    return !RGString::takeError();
}

} // namespace icode
