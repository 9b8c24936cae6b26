#include "installer/installer.h"
#include "platform/runner/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, installer::InstallerMain);
}
