// A notification datagram as the event wait's mediator takes it: the message body unpacked as the
// server does (version 350 until read), then handled, twice, so that a second hash, post or text
// replaces or extends what the first left. The mediator's post, properties and text must stay
// readable and within their bounds.
#include <cstddef>
#include <cstdint>

#include "vx_connection.h"
#include "vx_fuzz_check.h"
#include "vx_mediator.h"
#include "vx_message.h"

namespace {

class Probe : public VxMediator {
 public:
  using VxMediator::handle;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Probe mediator;
  VxConnection connection;
  for (int round = 0; round < 2; ++round) {
    VxMessage message;
    message.setVersion(VxMessage::kUnversioned);
    static_cast<void>(message.fromBuffer(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (message.tag() == 0) return 0;  // what the server drops, a body that does not read too
    mediator.handle(message.tag(), message, connection);
  }
  FUZZ_CHECK(mediator.text().length() <= VxMediator::kMaxText);
  const VxPropertyHash& properties = mediator.properties();
  int entries = 0;
  for (int s = 0; s < properties.allocatedSlots(); ++s) {
    if (const VxString* key = properties.keyAt(s)) {
      FUZZ_CHECK(properties.find(*key) != nullptr);
      ++entries;
    }
  }
  FUZZ_CHECK(entries == properties.count());
  return 0;
}
