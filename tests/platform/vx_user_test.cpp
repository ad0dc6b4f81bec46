#include "vx_user.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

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

}  // namespace
