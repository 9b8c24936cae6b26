// The DOS program's environment: the command line, the Ctrl-Break check, the
// heap, and the ways a program ends (Halt, and the run-time error report).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/cp866.h"

namespace pc {

// Command-line parameters (the host's UTF-8 converted to CP866; characters
// CP866 lacks become '?'). ParamStr(0) is the program's name.
int ParamCount();
ShortString ParamStr(int index);

void SetCtrlBreakCheck(bool on);
bool CtrlBreakCheck();

// Thrown by Halt and RunError; the program runner catches it. Destructors on
// the way out close the program's files.
struct ProgramHalt {
  int exit_code;
  std::string message;  // the run-time error report, empty for a plain Halt
};

// Ends the program with an exit code.
[[noreturn]] void Halt(int exit_code);
// Ends the program with the run-time library's error report: the terminal is
// given back first, then "Runtime error N: <meaning>." goes to standard error,
// and the exit code is N. Codes used: 203 heap overflow; 2, 3, 5, 101, ...
// for file errors (the DOS result code or 101 for a failed write).
[[noreturn]] void RunError(int code);
// The exit code 128 + signal, at an input poll after a stop request.
[[noreturn]] void HaltForSignal(int signal_number);
std::string RunErrorText(int code);

// A block of the program's heap. The heap is limited as in real mode; a
// request beyond the limit is the run-time error 203 (heap overflow).
class HeapBlock;
HeapBlock TryAllocate(std::size_t size);

class HeapBlock {
 public:
  HeapBlock() = default;
  explicit HeapBlock(std::size_t size);  // RunError(203) when the heap is exhausted
  ~HeapBlock();
  HeapBlock(HeapBlock&& other) noexcept;
  HeapBlock& operator=(HeapBlock&& other) noexcept;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  std::span<std::uint8_t> bytes() { return data_; }
  std::span<const std::uint8_t> bytes() const { return data_; }
  std::size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  void Release();

 private:
  friend HeapBlock TryAllocate(std::size_t size);
  std::vector<std::uint8_t> data_;
};

// Tries to take a block; an empty block (no error) when the heap cannot give it.
HeapBlock TryAllocate(std::size_t size);
std::size_t HeapAvailable();
void SetHeapLimit(std::size_t bytes);

}  // namespace pc
