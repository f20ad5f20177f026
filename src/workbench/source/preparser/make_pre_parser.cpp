// The grammar of make files: a name is the text up to an operator, a comment or the end of its line.
#include "workbench/source/preparser/make_pre_parser.h"

#include "workbench/compile/make_list.h"
#include "workbench/source/preparser/shared_rules.h"

using namespace workbench::grammar;

namespace {

bool addSource(CMrvPreParser& parser)
{
    return static_cast<CMrvPreparseInp&>(parser).AddSource();
}

const Node& makeGrammar()
{
    static const Node root = any({
        repeat(space()).yielding(false),
        pragma(),
        capture({oneOf(kOperators), keyword(u"(*"), atLineBreak()}).then(addSource),
    });
    return root;
}

} // namespace

CMrvPreparseInp::CMrvPreparseInp(CMrvQuellenListe& makeList) : CMrvPreParser(makeGrammar()), makeList_(makeList) {}

bool CMrvPreparseInp::AddSource()
{
    makeList_.AddSource(capturedText(), options(), line());
    return true;
}
