#pragma once

#include <string>

// A fresh random UUID (version 4) in upper-case canonical form, naming the files
// of one request.
std::string freshRequestId();
