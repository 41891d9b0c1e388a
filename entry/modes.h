#pragma once

// Chooses the mode from the command line and runs it; the process's exit code.
int runModes();
