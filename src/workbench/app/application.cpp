// The life of the application's core.
#include "workbench/app/application.h"

#include "compile/interfaces.h"
#include "compile/seeding.h"
#include "host/com/activation.h"
#include "workbench/app/reports.h"
#include "workbench/app/settings.h"
#include "workbench/app/workbench_instance.h"
#include "workbench/source/document/document_template.h"

// Before theApp, whose documents leave it when theApp is destroyed.
std::vector<CMrvQuelleDoc*> theSourceDocuments;
CMrvApp theApp;

// Defined here, where the document template's full type is included: the header only declares it,
// and the unique_ptr member needs it for deletion.
CMrvApp::CMrvApp() = default;
CMrvApp::~CMrvApp() = default;

void CMrvApp::LoadSettings(int32_t pixelsPerInch)
{
    loadFontsLibrary();
    theSettings.Load(pixelsPerInch);
}

void CMrvApp::loadFontsLibrary()
{
    if (!fontsLibrary_)
        fontsLibrary_ = host::Module("fontlang_lib");
}

void CMrvApp::InitCore()
{
    CoInitialize(nullptr);
    workbench::startNewInstance();
    referenceListLibrary_ = host::Module("reflist_lib");
    preloadLibrary_ = host::Module("preload_lib");
    environmentLibrary_ = host::Module("environment_lib");
    compile::seedHome();
    template_ = std::make_unique<CMrvMultiViewDocTemplate>();
    // The flag must be set before InitCore, as the help paths are chosen only here.
    const bool english = state.englishResources;
    state.helpFilePath = english ? theSettings.GetEnglishHelpFilePath() : theSettings.GetHelpFilePath();
    state.errorHelpPath = english ? theSettings.GetEnglishErrorHelpPath() : theSettings.GetErrorHelpPath();
}

void CMrvApp::ExitCore()
{
    // The template exists only between InitCore and ExitCore, so a second call does nothing and
    // CoUninitialize stays paired with CoInitialize.
    if (!template_)
        return;
    // Documents belong to the template, so they close before it goes.
    template_->CloseAllDocuments();
    template_.reset();

    // The paths' sets are forgotten, not closed: those of documents have closed with them.
    for (CPath* path : {&currentPath_, &lastOpenedPath_, &makePath_}) {
        path->ForgetHandles();
        CPath().CopyTo(*path);
    }

    // The COM pointers are released while COM is still initialised, hence before CoUninitialize at
    // the end.
    compileComponent_ = {};
    compileComponentFailed_ = false;
    accessControl_ = {};
    fontsLibrary_ = {};
    referenceListLibrary_ = {};
    preloadLibrary_ = {};
    environmentLibrary_ = {};
    state = {};
    CoUninitialize();
}
