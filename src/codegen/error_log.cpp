// Logs the code generator's failures and remembers the last one.
#include "codegen/error_log.h"

#include "base/logging.h"
#include "codegen/emitter/emitter.h"
#include "suite/catalogue/shared_messages.h"

#include <cstdio>
#include <fmt/core.h>
#include <span>

namespace {

constexpr const char* kStatusNames[] = {"ERROR", "WARNING", "MELDUNG"};
constexpr const char* kClassNames[] = {
    "UNDEF",           "CGRegMem",        "CGDbMem",      "CGRegList",  "CGRegAdmin", "CGMcBuffer",
    "CGMcInstruction", "CGAlistRegister", "CGAlist",      "CGCodegen",  "CG",         "RGOptions",
    "CGLabel",         "CGTmpNumber",     "CGOptions",    "CGOkFlag",   "CGTestInfo", "CGMemDtyps",
    "CGAllocItem",     "CGMemArea",       "CGTmpAddInfo", "CGTmpAdmin",
};

template <typename Enum>
const char* nameOf(Enum value, std::span<const char* const> names)
{
    const auto index = static_cast<size_t>(value);
    return index < names.size() ? names[index] : "UNDEF";
}

} // namespace

CGError::status CGError::setCgError(classes origin, const char* method, status severity, int32_t number, bool log)
{
    if (log)
        addError(number, method);
    errorClassname = origin;
    errorMethode = method ? method : "";
    errorNumber = number;
    errorStatus = severity;
    return severity;
}

void CGError::addError(int32_t number, const char* text)
{
    if (text)
        rgLogMRVMessage(number, RG_MRV_COMPONENTS::CodeGenerator, text, 0, 0);
    else
        rgLogMRVMessage(number, RG_MRV_COMPONENTS::CodeGenerator, 0, 0);
}

void CGError::addError(int32_t number, const char* text, RGTextPos position)
{
    if (!position.isValid())
        addError(number, text);
    else if (text)
        rgLogMRVMessage(number, position, text, true);
    else
        rgLogMRVMessage(number, position, true);
}

void CGError::resetStatic()
{
    setCgError(classes::None, nullptr, status::Ok, 0, false);
}

void CGError::putCgErrors()
{
    if (errorStatus == status::Ok) {
        fmt::print(stderr, "    Status < OK >\n\r");
        return;
    }
    fmt::print(stderr, "    Status  < {} >", nameOf(errorStatus, kStatusNames));
    if (errorStatus < status::Ok)
        fmt::print(stderr, " Class < {} > Methode < {} > Error   < {} >\n\r", nameOf(errorClassname, kClassNames),
                   errorMethode, errorNumber);
}

namespace codegen {

void refuseInstruction(const char* method)
{
    throw Refusal{CG::ERRORS::Unsupported, Message::Unexpected, method};
}

namespace {

constexpr std::pair<Message, CodegenError> kErrorsOfMessages[] = {
    {Message::NotInitialised, CodegenError::NotInitialised},
    {Message::OperandNotAllowed, CodegenError::OperandNotLoadable},
    {Message::TypeNotSupported, CodegenError::TypeNotLoadable},
    {Message::Unexpected, CodegenError::NotAppended},
    {Message::BadRegister, CodegenError::Registers},
    {Message::TemporaryHasNoPlace, CodegenError::NoPlace},
    {Message::TestOperandNotEntered, CodegenError::TestOperand},
    {Message::Inconsistent, CodegenError::Inconsistent},
    {Message{catalogue::kOutOfMemory}, CodegenError::Inconsistent},
};

} // namespace

void refuse(Message message, const char* method)
{
    for (const auto& [known, error] : kErrorsOfMessages)
        if (known == message)
            CGCodegen::setError(error);
    throw Refusal{CG::ERRORS::Internal, message, method, CGError::classes::CGCodegen};
}

namespace {
RGTextPos warningPosition{};
}

void warn(Message message, const char* method)
{
    CGError::setCgError(CGError::classes::CGCodegen, method, CGError::status::Warning, static_cast<int32_t>(message),
                        false);
    CGError::addError(static_cast<int32_t>(message), method, warningPosition);
}

WarningPosition::WarningPosition(RGTextPos position) : previous_(warningPosition)
{
    warningPosition = position;
}

WarningPosition::~WarningPosition()
{
    warningPosition = previous_;
}

} // namespace codegen
