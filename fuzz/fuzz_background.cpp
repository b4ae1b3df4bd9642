// Fuzz target: the input, any bytes of any length, is data.gfx; the engine starts and tours six frames.
#include "assets/asset_files.h"
#include "engine_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // libFuzzer hands over no context, so the folder lives for the process.
    static const cellview::fuzz::DataFolder folder;
    folder.write(cellview::kBackgroundFile, data, size);
    cellview::fuzz::runBothWays(folder.path(), cellview::fuzz::tourScript(), 6);
    return 0;
}
