#include "vx_exchange.h"

#include "vx_guard.h"
#include "vx_settings.h"

static void setUpClient(VxClient& client) {
  client.setSupervisor(vxHost());
  const int override = vxTimeoutOverride();
  client.setTimeout(override > 0 ? override : client.config().clientTimeout());
}

// The public call: no exception leaves it (vx_guard.h).
void vxSetUpClient(VxClient& client) {
  vxGuarded([&] { setUpClient(client); });
}
