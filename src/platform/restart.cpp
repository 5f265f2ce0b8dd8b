/*
 * Replaces the process image with the running executable through execv.
 */
#include "platform/restart.h"

#include <unistd.h>

void RestartProgram(char** argv) {
  execv("/proc/self/exe", argv);
}
