// The outer face of the code generator, where a refusal becomes the error state and a message.
#include "codegen/code_generator.h"

#include "base/no_heap.h"
#include "codegen/translation.h"
#include "compile/global_data.h"
#include "icode/bcode.h"
#include "suite/catalogue/shared_messages.h"

namespace {

using codegen::Message;
using codegen::Refusal;

void report(const Refusal& refusal)
{
    CG::setError(refusal.error);
    const auto number = static_cast<int32_t>(refusal.message);
    CGError::setCgError(refusal.origin, refusal.method, CGError::status::Error, number, false);
    if (refusal.message != Message::None)
        CGError::addError(number, CGError::status::Error, refusal.method, refusal.position);
}

template <typename Work>
void attempt(const char* method, Work work)
{
    try {
        onNoMemory(work, [method] { report({CG::ERRORS::Internal, Message{catalogue::kOutOfMemory}, method}); });
    } catch (const Refusal& refusal) {
        report(refusal);
    }
}

} // namespace

CG::ERRORS CG::error = CG::ERRORS::None;

CG::CG(RG_GLOBAL_DATA* data, uint32_t maxLocalBits)
{
    resetError();
    CGError::resetCgError();
    attempt("cgInit", [&] {
        if (!data || !data->code || !data->blockSource)
            throw Refusal{ERRORS::InitFailed, Message::NotInitialised, "cgInit"};
        CGError::init(data->database, data->blockSource);
        if (data->code->getLDDList().isEmpty())
            throw Refusal{ERRORS::NoLocalData, Message::None, "cgInit"};
        translation_ = std::make_unique<codegen::Translation>(*data, maxLocalBits);
        translation_->cgInit();
    });
}

CG::~CG()
{
    if (translation_ && !translation_->cgExit())
        report({ERRORS::ExitFailed, Message::ListNotReleased, "cgExit"});
    resetStatic();
}

void CG::generate()
{
    if (error != ERRORS::None || !translation_)
        return;
    attempt("cgExec", [&] {
        translation_->cgExec();
        translation_->cgZn4Generate();
    });
}

void CG::resetStatic()
{
    CGError::resetStatic();
}
