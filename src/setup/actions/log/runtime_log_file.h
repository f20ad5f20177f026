// The setup log bound to the running installer session: it chooses its file and level from the session's properties,
// echoes every line into the installer's log, counts errors and warnings in properties, and records every error in
// the results file that OF_OPFILENAME names.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

namespace setup {

class CRuntimeLogFile : public CLogFile {
public:
    /// Chooses the file and the level; the first action of a session stores the file in LOGFILENAME.
    void InitFromSession(MSIHANDLE session);

    void writeLog(int level, TextView function, TextView format, std::span<const FormatArgument> arguments) override;
    void writeLogPlain(int level, TextView format, std::span<const FormatArgument> arguments) override;

    /// Adds one to a numeric property; what the installer refuses goes to the counter store.
    void MsiIncreaseProperty(const Text& name);

    MSIHANDLE session() const { return session_; }

private:
    void recordError(const Text& errorText);
    void echo(const Text& text);
    void write(int level, TextView function, std::optional<Text> column, TextView format,
               std::span<const FormatArgument> arguments);

    MSIHANDLE session_ = 0;
};

/// Counts that the installer would not take, in an INI file of the temporary folder named by the product code.
class CPropertyMngr {
public:
    virtual ~CPropertyMngr() = default;
    virtual Text GetStoreFile() const = 0;
};

class CPropertyMngrExt : public CPropertyMngr {
public:
    explicit CPropertyMngrExt(MSIHANDLE session);

    Text GetStoreFile() const override { return storeFile_; }

    /// Adds one to a count that the store already holds and gives the new count; 0 when it holds none.
    int IncrementStoredNumber(const Text& name);

private:
    MSIHANDLE session_;
    Text storeFile_;
};

/// A property read into a buffer of the given size, cut like the installer cuts it; nothing when the read fails.
std::optional<Text> readProperty(MSIHANDLE session, const Text& name, DWORD size = 1024);

} // namespace setup
