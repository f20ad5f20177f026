// The smaller table-driven proxies against their recording libraries.
#include "round_trip.h"
#include "suite/browser/functions.h"
#include "suite/environment/functions.h"
#include "suite/online/functions.h"
#include "suite/reflist/functions.h"
#include "suite/symbols/functions.h"
#include "suite/symserver/functions.h"
#include "suite/xutil/functions.h"

namespace {

#define ROUND_TRIP_Real(rows, proxy, library, name) recording::roundTrip<rows::name, decltype(::name)>(proxy, library);
#define ROUND_TRIP_None ROUND_TRIP_Real
#define ROUND_TRIP_Hand(...)

TEST(SymbolsPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(symbols::rows, "libsymbols_proxy.so", "libsymbols_lib.so", name)
#include "suite/symbols/functions.def"
#undef FN
}

TEST(XutilPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(xutil::rows, "libxutil_proxy.so", "libxutil_lib.so", name)
#include "suite/xutil/functions.def"
#undef FN
}

TEST(OnlinePair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(online::rows, "libonline_proxy.so", "libonline_lib.so", name)
#include "suite/online/functions.def"
#undef FN
}

TEST(SymserverPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(symserver::rows, "libsymserver_proxy.so", "libsymserver_lib.so", name)
#include "suite/symserver/functions.def"
#undef FN
}

TEST(BrowserPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(browser::rows, "libbrowser_proxy.so", "libbrowser_lib.so", name)
#include "suite/browser/functions.def"
#undef FN
}

TEST(ReflistPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(reflist::rows, "libreflist_proxy.so", "libreflist_lib.so", name)
#include "suite/reflist/functions.def"
#undef FN
}

TEST(EnvironmentPair, EveryExportDeliversItsArgumentsAndResultUnchanged)
{
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(environment::rows, "libenvironment_proxy.so", "libenvironment_lib.so", name)
#include "suite/environment/functions.def"
#undef FN
}

} // namespace
