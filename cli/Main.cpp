/*
 * Passes the process arguments to runCommandLine and exits with its returned code.
 */
#include "cli/CommandLineArguments.h"
#include "cli/CommandLineRun.h"

int main (int argc, char* argv[])
{
    return zelvo::runCommandLine (zelvo::commandLineArguments (argc, argv));
}
