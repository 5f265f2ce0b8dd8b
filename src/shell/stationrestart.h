#pragma once

// The quit that a change of exchange method asks for ends the message loop without the shutdown
// sequence (no closing line, no close handler), and the station then runs anew in the same
// process with the new method, as the "Verrà riavviato l'applicativo" box promises.

// Installs the quit: it notes that the program is to run again and ends the message loop. During
// a stop (SIGTERM, SIGINT) it does nothing: the stop goes on to close the main window with the
// normal shutdown and the program ends; the saved method takes effect at the next start.
void InstallQuitForRestart(bool& runAgain);

// Releases what the end of the process would, before the program's objects go or it runs anew:
// the TCP server's threads and port, the serial port, the camera. Nothing is logged. After a
// normal shutdown nothing is left to release.
void ReleaseWithoutShutdown();
