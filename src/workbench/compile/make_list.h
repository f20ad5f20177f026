// The sources that a make file names, each with the options in force at its line.
#pragma once

#include "workbench/app/compile_options.h"

#include <optional>
#include <string>
#include <vector>

class CMrvQuelleDoc;

class CMrvQuellenListe {
public:
    struct CMrvMakeQuelle {
        bool InvalidName = false;
        std::string SourceName;
        std::optional<CMrvCompileOptions> Options;
        /// The make file's line that names it, counted from 1; 0 for none.
        int32_t Line = 0;
    };

    explicit CMrvQuellenListe(CMrvQuelleDoc& makeDocument) : makeDocument_(makeDocument) {}
    CMrvQuellenListe(const CMrvQuellenListe&) = delete;
    CMrvQuellenListe& operator=(const CMrvQuellenListe&) = delete;

    const std::vector<CMrvMakeQuelle>& GetEntries() const { return entries_; }
    /// Trims the name on the right and ignores an empty one.
    void AddSource(std::string_view name, const std::optional<CMrvCompileOptions>& options, int32_t line = 0);
    void AddInvalidName(std::string_view name);
    void RemoveAll() { entries_.clear(); }

    /// False when a source's run broke off or the make was cancelled. A missing source is an error, but stops nothing.
    bool CompileAll();

private:
    bool CompileEntry(const CMrvMakeQuelle& entry);

    CMrvQuelleDoc& makeDocument_;
    std::vector<CMrvMakeQuelle> entries_;
};
