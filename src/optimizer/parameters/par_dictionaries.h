// The three constant dictionaries of legal parameter assignments. A key that is absent is an illegal assignment.
#pragma once

#include "optimizer/dictionary.h"
#include "optimizer/parameters/par_keys.h"

using ROFBParAssoc = RGIAssociation<ROFBParKey, ROFBParVal>;
using ROFCParAssoc = RGIAssociation<ROFCParKey, ROFCParVal>;
using ROICParAssoc = RGIAssociation<ROICParKey, ROICParVal>;

class ROFBParDict : public optimizer::Dictionary<ROFBParKey, ROFBParVal> {
public:
    ROFBParDict();
};

class ROFCParDict : public optimizer::Dictionary<ROFCParKey, ROFCParVal> {
public:
    ROFCParDict();
};

class ROICParDict : public optimizer::Dictionary<ROICParKey, ROICParVal> {
public:
    ROICParDict();
};

namespace optimizer {

struct ParDictionaries {
    ROFBParDict functionBlocks;
    ROFCParDict functions;
    ROICParDict internalCalls;
};

} // namespace optimizer
