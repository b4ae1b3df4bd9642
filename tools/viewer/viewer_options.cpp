// Parsing the viewer's options.
#include "viewer_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include <CLI/CLI.hpp>

#include "common/command_line.h"

#include "host/common/pointer_scaling.h"
#include "platform/host_xms_driver.h"

namespace cellview {

namespace {

constexpr int kLargestWindowSide = 16384;

bool parseSide(std::string_view text, int least, int& side) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, side);
    return ec == std::errc{} && ptr == end && side >= least && side <= kLargestWindowSide;
}

// "WxH" in window units, at least the window's smallest size.
std::string parseWindowSize(const std::string& text, DisplaySettings& display) {
    const size_t x = text.find('x');
    if (x == std::string::npos || !parseSide(std::string_view(text).substr(0, x), SdlDisplay::kMinimumWidth,
                                             display.windowWidth) ||
        !parseSide(std::string_view(text).substr(x + 1), SdlDisplay::kMinimumHeight, display.windowHeight))
        return "--window: expected WxH, at least " + std::to_string(SdlDisplay::kMinimumWidth) + "x" +
               std::to_string(SdlDisplay::kMinimumHeight) + ", got '" + text + "'";
    return {};
}

}  // namespace

int parseViewerOptions(int argc, char** argv, ViewerOptions& o) {
    o.xmsKiB = HostXmsDriver::kDefaultFreeKiB;
    std::string scaling = "sharp";
    std::string window;
    double sensitivity = 1.0;
    bool noAspect = false;
    bool noVsync = false;

    CLI::App app{"Shows the view engine in a desktop window. Keys: W S A D Q E move, B N relief on and off, "
                 "Escape ends; F11 or Alt+Enter fullscreen, F12 screenshot (cellview-NNNN.png in the current "
                 "folder). A click in the window takes the mouse; switching away lets it go."};
    app.add_option("--data", o.data, "folder holding block.gfx, NORM.PAL and data.gfx (default: the current folder)")
        ->type_name("DIR");
    app.add_option("--world", o.world, "run on the world file FILE instead of the generated world")->type_name("FILE");
    app.add_option("--xms-kib", o.xmsKiB,
                   "extended memory the emulated driver offers, in KiB (default 16384); 0: no driver")
        ->check(CLI::Range(0u, 4194304u))
        ->type_name("N");
    app.add_option("--record", o.record, "write the session to FILE as a replay script for cellview-replay")
        ->check(kNonEmptyName)
        ->type_name("FILE");
    app.add_option("--scaling", scaling,
                   "sharp: whole multiples, then smooth to the window (default); integer: whole multiples only; "
                   "smooth: straight to the window")
        ->check(CLI::IsMember({"sharp", "integer", "smooth"}))
        ->type_name("MODE");
    app.add_flag("--no-aspect", noAspect, "square pixels (16:10) instead of the monitor's 4:3 picture");
    app.add_flag("--fullscreen", o.display.fullscreen, "start in fullscreen");
    app.add_option("--window", window, "the window's first size in window units, e.g. 1280x960")->type_name("WxH");
    app.add_option("--mouse-sensitivity", sensitivity, "pointer speed factor, 0.1 ... 10 (default 1)")
        ->check(kFiniteNumber)
        ->check(CLI::Range(0.1, 10.0))
        ->type_name("X");
    app.add_flag("--no-vsync", noVsync, "do not wait for the display's refresh: frames run uncapped");
    app.add_option("--frames", o.frames, "append every presented frame to FILE as 64000 raw bytes")
        ->check(kNonEmptyName)
        ->type_name("FILE");
    app.add_option("--state", o.state, "write one JSON state line per frame to FILE, as cellview-replay does")
        ->check(kNonEmptyName)
        ->type_name("FILE");
    if (const auto status = parseCommandLine(app, argc, argv, "cellview")) return *status;
    if (!window.empty()) {
        const std::string error = parseWindowSize(window, o.display);
        if (!error.empty()) {
            std::fprintf(stderr, "cellview: %s\n", error.c_str());
            return kUsageError;
        }
    }
    const std::map<std::string, ScalingMode> modes{
        {"sharp", ScalingMode::Sharp}, {"integer", ScalingMode::Integer}, {"smooth", ScalingMode::Smooth}};
    o.display.scaling = modes.at(scaling);
    o.display.shape = noAspect ? PixelShape::Square : PixelShape::Tall;
    o.display.vsync = !noVsync;
    o.mouseSensitivityPerMille = static_cast<int>(std::nearbyint(sensitivity * PointerScaler::kSensitivityOne));
    return -1;
}

}  // namespace cellview
