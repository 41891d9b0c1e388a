// The mode dispatch's one entry, for main and for the settings fuzz target, which runs it in process.
#pragma once

// Chooses the mode from the command line and runs it; the process's exit code.
int runModes();
