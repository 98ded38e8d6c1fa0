#pragma once

#include <string>

#include "resources.h"

namespace veltrane::gtk {

// Serves the built-in UI over HTTP on a loopback address ("127.0.0.1:PORT", port 0 picks a
// free one) for use in an ordinary browser, until interrupted. Prints the address.
int serve_ui(const ResourceTable& resources, const std::string& address);

}  // namespace veltrane::gtk
