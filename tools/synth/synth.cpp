// synth OUTPUT_DIR: writes the game's sound effects, music loops and showcase clips
// as 16-bit PCM WAV files, and OUTPUT_DIR/sounds.txt listing them.
#include <cstdio>
#include <string>

#include "tools/synth/synth_lib.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  std::string err;
  if (!synth::WriteAll(argv[1], &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}
