#include "platform/machine.h"

namespace pc {

namespace {
std::unique_ptr<Machine>& Slot() {
  static std::unique_ptr<Machine> machine;
  return machine;
}
}  // namespace

namespace detail {
Machine* g_machine = nullptr;
}

void ResetMachine() {
  auto& slot = Slot();
  slot = std::make_unique<Machine>();
  detail::g_machine = slot.get();
  Machine& m = *slot;
  for (std::size_t i = 0; i < kTextMemorySize; i += 2) {
    m.video[i] = ' ';
    m.video[i + 1] = 0x07;
  }
  // Empty type-ahead buffer: head = tail = 1Eh.
  m.bios_data[0x1A] = 0x1E;
  m.bios_data[0x1C] = 0x1E;
}

}  // namespace pc
