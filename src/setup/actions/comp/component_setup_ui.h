// The component setup of the user-interface sequence: a 64-bit component of a 32-bit product, whose keys it always
// opens in the 64-bit view.
#pragma once

#include "setup/actions/comp/component_setup.h"

namespace setup {

class CComponentSetupUISeq : public CComponentSetup {
public:
    CComponentSetupUISeq();

    /// Prepares the exchange key for a run: SetupSucceeded "0", the outputs of the run before removed.
    int CompCleanOutputParam();
    void CompSetClient(const Text& client);
    void CompSetLang(const Text& letter);
    Text CompReadSuccess();
    /// "0" unless the component asked for a restart.
    Text CompReadReboot();
    int CompGetClientCount(unsigned& count, const Text& client, bool& isClient);
    LSTATUS CompDeleteClient();
    LSTATUS CompDeleteClient(const Text& client);
    Text GetRegistrySharedPath();
    void SetRegistrySharedPath(const Text& path);
    /// The InstallSource of the product that the client name names.
    Text GetRegistryInstallSource(const Text& client);
    /// Hides the product of ClientName from removal in the list of installed programs.
    void SetRegNoRemoveProduct();

    /// The "{...}" of a client name "prefix_{...}" with a prefix of three or more characters; empty without one.
    static Text productCodeOfClient(const Text& client);
};

} // namespace setup
