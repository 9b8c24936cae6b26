// The machine's input sink (platform/frontend.h): front-ends' keys and mouse
// changes into the BIOS keyboard and the mouse driver.
#include "platform/frontend.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"

namespace pc {

namespace {

class MachineInputSink final : public InputSink {
 public:
  bool TypeKey(BiosKey key) override { return pc::TypeKey(key); }
  void MouseChange(int x, int y, unsigned buttons) override { MouseQueueChange(x, y, buttons); }
  void MouseChangeAtCell(int column, int row, unsigned buttons) override {
    MouseQueueChangeAtCell(column, row, buttons);
  }
  bool MouseInstalled() const override { return MouseDriverInstalled(); }
  bool MouseChangesWaiting() const override { return !TheHardware().mouse.queue.empty(); }
  bool KeysWaiting() const override {
    return BiosKeysWaiting() > 0 || PendingKeyCount() > 0 || TheHardware().pending_scan >= 0;
  }
};

}  // namespace

InputSink& MachineInput() {
  static MachineInputSink sink;
  return sink;
}

}  // namespace pc
