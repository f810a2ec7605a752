#pragma once

// Output that cannot be written is a failure: at exit, whatever the path
// out of main, standard output is flushed and checked, and an error there
// gives a message on stderr and exit code 1.

namespace cli {

void CheckOutputAtExit();
// After a change has taken effect: standard output that cannot be written
// is told as "`done`; cannot write to standard output ..." with
// kExitChangedIncompletely, so that a script does not make the change again.
void TellOutputFailureAfterChange(const char* done);

} // namespace cli
