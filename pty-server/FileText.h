#pragma once

// Reading a small file whole, as the kernel's /proc and /sys files are read.

#include <string>

namespace vpty {

// The file's bytes; empty when it cannot be opened.
std::string readWhole(const std::string &path);

} // namespace vpty
