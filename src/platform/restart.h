#pragma once

// Runs this program anew in the same process (same process id, arguments and environment), so that
// a service manager watching it sees no exit. Files opened with close-on-exec (the single-instance
// lock, sockets, devices) are released on the way. Returns only when it could not be done.
void RestartProgram(char** argv);
