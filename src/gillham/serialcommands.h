#pragma once

// gillham serial: read a serial altitude encoder, decode logged lines, or
// send messages as an encoder would.

#include "gillham/command.h"

namespace cli {

int RunSerial(Invocation& call);

} // namespace cli
