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
        addError(number, severity, method);
    errorClassname = origin;
    errorMethode = std::string(method ? method : "").substr(0, kMethodCapacity - 1);
    errorNumber = number;
    errorStatus = severity;
    return severity;
}

int32_t CGError::addError(int32_t number, status, const char* text)
{
    if (text)
        rgLogMRVMessage(number, RG_MRV_COMPONENTS::CodeGenerator, text, 0, 0);
    else
        rgLogMRVMessage(number, RG_MRV_COMPONENTS::CodeGenerator, 0, 0);
    return 1;
}

int32_t CGError::addError(int32_t number, status severity, const char* text, RGTextPos position)
{
    if (!position.isValid())
        return addError(number, severity, text);
    if (text)
        rgLogMRVMessage(number, position, text, true);
    else
        rgLogMRVMessage(number, position, true);
    return 1;
}

void CGError::init(rg_d_base_desc* base, rg_d_bst_desc* blockSource)
{
    baseHandle = base;
    bstHandle = blockSource;
}

void CGError::resetStatic()
{
    init(nullptr, nullptr);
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
    CGError::addError(static_cast<int32_t>(message), CGError::status::Warning, method, warningPosition);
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
