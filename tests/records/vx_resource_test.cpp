/*
 * Checks how a resource definition such as "host.cpus=1/4" is parsed, counted, reserved and
 * serialised, first for one resource and then for the hash and the list that hold several. Text
 * goes in through setText or a constructor and comes back through text(), which prints a monitor's
 * definition in place of the counts, while countText() prints the counts. A monitor changes the
 * total only when refreshTotal is called, so call order matters there. Reservations also arrive as
 * text, and reserve does not repeat the checks made by isAvailable or canReserve.
 */
#include "vx_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_fake_farm_clock.h"
#include "vx_test_text.h"

namespace vx_resource_test {

namespace {

// A monitor that counts its deaths.
struct CountedMonitor : VxMonitor {
  // The counter belongs to the test and must outlive the monitor, because the destructor writes
  // through this pointer.
  explicit CountedMonitor(int* deaths) : deaths_(deaths) {}
  ~CountedMonitor() override { ++*deaths_; }
  int* deaths_;
};

// A single number is the total and sets used to 0, so "host.cpus=4" gives 0/4, while a pair gives
// used and then total. A word that is no number reads as 0, but an empty right side leaves both
// counts alone. Unlimited and unknown classes leave them alone too, although the name is still
// replaced.
TEST(VxResourceText, ReadsDefinitions) {
  struct Case {
    const char* text;
    int cls;
    const char* name;
    int used;
    int total;
    const char* definition;
  };
  // Each text is read into a resource that already holds used 7 and total 9.
  const Case cases[] = {
      {"host.cpus=4", VX_RESOURCE_HOST, "cpus", 0, 4, "host.cpus=0/4"},
      {"host.cpus=1/4", VX_RESOURCE_HOST, "cpus", 1, 4, "host.cpus=1/4"},
      {" host . cpus = 3/8 ", VX_RESOURCE_HOST, "cpus", 3, 8, "host.cpus=3/8"},
      {"host.cpus=1 4", VX_RESOURCE_HOST, "cpus", 7, 9, "host.cpus=7/9"},      // two tokens
      {"host.cpus=1 x 4 5", VX_RESOURCE_HOST, "cpus", 1, 4, "host.cpus=1/4"},  // the middle is not examined
      {"host.cpus=x", VX_RESOURCE_HOST, "cpus", 0, 0, "host.cpus=0/0"},
      {"host.cpus=", VX_RESOURCE_HOST, "cpus", 7, 9, "host.cpus=7/9"},
      {"global.pool=2/5", VX_RESOURCE_GLOBAL, "pool", 2, 5, "global.pool=2/5"},
      {"license.a=5", VX_RESOURCE_LICENSE, "a", 0, 5, "license.a=0/5"},
      {"scoped.a=5", VX_RESOURCE_SCOPED, "a", 0, 5, "scoped.a=0/5"},
      {"scopedlicense.a=5", VX_RESOURCE_SCOPEDLICENSE, "a", 0, 5, "scopedlicense.a=0/5"},
      {"unlimited.tape", VX_RESOURCE_UNLIMITED, "tape", 7, 9, "unlimited.tape"},
      {"unlimited.tape=5", VX_RESOURCE_UNLIMITED, "tape", 7, 9, "unlimited.tape"},
      {"team.x=5", VX_RESOURCE_UNKNOWN, "x", 7, 9, ""},
      {"Host.x=5", VX_RESOURCE_UNKNOWN, "x", 7, 9, ""},
      {"host", VX_RESOURCE_HOST, "", 7, 9, "host.=7/9"},
      {"host.a.b=2", VX_RESOURCE_HOST, "a.b", 0, 2, "host.a.b=0/2"},
  };
  for (const Case& c : cases) {
    // The constructor takes total before used, so this starts at 7/9. A row that expects 7 and 9
    // shows that setText did not touch the counts.
    VxResource resource(VX_RESOURCE_UNKNOWN, VxString("old"), 9, 7);
    resource.setText(VxString(c.text));
    EXPECT_EQ(resource.cls(), c.cls) << "[" << c.text << "]";
    EXPECT_EQ(str(resource.name()), c.name) << "[" << c.text << "]";
    EXPECT_EQ(resource.used(), c.used) << "[" << c.text << "]";
    EXPECT_EQ(resource.total(), c.total) << "[" << c.text << "]";
    EXPECT_EQ(str(resource.text()), c.definition) << "[" << c.text << "]";
    EXPECT_EQ(resource.monitor(), nullptr) << "[" << c.text << "]";
  }
  const VxResource read(VxString("host.cpus=1/4"));
  // The key is class and name without the counts, which is the form the hash looks entries up by.
  EXPECT_EQ(str(read.key()), "host.cpus");
  // Available is total less used, here 4 - 1.
  EXPECT_EQ(read.available(), 3);
}

TEST(VxResourceText, MonitorSuppliesTheTotal) {
  FakeFarmClock clock(1704619800);
  VxResource resource(VxString("global.pool=screensaver 10"));
  ASSERT_NE(resource.monitor(), nullptr);
  EXPECT_EQ(str(resource.monitor()->kindName()), "screensaver");
  // The 10 belongs to the monitor's definition and is not a total, so the total stays 0 until the
  // first refresh.
  EXPECT_EQ(resource.total(), 0);
  EXPECT_EQ(str(resource.text()), "global.pool=screensaver 10");
  EXPECT_EQ(str(resource.countText()), "global.pool=0/0");

  VxStringHash values;
  // The result tells whether the total changed: 0 to 1 here gives true, and the same refresh
  // repeated below gives false.
  EXPECT_TRUE(resource.refreshTotal(values));  // no report for ever: "1"
  EXPECT_EQ(resource.total(), 1);
  EXPECT_FALSE(resource.refreshTotal(values));
  values.insert(new VxString("0"), VxString("ScreenSaver"));
  EXPECT_TRUE(resource.refreshTotal(values));
  EXPECT_EQ(resource.total(), 0);
  // The refresh also writes to the hash it is given: the "0" just consumed has been put back to
  // "1". A caller must therefore pass a hash it is willing to have changed.
  EXPECT_EQ(str(*values.find(VxString("ScreenSaver"))), "1");

  VxResource loaded(VxString("host.load=loadmonitor '4|8|60'"));
  // The quotes only hold the argument together while it is read; they are not kept, so the text
  // does not come back character for character.
  EXPECT_EQ(str(loaded.text()), "host.load=loadmonitor 4|8|60");
  VxResource fixed(VxString("host.a=value 3"));
  VxStringHash none;
  // This monitor needs no entry in the hash. The total goes from 0 to 3, which counts as a change.
  EXPECT_TRUE(fixed.refreshTotal(none));
  EXPECT_EQ(str(fixed.countText()), "host.a=0/3");
  // Without a monitor there is nothing to ask, so a refresh reports no change.
  EXPECT_FALSE(VxResource(VxString("host.a=3")).refreshTotal(none));
}

// The resource owns its monitor: replacing it and destroying the resource each delete one.
TEST(VxResourceMonitor, AttachingDeletesTheReplacedMonitor) {
  // Declared outside the inner block because the resource's monitor still increments it when that
  // block ends.
  int deaths = 0;
  {
    VxResource resource(VxString("host.a=1"));
    resource.setMonitor(std::make_unique<CountedMonitor>(&deaths));
    resource.setMonitor(std::make_unique<CountedMonitor>(&deaths));
    EXPECT_EQ(deaths, 1);
    // A copy starts without a monitor; an assigned resource keeps its own.
    const VxResource copy(resource);
    EXPECT_EQ(copy.monitor(), nullptr);
    VxResource assigned(VxString("host.b=value 2"));
    // Kept as a bare pointer so that identity can be compared after the assignment; the resource
    // still owns the monitor.
    VxMonitor* own = assigned.monitor();
    // Class and name are taken over, as the new key shows, but neither monitor moves, so no
    // pointer ends up with two owners.
    assigned = resource;
    EXPECT_EQ(assigned.monitor(), own);
    EXPECT_EQ(str(assigned.key()), "host.a");
  }
  // One death comes from the replacement and one from the end of the block. A monitor shared with
  // the copy or the assigned resource would have been deleted more than once.
  EXPECT_EQ(deaths, 2);
}

// fitsTotal compares the minimum with the total of 4, and isAvailable compares it with the one
// free unit. So "2-5" fits the total but is not available, while "1-5" is both, because the upper
// bound does not have to be met. "1*" fails despite the free unit, since part of the resource is
// in use. A reservation with another class fails both questions even when the name matches.
TEST(VxResourceReservation, AvailabilityTable) {
  struct Case {
    const char* reservation;
    int fitsTotal;  // on host.cpus total 4, used 3
    int available;
  };
  const Case cases[] = {
      {"host.cpus=1", 1, 1},   {"host.cpus=2", 1, 0},   {"host.cpus=4", 1, 0},    {"host.cpus=5", 0, 0},
      {"host.cpus=1-5", 1, 1}, {"host.cpus=2-5", 1, 0}, {"host.cpus=1+", 1, 1},   {"host.cpus=1*", 1, 0},
      {"host.cpus=all", 1, 0}, {"global.cpus=1", 0, 0}, {"unlimited.cpus", 0, 0}, {"host.cpus=0", 1, 1},
  };
  const VxResource cpus(VX_RESOURCE_HOST, VxString("cpus"), 4, 3);
  for (const Case& c : cases) {
    const VxReservation r{VxString(c.reservation)};
    EXPECT_EQ(cpus.fitsTotal(r), c.fitsTotal == 1) << "[" << c.reservation << "]";
    EXPECT_EQ(cpus.isAvailable(r), c.available == 1) << "[" << c.reservation << "]";
  }
  // With nothing used, "1*" succeeds, but "5*" still fails because its minimum exceeds the total
  // of 4.
  const VxResource idle(VX_RESOURCE_HOST, VxString("cpus"), 4, 0);
  EXPECT_TRUE(idle.isAvailable(VxReservation(VxString("host.cpus=1*"))));
  EXPECT_FALSE(idle.isAvailable(VxReservation(VxString("host.cpus=5*"))));
  // An unlimited resource is available with a total of 0, so its counts do not decide the answer.
  const VxResource tape(VX_RESOURCE_UNLIMITED, VxString("tape"), 0, 0);
  EXPECT_TRUE(tape.isAvailable(VxReservation(VxString("unlimited.tape"))));
  EXPECT_TRUE(tape.fitsTotal(VxReservation(VxString("unlimited.tape"))));
}

// A plain count is added as it stands: 3 + 2 = 5, above the total of 4. A range takes what is free
// up to its maximum, so "2-5" takes 1 and reaches 4. Releasing it subtracts its count of 2 and
// ends at 2, one below the start. Reserve and release therefore balance only when the amount taken
// equals the count.
TEST(VxResourceReservation, ReserveAndReleaseCount) {
  struct Case {
    const char* reservation;
    int usedAfterReserve;  // from total 4, used 3
    int usedAfterRelease;  // release of the same reservation after that
  };
  const Case cases[] = {
      {"host.cpus=2", 5, 3},    // reserve does not check
      {"host.cpus=1-5", 4, 3},  // up to 5 of the one free unit
      {"host.cpus=2-5", 4, 2},  // release gives back count, not what was taken
      {"host.cpus=1+", 4, 3},  {"host.cpus=1*", 4, 3}, {"host.cpus=all", 4, 3}, {"host.cpus=9", 12, 3},
  };
  for (const Case& c : cases) {
    VxResource cpus(VX_RESOURCE_HOST, VxString("cpus"), 4, 3);
    const VxReservation r{VxString(c.reservation)};
    EXPECT_TRUE(cpus.reserve(r));
    EXPECT_EQ(cpus.used(), c.usedAfterReserve) << "[" << c.reservation << "]";
    EXPECT_TRUE(cpus.release(r));
    EXPECT_EQ(cpus.used(), c.usedAfterRelease) << "[" << c.reservation << "]";
  }
  VxResource cpus(VX_RESOURCE_HOST, VxString("cpus"), 4, 0);
  cpus.release(VxReservation(VxString("host.cpus=2")));
  EXPECT_EQ(cpus.used(), -2);  // release does not stop at 0
  // Used starts at the largest 32-bit int, where adding 5 without a limit would overflow a signed
  // value.
  VxResource full(VX_RESOURCE_HOST, VxString("cpus"), 4, 2147483647);
  full.reserve(VxReservation(VxString("host.cpus=5")));
  EXPECT_EQ(full.used(), 2147483647);  // saturates
}

TEST(VxResourceHash, TextsInSlotOrder) {
  // 17 slots: unknown.x lands in slot 0, host.gpu in 2, host.cpus in 13, global.pool in 15,
  // unlimited.tape in 16. The resource of class unknown writes an empty item.
  VxResourceHash hash;
  hash.setText(VxString("host.cpus=1/4, global.pool=screensaver 10,host.gpu=2,unlimited.tape,team.x=1"));
  EXPECT_EQ(hash.count(), 5);
  // The leading comma is the empty item of the unknown resource in slot 0. It still counts as an
  // entry, which is why count() is 5 although four definitions are readable.
  EXPECT_EQ(str(hash.text()), ",host.gpu=0/2,host.cpus=1/4,global.pool=screensaver 10,unlimited.tape");
  EXPECT_EQ(str(hash.countText()), ",host.gpu=0/2,host.cpus=1/4,global.pool=0/0,unlimited.tape");
  EXPECT_EQ(str(VxResourceHash().text()), "");

  // Both items have the key host.a, so the later one replaces the earlier and one entry with total
  // 3 is left. The new text also drops the five entries from before.
  hash.setText(VxString("host.a=2,host.a=3"));
  ASSERT_EQ(hash.count(), 1);
  EXPECT_EQ(hash.find(VxString("host.a"))->total(), 3);
  hash.setText(VxString("host.b=1/2,host.a=4/5"));
  // Only used goes back to 0; the totals of 2 and 5 stay.
  hash.clearUsed();
  EXPECT_EQ(str(hash.text()), "host.b=0/2,host.a=0/5");  // host.b in slot 0, host.a in 6
}

// canReserve looks at what is free and fitsTotals at the totals, and one failing item fails the
// whole text. For "host.cpus=4" only 3 are free, so it cannot be reserved now, yet it fits the
// total of 4. An empty text asks for nothing and passes both.
TEST(VxResourceHash, ReservationTextsAgainstTheHash) {
  struct Case {
    const char* reservations;
    bool canReserve;
    bool fitsTotals;
  };
  // host.cpus 1 of 4 used, global.pool 6 of 8 used.
  const Case cases[] = {
      {"", true, true},
      {"host.cpus=3", true, true},
      {"host.cpus=3,host.cpus=3", true, true},  // each alone against the counts
      {"host.cpus=4", false, true},
      {"host.cpus=1,global.pool=3", false, true},
      {"global.pool=2", true, true},
      {"global.pool=9", false, false},
      {"global.cpus=1", false, false},  // another key
      {"host.disk=1", false, false},
      {"host.cpus=1*", false, true},
      {"unlimited.tape", false, false},
  };
  VxResourceHash hash;
  hash.setText(VxString("host.cpus=1/4,global.pool=6/8"));
  // One hash serves every row, which works only because neither question changes the counts.
  for (const Case& c : cases) {
    EXPECT_EQ(hash.canReserve(VxString(c.reservations)), c.canReserve) << "[" << c.reservations << "]";
    EXPECT_EQ(hash.fitsTotals(VxString(c.reservations)), c.fitsTotals) << "[" << c.reservations << "]";
  }
  // The same reservation failed in the table because that hash had no such key. An unlimited
  // resource has to be listed to be reservable.
  hash.setText(VxString("unlimited.tape"));
  EXPECT_TRUE(hash.canReserve(VxString("unlimited.tape")));
}

TEST(VxResourceHash, ReserveAndReleaseTexts) {
  VxResourceHash hash;
  hash.setText(VxString("host.cpus=1/4,global.pool=6/8"));  // host.cpus slot 13, global.pool 15
  // host.disk has no entry, so that item is skipped and the others still apply: 1 + 2 = 3 and 6 +
  // 1 = 7.
  hash.reserve(VxString("host.cpus=2,global.pool=1+,host.disk=5"));
  EXPECT_EQ(str(hash.text()), "host.cpus=3/4,global.pool=7/8");  // global items read no maximum
  hash.reserve(VxString("host.cpus=1-9"));
  EXPECT_EQ(str(hash.text()), "host.cpus=4/4,global.pool=7/8");
  // "1-9" gives back its count of 1, so 4 becomes 3, and the pool goes from 7 to 4. The unknown
  // key is skipped here as well.
  hash.release(VxString("host.cpus=1-9,global.pool=3,host.disk=5"));
  EXPECT_EQ(str(hash.text()), "host.cpus=3/4,global.pool=4/8");
}

TEST(VxResourceList, TextsFindAndCopies) {
  VxResourceList list;
  list.setText(VxString("host.cpus=0/4,global.cpus=0/8,team.x=2,unlimited.tape"));
  ASSERT_EQ(list.count(), 4);
  // The list is searched by bare name, not by key, so the first of the two resources called cpus
  // is returned. Unlike the hash, the list keeps the order of the text.
  EXPECT_EQ(list.find(VxString("cpus")), list.get(0));
  EXPECT_EQ(list.find(VxString("x")), list.get(2));
  EXPECT_EQ(list.find(VxString("disk")), nullptr);
  EXPECT_EQ(str(list.text()), "host.cpus=0/4,global.cpus=0/8,,unlimited.tape");
  list.setText(VxString("host.a=screensaver 3"));
  EXPECT_EQ(str(list.text()), "host.a=screensaver 3");
  EXPECT_EQ(str(list.countText()), "host.a=0/0");
  VxResourceList copy(list);
  EXPECT_EQ(str(copy.text()), "host.a=0/0");  // a copy carries no monitor
  EXPECT_EQ(str(VxResourceList().text()), "");
  EXPECT_EQ(list.classId(), 11);
  EXPECT_EQ(str(list.typeName()), "resource_list");
  EXPECT_EQ(VxResourceHash().classId(), 67);
  EXPECT_EQ(str(VxResourceHash().typeName()), "resource_hash");
}

// Each element is a 2-byte tag, a 2-byte type and then its value; a string carries a 4-byte length
// before its bytes. Empty and zero members are written too.
TEST(VxResourcePack, WorkedExampleInBothForms) {
  VxResource fresh;
  EXPECT_EQ(fresh.classId(), 10);
  EXPECT_EQ(str(fresh.typeName()), "resource");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 03 00 00 00 00"     // name ""
                                      "  00 02 00 01 00 00 00 00"     // total 0
                                      "  00 03 00 01 00 00 00 00"     // used 0
                                      "  00 04 00 01 00 00 00 00"));  // cls unknown

