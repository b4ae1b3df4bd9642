// The files a signal must take back, remembered by os_files.h's remember
// and forget calls; the same on every system, with the system's own calls
// passed in by the signal handler of each system's file.
#pragma once

#include <cstdint>
#include <filesystem>

namespace cellview::os {

using NativeChar = std::filesystem::path::value_type;

// From a signal handler: removes every remembered temporary and every file
// being added to that the run made, and cuts every other one back to its
// length. Only reads what is there, so it is safe at any moment.
void takeBackRemembered(void (*remove)(const NativeChar* name), void (*cutBack)(int handle, uint64_t length));

}  // namespace cellview::os
