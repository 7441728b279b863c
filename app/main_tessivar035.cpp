// tessivar035: the earlier build (version 0.35b), without the space-group
// library and the reflection generator.

#include "app/tvar_main.h"
#include "resources/build_variant.h"
#include "ui/ui_qt.h"

int main(int argc, char** argv) {
  build_variant::earlier = true;
  ui_qt::use(argc, argv);
  return tvar_main::run();
}
