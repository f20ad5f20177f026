// Finds the sources that a make file names.
#pragma once

#include "workbench/source/preparser/pre_parser.h"

class CMrvQuellenListe;

class CMrvPreparseInp final : public CMrvPreParser {
public:
    explicit CMrvPreparseInp(CMrvQuellenListe& makeList);

    /// The grammar's action for a captured name.
    bool AddSource();

private:
    CMrvQuellenListe& makeList_;
};
