/*
 * Hands the command line to TillScriptMain and returns its result as the exit code.
 */
#include "till/trading/tools/TillScript.h"

int main(int argc, char** argv) { return TillScriptMain(argc, argv, nullptr); }
