#pragma once

// The commands that need more than Qt Core: the tool hands them over to the
// brannex beside it, which has Qt Gui and the widgets, so that the tool itself
// loads neither.

#include <string>
#include <vector>

namespace cli {

// Becomes the brannex beside this program (exec), started with `arguments`:
// the caller waits on the same process, gets its exit status, and a signal
// sent to it reaches brannex. brannex gets the environment the tool was given.
// `purpose` ("the report preview is shown by") begins the error when brannex
// cannot be started; returns only then, with kExitFailure.
int HandOverToBrannex(const std::string& purpose, const std::vector<std::string>& arguments);

} // namespace cli
