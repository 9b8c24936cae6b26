/*
 * Runs InstallerMain through RunGraphicsProgram, whose result becomes the exit code.
 */
#include "installer/installer.h"
#include "platform/runner/graphics_program.h"

int main(int argc, char** argv) {
  return pc::RunGraphicsProgram(argc, argv, installer::InstallerMain);
}
