/* Preloaded into another SDL program by bench_startup_bench: the first frame it shows
 * (SDL_GL_SwapWindow or SDL_RenderPresent) writes the monotonic time in ns to the file
 * named by FIRST_PRESENT_FILE and ends the process. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void Stamp(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char* file = getenv("FIRST_PRESENT_FILE");
  FILE* out = file ? fopen(file, "w") : NULL;
  if (out) {
    fprintf(out, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    fclose(out);
  }
  _exit(0);
}

void SDL_GL_SwapWindow(void* window) {
  (void)window;
  Stamp();
}

void SDL_RenderPresent(void* renderer) {
  (void)renderer;
  Stamp();
}
