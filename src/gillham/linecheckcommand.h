#pragma once

// gillham linecheck: the single harness faults that explain a technician's
// test readings, and the test altitude to set next.

#include "gillham/command.h"

namespace cli {

// Readings that no single fault explains: the result is printed, and the
// exit code tells a script apart from a failure.
constexpr int kExitUnexplained = 3;

int RunLineCheck(Invocation& call);

} // namespace cli
