#pragma once

namespace veltrane {

// Builds and runs the application; returns its exit code when the window has closed.
// Any failure while building or running ends the process with a fatal error message.
int run();

}  // namespace veltrane
