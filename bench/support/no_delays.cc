// Loaded into a program under a benchmark (LD_PRELOAD) so that its sleeps
// return at once: the growing and shrinking effects still draw every step,
// but their pauses, which are there for the eye, are left out of the time.
// The program itself is the one a sysop runs, unchanged.
#include <time.h>

extern "C" {

int nanosleep(const struct timespec*, struct timespec* remaining) {
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

int clock_nanosleep(clockid_t, int, const struct timespec*, struct timespec* remaining) {
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

}  // extern "C"
