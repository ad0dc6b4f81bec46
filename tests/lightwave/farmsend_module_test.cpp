/*
 * Runs the same checks on each built plug-in file through a test host: what its descriptor says,
 * which names it exports, and whether it starts again after being unloaded. A separate test covers
 * a library that has no descriptor.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "lw_plugin_fixture.h"

namespace farmsend_module_test {

namespace {

using LwModuleTest = LwPluginTest;

TEST_P(LwModuleTest, DescriptorNamesOneGenericServer) {
  const LwModuleDescriptor* module = host_.descriptor();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->sync, 0x04121994u);
  EXPECT_EQ(module->version, 3u);
  EXPECT_EQ(module->machine, 0x300u);
  const LwServerRecord* servers = module->servers;
  EXPECT_STREQ(servers[0].serverClass, "LayoutGeneric");
  EXPECT_STREQ(servers[0].name, "vexaLWSubmit");
  EXPECT_NE(servers[0].activate, nullptr);
  EXPECT_EQ(servers[0].tagInfo, nullptr);
  // A record of nulls follows the only server and marks the end of the array.
  EXPECT_EQ(servers[1].serverClass, nullptr);
  EXPECT_EQ(servers[1].name, nullptr);
  EXPECT_EQ(servers[1].activate, nullptr);
  EXPECT_EQ(servers[1].tagInfo, nullptr);
}

// The descriptor is the file's only export: neither the plug-in's routines nor the library inside
// it can be found by name.
TEST_P(LwModuleTest, ExportsTheDescriptorAlone) {
  // With RTLD_NOLOAD this succeeds only if the file is already loaded, so the lookups below
  // question the copy the host holds. It also takes a reference, which dlclose must give back or a
  // later unload would leave the file in memory.
  void* library = dlopen(GetParam().path, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(dlsym(library, "_mod_descrip"), host_.descriptor());
  for (const char* name : {"_Z19activateSubmitPaneliPFPvPKciES_S_", "activateSubmitPanel", "_Z8vxSubmitP9VxJobListS0_",
                           "_Z11vxLastErrorv", "vxFormatData", "_Z16vxCreateDataNodev", "_ZN5VxJobC1Ev", "_ZTV5VxJob"})
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

TEST_P(LwModuleTest, ShutdownAfterStartUpAndReload) {
  host_.unload();
  ASSERT_TRUE(host_.load(GetParam().path)) << host_.error();
  EXPECT_EQ(host_.startup(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LwModuleTest, testing::ValuesIn(kLwDeliverables), lwDeliverableName);

// zlib is a loadable library without the descriptor; finding the symbol's name in the error shows
// that the lookup failed, not the opening of the file.
TEST(LwModuleLoad, HostRefusesAFileWithoutDescriptor) {
  LwTestHost host;
  EXPECT_FALSE(host.load("libz.so.1"));
  EXPECT_NE(host.error().find("_mod_descrip"), std::string::npos) << host.error();
}

}  // namespace

}  // namespace farmsend_module_test
