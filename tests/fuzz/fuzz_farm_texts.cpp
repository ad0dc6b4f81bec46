// The texts a host keeps of its resources and properties, and the monitor definitions inside them.
// The input is read as a resources text, as a reservation text against it, as a property list
// text and as a monitor definition. Every host or global property read from it must read back
// whole from its own property text; everything else must only not fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_fuzz_check.h"
#include "vx_host.h"
#include "vx_monitor.h"
#include "vx_property.h"
#include "vx_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const VxString input(reinterpret_cast<const char*>(data), static_cast<int>(size));
  VxStringHash values;
  values.insert(new VxString("0"), VxString("ScreenSaver"));
  values.insert(new VxString("1"), VxString("loadmonitor"));
  values.insert(new VxString("5000"), VxString("last_activity"));

  VxResourceHash resources;
  resources.setText(input);
  resources.canReserve(input);
  resources.fitsTotals(input);
  resources.reserve(input);
  resources.release(input);
  VxResourceHash again;
  again.setText(resources.text());
  again.setText(resources.countText());
  VxResourceList list;
  list.setText(input);
  for (int i = 0; i < list.count(); ++i) list.get(i)->refreshTotal(values);
  list.text();

  VxHost host;
  host.setResources(input);
  VxJob job;
  job.setReservations(input);
  host.reserveJobResources(job);
  host.releaseJobResources(job);

  VxPropertyList properties;
  properties.setText(input);
  for (int i = 0; i < properties.count(); ++i) {
    VxProperty* property = properties.get(i);
    property->refreshValue(values);
    const VxProperty back(property->text());
    // A class other than host or global reads no value: it is written, never read back.
    const bool readsValue = property->cls() == VX_RESOURCE_HOST || property->cls() == VX_RESOURCE_GLOBAL;
    FUZZ_CHECK(!readsValue || bytesOf(back.value()) == bytesOf(property->value()));
    properties.get(i)->definitionText();
  }
  VxPropertyList propertiesAgain;
  propertiesAgain.setText(properties.definitionText());

  std::unique_ptr<VxMonitor> monitor = VxMonitor::create(input);
  if (monitor != nullptr) {
    monitor->update(values);
    std::unique_ptr<VxMonitor> rebuilt = VxMonitor::create(monitor->definitionText());
    FUZZ_CHECK(rebuilt != nullptr);
    FUZZ_CHECK(bytesOf(rebuilt->kindName()) == bytesOf(monitor->kindName()));
  }
  VxWeekCalendar calendar;
  calendar.configure(input);
  calendar.update(values);
  calendar.hoursText();
  return 0;
}
