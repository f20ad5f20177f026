// The switches of a compile that change the generated code.
#pragma once

namespace codegen {

struct Options {
    bool optimize = false;  // reuse what the registers hold, and store temporaries only when needed
    bool debugInfo = false; // note the item of every test statement and test operand
    bool okFlag = false;    // check results at run time, and clear OK when they are invalid
};

} // namespace codegen
