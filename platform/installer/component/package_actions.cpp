#include "installer/component/package_actions.h"

#include "installer/component/component.h"

#include "host/ascii.h"

namespace installer::component {
namespace {

bool isRemoval(const SessionState& session)
{
    return host::equalsIgnoringCase(utf8(session.property(u"REMOVE")), "ALL");
}

bool is64Bit(const SessionState& session)
{
    return host::equalsIgnoringCase(utf8(session.property(u"ComponentSetup64")), "YES");
}

} // namespace

UINT registerComponentSetup(SessionState& session)
{
    if (isRemoval(session))
        return ERROR_SUCCESS;
    const Text versionIni = session.property(u"SourceDir") + u"Version.ini";
    const std::optional<Identification> identification = readVersionIni(versionIni);
    if (!identification) {
        writeToLog(session, "Error: " + utf8(versionIni) + " describes no component");
        return ERROR_INSTALL_FAILURE;
    }
    const Text productCode = session.property(u"ProductCode");
    if (identification->productCode != productCode || identification->regKey != session.property(u"ComponentRegKey") ||
        identification->setup64 != is64Bit(session)) {
        writeToLog(session, "Error: " + utf8(versionIni) + " describes another component than this package");
        return ERROR_INSTALL_FAILURE;
    }
    const Installation installation{
        .component = *identification,
        .uninstallCommand = u"\"" + systemFolder() + u"msiexec.exe\" /x " + productCode + u" /qn",
    };
    if (!install(installation)) {
        writeToLog(session, "Error: the component " + utf8(identification->regKey) + " could not be registered");
        return ERROR_INSTALL_FAILURE;
    }
    return ERROR_SUCCESS;
}

UINT unregisterComponentSetup(SessionState& session)
{
    if (!isRemoval(session))
        return ERROR_SUCCESS;
    const Text regKey = session.property(u"ComponentRegKey");
    if (!remove(regKey, is64Bit(session) ? KEY_WOW64_64KEY : KEY_WOW64_32KEY)) {
        writeToLog(session, "Error: the component " + utf8(regKey) + " could not be removed");
        return ERROR_INSTALL_FAILURE;
    }
    return ERROR_SUCCESS;
}

} // namespace installer::component
