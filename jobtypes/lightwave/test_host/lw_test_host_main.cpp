// lw_test_host: plays Layout for a plug-in file. Loads it, checks its descriptor, starts it,
// activates its server with a scene, runs the panel with the values and button presses given on
// the command line, and prints what the panel's Log line said after each Submit.
//
//   lw_test_host PLUGIN [--scene FILE] [--frames FIRST LAST STEP] [--product MAJOR.MINOR]
//                       [--version N] [--refuse GLOBAL]... [--set LABEL=VALUE]... [--press LABEL]...
//                       [--controls]
//
// Labels may leave out their trailing ":" ("--set 'Frames Per Segment=5'"). Output: "start-up: ",
// "activation: " and the results, every control with --controls, then "Log: " and the text once
// per Submit. Faults the host noticed go to standard error. Exit status 0 when the activation
// answered 0 and nothing was noticed, 1 otherwise, 2 for a plug-in that cannot be loaded or a
// command line that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lw_test_host.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: lw_test_host PLUGIN [--scene FILE] [--frames FIRST LAST STEP]\n"
               "                    [--product MAJOR.MINOR] [--version N] [--refuse GLOBAL]...\n"
               "                    [--set LABEL=VALUE]... [--press LABEL]... [--controls]\n");
  return 2;
}

void printControl(const LwControlRecord& control) {
  std::string name = control.label;
  if (!control.lines.empty()) name = "text \"" + control.lines[0] + "\"";
  std::printf("%2d %-18s %-24s x %3d y %3d kind %2d width %2d", control.order, control.type.c_str(), name.c_str(),
              control.x.value_or(-1), control.y.value_or(-1), control.kind, control.width);
  if (control.kind == kLwDescRange) std::printf(" range %d..%d", control.min, control.max);
  if (control.kind == kLwDescButton) std::printf(" height %d", control.height);
  if (control.heightAttribute) std::printf(" shown height %d", *control.heightAttribute);
  if (control.intValue) std::printf(" value %d", *control.intValue);
  if (control.textValue) std::printf(" value \"%s\"", control.textValue->c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  LwTestHost host;
  int version = kLwLayoutGenericVersion;
  bool listControls = false;
  std::string sceneFile;
  bool haveScene = false;
  int first = 1, last = 1, step = 1;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    bool more = i + 1 < argc;
    if (option == "--scene" && more) {
      sceneFile = argv[++i];
      haveScene = true;
    } else if (option == "--frames" && i + 3 < argc) {
      first = std::atoi(argv[++i]);
      last = std::atoi(argv[++i]);
      step = std::atoi(argv[++i]);
    } else if (option == "--product" && more) {
      int major = 0, minor = 0;
      if (std::sscanf(argv[++i], "%d.%d", &major, &minor) != 2) return usage();
      host.setProduct(major, minor);
    } else if (option == "--version" && more) {
      version = std::atoi(argv[++i]);
    } else if (option == "--refuse" && more) {
      host.refuseGlobal(argv[++i]);
    } else if (option == "--set" && more) {
      std::string setting = argv[++i];
      size_t equals = setting.find('=');
      if (equals == std::string::npos) return usage();
      host.type(setting.substr(0, equals), setting.substr(equals + 1));
    } else if (option == "--press" && more) {
      host.press(argv[++i]);
    } else if (option == "--controls") {
      listControls = true;
    } else {
      return usage();
    }
  }
  host.setScene(haveScene ? sceneFile.c_str() : nullptr, first, last, step);

  if (!host.load(argv[1])) {
    std::fprintf(stderr, "lw_test_host: %s\n", host.error().c_str());
    return 2;
  }
  std::printf("start-up: %lu\n", static_cast<unsigned long>(host.startup()));
  int result = host.activate(version);
  std::printf("activation: %d\n", result);
  if (listControls)
    for (const LwControlRecord& control : host.panel().controls) printControl(control);
  for (const std::string& line : host.logLines()) std::printf("Log: %s\n", line.c_str());
  std::fflush(stdout);
  for (const std::string& fault : host.faults()) std::fprintf(stderr, "FAULT: %s\n", fault.c_str());
  host.unload();
  return result == 0 && host.faults().empty() ? 0 : 1;
}