  VxResource resource(VX_RESOURCE_HOST, VxString("cpus"), 4, 1);
  // The total stays 4 in the body below, since attaching a monitor does not refresh it.
  resource.setMonitor(VxMonitor::create(VxString("value 9")));  // never serialised
  resource.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 04 63 70 75 73"  // name cpus
      "  00 02 00 01 00 00 00 04"              // total 4
      "  00 03 00 01 00 00 00 01"              // used 1
      "  00 04 00 01 00 00 00 02");            // cls host
  EXPECT_EQ(bufferOf(resource), body);
  VxResource back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(str(back.text()), "host.cpus=1/4");
  EXPECT_EQ(back.monitor(), nullptr);

  resource.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'resource'>\n\t<name>cpus</name>\n\t<total>4</total>\n"
      "\t<used>1</used>\n\t<cls>2</cls>\n</object>";
  EXPECT_EQ(textOf(resource), doc);
  // Starts with a different class, name and counts, so a member that was not read would show in
  // the text.
  VxResource fromDoc(VxString("global.x=5/6"));
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(str(fromDoc.text()), "host.cpus=1/4");

  // A hash of one resource: count, key, value.
  VxResourceHash hash;
  hash.setText(VxString("host.a=1/2"));
  hash.toBuffer();
  // The 33 bytes of the value are 9 for the one-letter name and 8 for each of the three integers.
  // The 00 00 00 0A before that length is class id 10, a resource.
  EXPECT_EQ(bufferOf(hash), hexBytes("00 00 00 01"
                                     "  00 01 00 01 00 00 00 01"                    // count 1
                                     "  00 0A 00 03 00 00 00 06 68 6F 73 74 2E 61"  // key host.a
                                     "  00 1E 00 04 00 00 00 0A 00 00 00 21"        // value: resource, 33 bytes
                                     "    00 01 00 03 00 00 00 01 61"               //   name a
                                     "    00 02 00 01 00 00 00 02"                  //   total 2
                                     "    00 03 00 01 00 00 00 01"                  //   used 1
                                     "    00 04 00 01 00 00 00 02"));               //   cls host
  VxResourceHash hashBack;
  ASSERT_EQ(readBytes(hashBack, bufferOf(hash)), VX_BUFFER_OK);
  EXPECT_EQ(str(hashBack.text()), "host.a=1/2");
}

}  // namespace

}  // namespace vx_resource_test
