#pragma once

// Output that cannot be written is a failure: at exit, whatever the path
// out of main, standard output is flushed and checked, and an error there
// gives a message on stderr and exit code 1.

namespace cli {

void CheckOutputAtExit();

} // namespace cli
