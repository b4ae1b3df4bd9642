// Fuzz target: the input is replay-script text, read by the script parser and the recording-header reader.
// Every line the parser accepts must read back the same once written, and the script must count at least as
// many frames as any of its lines stands for.
#include <cstdlib>
#include <string_view>

#include "host/common/replay_script.h"
#include "host/common/session_header.h"

namespace {

bool sameFrame(const cellview::ScriptFrame& a, const cellview::ScriptFrame& b) {
    return a.ms == b.ms && a.dx == b.dx && a.dy == b.dy && a.buttons == b.buttons && a.keys == b.keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cellview::recordedDataDigests(text);
    cellview::ReplayScript script;
    if (cellview::parseReplayScript(text, script)) return 0;
    const uint64_t frames = script.frameCount();
    for (const cellview::ScriptLine& line : script.lines) {
        if (frames < line.count) std::abort();
        cellview::ReplayScript again;
        if (cellview::parseReplayScript(cellview::formatScriptFrame(line.frame), again) || again.lines.size() != 1 ||
            !sameFrame(again.lines[0].frame, line.frame))
            std::abort();
    }
    return 0;
}
