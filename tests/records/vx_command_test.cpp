/*
 * Checks the bytes, round trips and copies of a plain command and of the bump and modify commands
 * built on it. newCommand() spells out the nine elements they share, and the two derived kinds put
 * their own behind them under tags 10 and 11. fill() and expectFilled() belong together: one sets
 * the shared members through a VxCommand reference, the other checks them, so the same pair serves
 * the three kinds. A value changed in one has to be changed in the other.
 */
#include "vx_command.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_request_types.h"
#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_command_test {

namespace {

// The elements of a new command, in write order; its action element is the last but one.
std::string newCommand(const char* action = "00 00 00 00") {
  // An empty list is still written, as an object whose 8-byte body is a count of 0. The
  // std::string around the literal is needed because a literal and a const char* cannot be joined
  // with +. The action is passed as hex text, so 207 is given as 00 00 00 CF.
  return std::string(
             "  00 01 00 04 00 00 00 15 00 00 00 08 00 01 00 01 00 00 00 00"  // filter_list: none
             "  00 02 00 04 00 00 00 12 00 00 00 08 00 01 00 01 00 00 00 00"  // job_id_list: none
             "  00 03 00 04 00 00 00 3C 00 00 00 08 00 01 00 01 00 00 00 00"  // work_id_list: none
             "  00 04 00 04 00 00 00 37 00 00 00 08 00 01 00 01 00 00 00 00"  // group_list: none
             "  00 05 00 06 01"                                               // restrictions true
             "  00 06 00 01 00 00 00 00"                                      // limit 0
             "  00 07 00 06 01"                                               // background true
             "  00 08 00 01 ") +                                              // action
         action +
         "  00 09 00 04 00 00 00 C6 00 00 00 08 00 01 00 01 00 00 00 00";  // callback_id_list: none
}

TEST(VxCommandPack, NewCommandsBytes) {
  VxCommand fresh;
  EXPECT_EQ(fresh.classId(), 30);
  EXPECT_EQ(str(fresh.typeName()), "command");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01" + newCommand()));

  VxCommand kill(VX_COMMAND_KILL_JOB);
  kill.toBuffer();
  EXPECT_EQ(bufferOf(kill), hexBytes("00 00 00 01" + newCommand("00 00 00 CF")));  // action 207

  // A new bump command has a difference and a direction of 0.
  VxBumpCommand bump;
  EXPECT_EQ(bump.classId(), 69);
  EXPECT_EQ(str(bump.typeName()), "bump_command");
  bump.toBuffer();
  EXPECT_EQ(bufferOf(bump), hexBytes("00 00 00 01" + newCommand() +
                                     "  00 0A 00 01 00 00 00 00"     // diff 0
                                     "  00 0B 00 01 00 00 00 00"));  // direction 0

  // A modify command: the command's nine elements, the job (tag 10), the fields (tag 11).
  VxModifyCommand modify;
  EXPECT_EQ(modify.classId(), 48);
  EXPECT_EQ(str(modify.typeName()), "modify_command");
  modify.toBuffer();
  // The job is too large to spell out, so its own output is spliced in. packMembers() is used
  // rather than toBuffer() because a nested body starts directly with its elements, without the
  // leading 00 00 00 01 of a full buffer.
  VxJob job;
  job.packMembers();
  const Bytes jobElements = bufferOf(job);
  Bytes expected = hexBytes("00 00 00 01" + newCommand() + "  00 0A 00 04 00 00 00 01");  // job: class 1
  const uint32_t n = static_cast<uint32_t>(jobElements.size());
  // Appends the body length with the highest byte first, the cast keeping the low 8 bits of the
  // shifted value. A length of 300 would become 00 00 01 2C.
  for (int shift : {24, 16, 8, 0}) expected.push_back(static_cast<unsigned char>(n >> shift));
  expected.insert(expected.end(), jobElements.begin(), jobElements.end());
  const Bytes fields = hexBytes("00 0B 00 04 00 00 00 17 00 00 00 08 00 01 00 01 00 00 00 00");  // fields: none
  expected.insert(expected.end(), fields.begin(), fields.end());
  EXPECT_EQ(bufferOf(modify), expected);
}

// Restrictions and background are true in a new command, so they are set to false here; otherwise
// a lost element would go unnoticed. The lists get one entry each, which expectFilled() counts on.
void fill(VxCommand& command) {
  command.filterList().appendOrDelete(new VxFilter(VxString("pos"), VxString("120")));
  command.jobIdList().appendOrDelete(new VxJobId(12, 3));
  command.workIdList().appendOrDelete(new VxWorkId(12, VxString("1-10")));
  command.callbackIdList().appendOrDelete(new VxCallbackId(7, VxCallbackId::kAllCalls));
  command.groupList().appendOrDelete(new VxString("render"));
  command.setRestrictions(false);
  command.setBackground(false);
  command.setLimit(50);
  command.setAction(VX_COMMAND_BLOCK_JOB);
}

// The counts are asserted before the first entries are used. A failed ASSERT leaves only this
// function, and the calling test goes on with its next checks. The filter's second argument is
// found again as the name of its first field.
void expectFilled(const VxCommand& command, const std::string& label) {
  ASSERT_EQ(command.filterList().count(), 1) << label;
  EXPECT_EQ(str(command.filterList().get(0)->fields().get(0)->name()), "120") << label;
  ASSERT_EQ(command.jobIdList().count(), 1) << label;
  EXPECT_EQ(command.jobIdList().get(0)->subId(), 3) << label;
  ASSERT_EQ(command.workIdList().count(), 1) << label;
  EXPECT_EQ(str(command.workIdList().get(0)->name()), "1-10") << label;
  ASSERT_EQ(command.callbackIdList().count(), 1) << label;
  EXPECT_EQ(str(command.callbackIdList().get(0)->text()), "7^*") << label;
  ASSERT_EQ(command.groupList().count(), 1) << label;
  EXPECT_EQ(str(*command.groupList().get(0)), "render") << label;
  EXPECT_FALSE(command.restrictions()) << label;
  EXPECT_FALSE(command.background()) << label;
  EXPECT_EQ(command.limit(), 50) << label;
  EXPECT_EQ(command.action(), VX_COMMAND_BLOCK_JOB) << label;
}

TEST(VxCommandPack, EveryKindRoundTripsInBothForms) {
  VxCommand command;
  fill(command);
  VxBumpCommand bump;
  fill(bump);
  // A negative difference checks that the sign survives in both forms.
  bump.setDiff(-4);
  bump.setDirection(VxBumpCommand::kBottom);
  VxModifyCommand modify;
  fill(modify);
  modify.job().setName("new name");
  modify.job().setPriority(77);
  modify.fields().appendOrDelete(new VxField(VxString("name")));
  // The leading = is split off as the field's sign, which is read back through sign() further
  // down.
  modify.fields().appendOrDelete(new VxField(VxString("=priority")));

  for (VxForm form : kBothForms) {
    const std::string label = formName(form);
    VxCommand commandBack;
    ASSERT_EQ(writeAndRead(command, commandBack, form), 0) << label;
    expectFilled(commandBack, "command " + label);

    VxBumpCommand bumpBack;
    ASSERT_EQ(writeAndRead(bump, bumpBack, form), 0) << label;
    expectFilled(bumpBack, "bump " + label);
    EXPECT_EQ(bumpBack.diff(), -4) << label;
    EXPECT_EQ(bumpBack.direction(), VxBumpCommand::kBottom) << label;

    VxModifyCommand modifyBack;
    ASSERT_EQ(writeAndRead(modify, modifyBack, form), 0) << label;
    expectFilled(modifyBack, "modify " + label);
    EXPECT_EQ(str(modifyBack.job().name()), "new name") << label;
    EXPECT_EQ(modifyBack.job().priority(), 77) << label;
    ASSERT_EQ(modifyBack.fields().count(), 2) << label;
    EXPECT_EQ(str(modifyBack.fields().get(0)->name()), "name") << label;
    EXPECT_EQ(modifyBack.fields().get(1)->sign(), '=') << label;
  }
}

// Each copy is checked after lists of its source have been cleared, so entries shared with the
// source would show up.
TEST(VxCommand, CopiesAreDeep) {
  VxCommand source;
  fill(source);
  // The secure mark belongs to a single string inside the group list, so the copy has to carry
  // over more than the characters.
  source.groupList().get(0)->setSecure(true);
  VxCommand copy(source);
  source.jobIdList().clear();
  source.filterList().clear();
  source.groupList().clear();
  expectFilled(copy, "copy");
  EXPECT_TRUE(copy.groupList().get(0)->isSecure());

  // A bump command is filled from a caller's command, then given its direction.
  VxBumpCommand bump;
  // A plain command fills just the shared part of a bump command. The difference keeps its 0, and
  // the direction is set separately afterwards.
  bump.copyFrom(copy);
  bump.setDirection(VxBumpCommand::kTop);
  expectFilled(bump, "bump");
  EXPECT_EQ(bump.diff(), 0);

  VxModifyCommand modify;
  fill(modify);
  modify.job().setName("j");
  modify.fields().appendOrDelete(new VxField(VxString("a")));
  modify.fields().appendOrDelete(new VxField(VxString("b")));
  VxModifyCommand modifyCopy;
  // This entry has to disappear: copying replaces the fields instead of adding to them, so the
  // count ends at 2 and not 3. copyFrom() is expected to return 2 as well, equal to the number of
  // fields in the source.
  modifyCopy.fields().appendOrDelete(new VxField(VxString("gone")));
  EXPECT_EQ(modifyCopy.copyFrom(modify), 2);
  modify.fields().clear();
  expectFilled(modifyCopy, "modify");
  EXPECT_EQ(str(modifyCopy.job().name()), "j");
  ASSERT_EQ(modifyCopy.fields().count(), 2);
  EXPECT_EQ(str(modifyCopy.fields().get(1)->name()), "b");
}

// Just the two named directions have a text. Other values, among them the 0 of a new bump command,
// give an empty string instead of an error.
TEST(VxBumpCommand, DirectionText) {
  struct Case {
    int direction;
    const char* text;
  };
  const Case cases[] = {{VxBumpCommand::kTop, "top"}, {VxBumpCommand::kBottom, "bottom"}, {3, ""}, {0, ""}, {-1, ""}};
  for (const Case& c : cases) {
    VxBumpCommand bump;
    bump.setDirection(c.direction);
    EXPECT_EQ(str(bump.directionText()), c.text) << c.direction;
  }
}

}  // namespace

}  // namespace vx_command_test
