/*
 * Writes the message to standard error, flushes it, and exits at once without running exit
 * handlers or destructors.
 */
#include "fatal.h"

#include <cstdio>
#include <cstdlib>

namespace veltrane {

void fatal(std::string_view message) {
  std::fprintf(stderr, "veltrane: fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace veltrane
