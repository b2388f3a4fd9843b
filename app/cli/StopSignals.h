#pragma once
// SIGINT, SIGTERM and SIGHUP ask the converting commands to stop; SIGWINCH tells of a new
// terminal size. Interrupted reads and writes carry on: a conversion may run on the thread.

// Installs the handlers.
void HandleSignals();
// The signal that asked to stop, 0 while none did.
int StopSignal();
// True once after each resize of the terminal.
bool TakeResize();
