# The door for reading and the save helper under failures the system gives
# only rarely (a failing fstat or fsync, a pipe put in a file's place between
# the look at it and its open, a file system without unnamed files): a test
# program of its own, in which the linker sends those calls through the
# switches of faults_syscalls.cpp (--wrap), so that the product's code holds
# no hook for them.
tessivar_test_folder(utilities TARGET test_whole_files_faults SOURCES faults_*.cpp
  DEPS tv_utilities)
target_link_options(test_whole_files_faults PRIVATE
  -Wl,--wrap=fstat -Wl,--wrap=fsync -Wl,--wrap=open -Wl,--wrap=openat)
