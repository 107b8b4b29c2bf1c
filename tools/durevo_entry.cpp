// The durevo command's entry point.
#include "tools/subcommands.h"

int main(int argc, char** argv) { return DurevoMain(argc, argv); }
