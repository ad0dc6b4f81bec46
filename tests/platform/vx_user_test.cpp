#include "vx_user.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace vx_user_test {

namespace {

TEST(VxUser, NamesOfTheUserAndTheMachine) {
  const struct passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(localUserName().value(), entry->pw_name);

  char host[1024] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_STREQ(computerName().value(), host);
  EXPECT_GT(computerName().length(), 0);
}

// The name is kept per effective user id: a process that changes its user is named anew. Run in a
// child, since the change of user applies to every thread of the process.
TEST(VxUser, TheKeptNameFollowsTheEffectiveUser) {
  const struct passwd* other = getpwnam("nobody");
  if (geteuid() != 0 || other == nullptr) GTEST_SKIP() << "needs root and a user named nobody";
  const uid_t otherId = other->pw_uid;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct passwd* self = getpwuid(0);
    int fault = 0;
    if (self == nullptr || std::strcmp(localUserName().value(), self->pw_name) != 0) fault |= 1;
    if (seteuid(otherId) != 0) _exit(8);
    if (std::strcmp(localUserName().value(), "nobody") != 0) fault |= 2;
    if (seteuid(0) != 0) _exit(9);
    if (std::strcmp(localUserName().value(), self->pw_name) != 0) fault |= 4;
    _exit(fault);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: first name, 2: after the change of user, 4: after the change back";
}

}  // namespace

}  // namespace vx_user_test
