#include "vx_host.h"

#include "vx_flags.h"
#include "vx_record_forms.h"
#include "vx_reservation.h"
#include "vx_resource.h"

VxString VxHost::flagsText() const { return workerFlagsToString(flags_); }

int VxHost::setFlagsFromText(const VxString& text) {
  flags_ = workerFlagsFromString(text);
  return flags_;
}

// Reserving and releasing follow the farm's own accounting, which supervisors and workers apply to
// the same resources texts and which must stay exactly so: reserving takes every reservation of the
// job that matches a resource of the host, releasing gives back only the host-bound ones, count
// units each, whatever reserving took.
void VxHost::reserveJobResources(const VxJob& job) {
  VxResourceHash hash;
  hash.setText(resources_);
  hash.reserve(job.reservations());
  resources_ = hash.text();
}

void VxHost::releaseJobResources(const VxJob& job) {
  VxResourceHash hash;
  hash.setText(resources_);
  VxReservationList reservations;
  reservations.setText(job.reservations());
  for (int i = reservations.count() - 1; i >= 0; --i) {
    if (!reservations.get(i)->isHostBound()) delete reservations.takeAt(i);
  }
  hash.release(reservations.text());
  resources_ = hash.text();
}

// The pack operations of the records of vx_host.h (see vx_record_forms.h).
template class VxRecord<VxHost>;
template class VxList<VxHost>;
