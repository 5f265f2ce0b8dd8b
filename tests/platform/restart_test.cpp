#include "platform/restart.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child becomes this test program again, asked to run no test: it ends with 0 only when the
// restart replaced it; 42 means RestartProgram returned.
TEST(RestartProgramTest, RunsTheProgramAgainInTheSameProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char name[] = "platform_tests";
    char filter[] = "--gtest_filter=NoSuchTest.None";
    char* argv[] = {name, filter, nullptr};
    RestartProgram(argv);
    _exit(42);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
