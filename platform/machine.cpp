#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace detail {
Machine* g_machine = nullptr;

void MachineNotReset() {
  std::fputs("The machine was used before ResetMachine().\n", stderr);
  std::abort();
}
}  // namespace detail

namespace {
// When the program's static objects are destroyed after main, the machine
// goes first; blocks still held then find no machine to account to.
struct MachineSlot {
  std::unique_ptr<Machine> machine;
  ~MachineSlot() { detail::g_machine = nullptr; }
};

std::unique_ptr<Machine>& Slot() {
  static MachineSlot slot;
  return slot.machine;
}
}  // namespace

void ResetMachine() {
  auto& slot = Slot();
  slot = std::make_unique<Machine>();
  detail::g_machine = slot.get();
  Hardware& m = slot->hardware;
  for (std::size_t i = 0; i < kTextMemorySize; i += 2) {
    m.video[i] = ' ';
    m.video[i + 1] = 0x07;
  }
  // Empty type-ahead buffer: head = tail = 1Eh.
  m.bios_data[0x1A] = 0x1E;
  m.bios_data[0x1C] = 0x1E;
}

}  // namespace pc
