// Plays a program in tests: writes the arguments it was started with, each as
// its byte count, a colon and its bytes, to $TESSIVAR_ARGDUMP_DIR/<name>.args
// (name: the base name it was started under), so that a test sees every
// argument exactly as the program received it, newlines and quotes included.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* dir = std::getenv("TESSIVAR_ARGDUMP_DIR");
  if (!dir) return 2;
  std::string name = argv[0];
  if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  const std::string path = std::string(dir) + "/" + name + ".args";
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%zu:%s\n", std::strlen(argv[i]), argv[i]);
  if (std::fclose(f) != 0) return 4;
  return std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : 5;
}
