/*
 * Gives a program its arguments, its ways to end and a heap with a limit. Halt, RunError and
 * HaltForSignal all throw ProgramHalt. TryAllocate adds a block's size to heap_in_use and
 * HeapBlock::Release takes it off again, so HeapAvailable follows the blocks alive.
 */
#include "platform/dos/system.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/machine.h"

namespace pc {

int ParamCount() {
  const auto& a = TheProcess().args;
  // The first entry is not counted: three entries give 2.
  return a.empty() ? 0 : static_cast<int>(a.size()) - 1;
}

ShortString ParamStr(int index) {
  const auto& a = TheProcess().args;
  // Index 0 gives the first entry; an index out of range gives an empty string.
  if (index < 0 || static_cast<std::size_t>(index) >= a.size()) return {};
  return ShortString::FromUtf8(a[static_cast<std::size_t>(index)]);
}

void SetCtrlBreakCheck(bool on) {
  TheHardware().ctrl_break_check = on;
}
bool CtrlBreakCheck() {
  return TheHardware().ctrl_break_check;
}

void Halt(int exit_code) {
  throw ProgramHalt{exit_code, {}};
}

std::string RunErrorText(int code) {
  const char* meaning = "error";
  switch (code) {
    case 2:
      meaning = "file not found";
      break;
    case 3:
      meaning = "path not found";
      break;
    case 4:
      meaning = "too many open files";
      break;
    case 5:
      meaning = "file access denied";
      break;
    case 100:
      meaning = "disk read error";
      break;
    case 101:
      meaning = "disk write error";
      break;
    case 150:
      meaning = "disk is write-protected";
      break;
    case 152:
      meaning = "drive not ready";
      break;
    case 203:
      meaning = "heap overflow";
      break;
    default:
      break;
  }
  return "Runtime error " + std::to_string(code) + ": " + meaning + ".";
}

void RunError(int code) {
  throw ProgramHalt{code, RunErrorText(code)};
}

void HaltForSignal(int signal_number) {
  // Signal 2 gives exit code 130.
  throw ProgramHalt{128 + signal_number, {}};
}

HeapBlock::HeapBlock(std::size_t size) {
  HeapBlock b = TryAllocate(size);
  // A size of 0 makes an empty block and no error.
  if (size > 0 && b.empty()) RunError(203);
  *this = std::move(b);
}

HeapBlock::~HeapBlock() {
  Release();
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept : data_(std::move(other.data_)) {
  // Leaves other empty, so its Release cannot take the size off a second time.
  other.data_.clear();
}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::move(other.data_);
    other.data_.clear();
  }
  return *this;
}

void HeapBlock::Release() {
  if (data_.empty()) return;
  // No machine: the process is ending and the block goes with it.
  if (Machine* m = detail::g_machine)
    m->process.heap_in_use -= std::min(m->process.heap_in_use, data_.size());
  data_ = {};
}

HeapBlock TryAllocate(std::size_t size) {
  HeapBlock b;
  Process& m = TheProcess();
  if (size == 0 || size > HeapAvailable()) return b;
  try {
    b.data_.resize(size);
  } catch (const std::bad_alloc&) {
    return HeapBlock{};
  }
  // Counted only once the memory is there, so a failed resize changes nothing.
  m.heap_in_use += size;
  return b;
}

std::size_t HeapAvailable() {
  const Process& m = TheProcess();
  // The limit may be set below what is in use: 100 against 150 gives 0, not a wrapped difference.
  return m.heap_limit > m.heap_in_use ? m.heap_limit - m.heap_in_use : 0;
}

void SetHeapLimit(std::size_t bytes) {
  TheProcess().heap_limit = bytes;
}

}  // namespace pc
