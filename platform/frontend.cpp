// The front-end that stands in while nothing shows the machine.
#include "platform/frontend.h"

namespace pc {

namespace {

class Nothing final : public Frontend {
 public:
  bool Start(const DisplayFrame&, InputSink&, std::string&) override { return true; }
  void Stop() override {}
  void Present(const DisplayFrame&, InputSink&) override {}
  void WaitInput(const DisplayFrame&, InputSink&, std::chrono::milliseconds) override {}
  void Tone(unsigned, unsigned) override {}
};

}  // namespace

Frontend& NullFrontend() {
  static Nothing nothing;
  return nothing;
}

}  // namespace pc
