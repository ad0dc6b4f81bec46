/*
 * Checks the mapping between a state's number and its word, and how the number is serialised. Both
 * directions fall back to none: an unlisted number prints as "none", and an unrecognised word sets
 * the value to none. The packed forms carry the number, not the word.
 */
#include "vx_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_state_test {

namespace {

TEST(VxState, NewAndConstructed) {
  const VxState fresh;
  EXPECT_EQ(fresh.classId(), 8);
  EXPECT_EQ(str(fresh.typeName()), "state");
  EXPECT_EQ(fresh.value(), VX_STATE_NONE);
  EXPECT_EQ(VxState(VX_STATE_PANIC).value(), 2);
  // The word is parsed by the constructor; down is 0x101, which is 257, not the number after
  // panic.
  EXPECT_EQ(VxState(VxString("down")).value(), 0x101);

  VxState copy;
  copy = VxState(VX_STATE_DOWN);
  EXPECT_EQ(copy.value(), VX_STATE_DOWN);
  // Assigning a string parses the word, just as setText does.
  copy = VxString("active");
  EXPECT_EQ(copy.value(), VX_STATE_ACTIVE);
  std::ostringstream os;
  os << copy;
  EXPECT_EQ(os.str(), "active");
}

// Only exact values have a word. 0x100 shares a bit with down (0x101) but still reads as "none",
// so the value is compared whole and not as flags.
TEST(VxStateText, ValuesToWords) {
  const struct {
    int value;
    const char* word;
    bool active;
  } cases[] = {
      {VX_STATE_NONE, "none", false},
      {VX_STATE_ACTIVE, "active", true},
      {VX_STATE_PANIC, "panic", false},
      {VX_STATE_DOWN, "down", false},
      {3, "none", false},
      {-1, "none", false},
      {0x100, "none", false},
  };
  for (const auto& c : cases) {
    const VxState state(c.value);
    EXPECT_EQ(str(state.text()), c.word) << c.value;
    EXPECT_EQ(state.isActive(), c.active) << c.value;
  }
}

TEST(VxStateText, WordsToValues) {
  const struct {
    const char* word;
    int value;
  } cases[] = {
      {"down", VX_STATE_DOWN},    {"active", VX_STATE_ACTIVE}, {"panic", VX_STATE_PANIC}, {"none", VX_STATE_NONE},
      {"Down", VX_STATE_NONE},    {"ACTIVE", VX_STATE_NONE},   {"", VX_STATE_NONE},       {"activ", VX_STATE_NONE},
      {"active ", VX_STATE_NONE}, {"257", VX_STATE_NONE},
  };
  for (const auto& c : cases) {
    // Starting from panic shows that an unknown word resets the state and does not leave it as it
    // was. Matching is exact: another case, a trailing blank, a shortened word or the digits "257"
    // all give none.
    VxState state(VX_STATE_PANIC);
    state.setText(VxString(c.word));
    EXPECT_EQ(state.value(), c.value) << "[" << c.word << "]";
  }
}

TEST(VxStatePack, ValueInBothForms) {
  VxState down(VX_STATE_DOWN);
  down.toBuffer();
  const Bytes body = hexBytes("00 00 00 01  00 01 00 01 00 00 01 01");  // value 257
  EXPECT_EQ(bufferOf(down), body);
  VxState back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(back.value(), VX_STATE_DOWN);

  // The text form also holds the decimal number 257, so renaming a word would not affect stored
  // documents.
  down.toText();
  const std::string doc = "<version>1</version>\n<object type = 'state'>\n\t<value>257</value>\n</object>";
  EXPECT_EQ(textOf(down), doc);
  VxState fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fromDoc.value(), VX_STATE_DOWN);

  VxState fresh;
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));  // value none
}

}  // namespace

}  // namespace vx_state_test
