// The count and error number of the host's failures under the file services.
#include "platform/dos/host_error.h"

#include "platform/dos/host_files.h"

namespace pc {

namespace {
HostError g_latest;
}  // namespace

HostError LatestHostError() {
  return g_latest;
}

namespace dosfs {

void NoteHostError(int err) {
  ++g_latest.serial;
  g_latest.number = err;
}

}  // namespace dosfs
}  // namespace pc
