/*
 * Entry point; the process exit code is whatever veltrane::run returns.
 */
#include "run.h"

int main() { return veltrane::run(); }
