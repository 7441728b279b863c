// tessivar: the program.

#include "app/tvar_main.h"
#include "resources/build_variant.h"
#include "ui/ui_qt.h"

int main(int argc, char** argv) {
  // Set before run(), since the message routing there reads the flag.
  build_variant::earlier = false;
  ui_qt::use(argc, argv);
  return tvar_main::run();
}
