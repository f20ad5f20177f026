// Opening and ending a compile session.
#include "workbench/compile/compile_session.h"

#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/compile/compile_services.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

namespace workbench {
namespace {

char16_t letterOf(Language language)
{
    return static_cast<char16_t>(u'A' + static_cast<int>(language) - static_cast<int>(Language::German));
}

} // namespace

CompileSession::CompileSession(CMrvQuelleDoc& document)
    : compiler_(theApp.GetCompileComponent()), isOpen_(compiler_ && InitCompile(document))
{
}

// A session that did not begin has nothing to end: the component only lets go of the services.
CompileSession::~CompileSession()
{
    if (!compiler_)
        return;
    compiler_->SetCompileServices(nullptr);
    if (!isOpen_)
        return;
    if (CompileWork* work = CompileWork::running())
        work->endLater(compiler_);
    else
        compiler_->InitCompile(nullptr);
}

bool CompileSession::InitCompile(CMrvQuelleDoc& document)
{
    compiler_->SetCompileServices(com::make<CMRVCopileServices>(document.compiler().blocks()).get());
    putEnvironment();
    const auto context = document.compiler().GetCompileContext();
    if (!context || FAILED(context->put_Quelle(document.GetPath().GetObject())))
        return false;
    // Symbols are made only for a session that has a source to make them in.
    compiler_->put_AutoSymbol(theSettings.GetAutoSymbol());
    return SUCCEEDED(compiler_->InitCompile(context.get()));
}

void CompileSession::putEnvironment() const
{
    compiler_->put_ReportBlocksToLoad(VARIANT_TRUE);
    if (const auto extension = compiler_.as<IMrvCompile1>())
        extension->put_NoSaveInObjectSet(VARIANT_FALSE);
    compiler_->put_MnemonicSet(theSettings.GetMnemonicSet() == MnemonicSet::Quillon ? TCSRV_MNEMONIC_QUILLON
                                                                                    : TCSRV_MNEMONIC_IEC);
    compiler_->put_QuillonLC(host::SystemString(std::u16string(1, letterOf(theSettings.GetLanguage()))).get());
}

CompileWork::CompileWork()
{
    if (!running_)
        running_ = this;
}

CompileWork::~CompileWork()
{
    if (running_ != this)
        return;
    running_ = nullptr;
    if (compiler_)
        compiler_->InitCompile(nullptr);
}

} // namespace workbench
