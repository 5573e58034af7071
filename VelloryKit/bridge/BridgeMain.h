#pragma once

namespace vellory {

// The whole of vellory-mcp: reads the options and environment, relays standard input and output
// to the application until the input ends, and gives the exit status (0, or 64 after a usage
// error).
int bridgeMain(int argc, char** argv);

} // namespace vellory
