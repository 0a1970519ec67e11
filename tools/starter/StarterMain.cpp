/*
 * Passes the command line on and returns the starter's exit code.
 */
#include "tools/starter/StarterWindow.h"

int main(int argc, char** argv)
{
    return RunCockpitStarter(argc, argv);
}
