// Linked into every test program: the program's folder of the user's own
// (the kept copies of saves in place, the records of the saves' hidden
// names; XDG_STATE_HOME/tessivar) is one of the build tree for the tests,
// never the home folder of whoever runs them, whose copies a test's start of
// the program would otherwise judge and put back. A test that wants one of
// its own sets XDG_STATE_HOME itself.
#include <cstdlib>

namespace {

const bool kStateInTheBuildTree = [] {
  return ::setenv("XDG_STATE_HOME", TESSIVAR_TEST_STATE, 1) == 0;
}();

}  // namespace
