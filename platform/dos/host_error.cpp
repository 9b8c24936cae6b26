// The count and error number of the host's failures under the file services.
#include "platform/dos/host_error.h"

#include "platform/dos/host_files.h"
#include "platform/machine.h"

namespace pc {

HostError LatestHostError() {
  return TheProcess().latest_host_error;
}

namespace dosfs {

void NoteHostError(int err) {
  // No machine: the process is ending (a file closed by a destructor after
  // the machine went), and nobody asks any more.
  Machine* machine = detail::g_machine;
  if (machine == nullptr) return;
  HostError& latest = machine->process.latest_host_error;
  ++latest.serial;
  latest.number = err;
}

}  // namespace dosfs
}  // namespace pc
