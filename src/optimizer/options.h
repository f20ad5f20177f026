// The options of a compile that reach the optimizer. No option switches a pass off.
#pragma once

/// Whether the block is compiled with test information.
enum class DBG_OPT_TYPE { Off = 0, On = 1 };

/// Whether an array index outside its bounds clears OK.
enum class RNG_CHK_OPT_TYPE { Off = 0, On = 1 };

/// Whether arithmetic that overflows, divides by zero or gives what is not a number clears OK.
enum class OK_FLAG_OPT_TYPE { Off = 0, On = 1 };
