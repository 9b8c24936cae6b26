#include "collector/karvelo.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, karvelo::KarveloMain);
}
