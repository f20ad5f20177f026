// A shared library of its own that reads and clears the string's error state, to show that every library sees the
// one variable of the process.
#pragma once

bool probeSeesStringError();
void probeClearsStringError();
