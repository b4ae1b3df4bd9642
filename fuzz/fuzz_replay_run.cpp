// Fuzz target: the input is a replay script; when it parses, the engine runs up to eight of its frames.
#include <string_view>

#include "engine_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // libFuzzer hands over no context, so the folder lives for the process.
    static const cellview::fuzz::DataFolder folder;
    cellview::ReplayScript script;
    if (cellview::parseReplayScript(std::string_view(reinterpret_cast<const char*>(data), size), script)) return 0;
    cellview::fuzz::runBothWays(folder.path(), script, 8);
    return 0;
}
