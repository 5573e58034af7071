// vellory-mcp: started by a desktop MCP client, relays its standard input and output to the
// Vellory application's MCP endpoint on this computer.

#include "bridge/BridgeMain.h"

int main(int argc, char** argv)
{
    return vellory::bridgeMain(argc, argv);
}
