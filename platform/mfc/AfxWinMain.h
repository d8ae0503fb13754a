// The framework's entry point, called by the driver's main.
#pragma once

// Module initialisation, the one-copy rule, then the application's InitInstance; returns the
// process exit code (-1 when another copy was brought to the front instead).
int AfxWinMain(int argc, char** argv);
