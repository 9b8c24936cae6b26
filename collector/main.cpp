/*
 * Hands KarveloMain to pc::RunProgram and returns its result as exit code.
 */
#include "collector/karvelo.h"
#include "platform/runner/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, karvelo::KarveloMain);
}
