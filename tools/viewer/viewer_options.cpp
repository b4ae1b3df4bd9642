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

// Merges the viewer's command line and settings file into one ViewerOptions. parseViewerOptions
// first lets CLI11 read the options and checks --window, so a bad command line ends the run before
// the settings file is touched. loadSettings then fills a ViewerSettings from the file, the
// options given are laid over it, and the result is copied into `o`. A bad settings file costs one
// line on standard error and leaves the defaults in force.
constexpr int kLargestWindowSide = 16384;

// The number must fill the whole text: "960px" stops at 'p' and is refused, as is an empty text.
// `side` may already hold the number when the range check fails (20000 is stored, then refused),
// so callers must not use it after false.
bool parseSide(std::string_view text, int least, int& side) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, side);
    return ec == std::errc{} && ptr == end && side >= least && side <= kLargestWindowSide;
}

// "WxH" in window units, from the window's smallest size to the largest side
// a display is asked for.
std::string parseWindowSize(const std::string& text, DisplaySettings& display) {
    // Splits at the first 'x': "1280x960" gives "1280" and "960", while "1280x960x2" leaves
    // "960x2" for the height and fails. When only the height is bad, the width has already been
    // stored in `display`.
    const size_t x = text.find('x');
    if (x == std::string::npos || !parseSide(std::string_view(text).substr(0, x), SdlDisplay::kMinimumWidth,
                                             display.windowWidth) ||
        !parseSide(std::string_view(text).substr(x + 1), SdlDisplay::kMinimumHeight, display.windowHeight))
        return "--window: expected WxH, from " + std::to_string(SdlDisplay::kMinimumWidth) + "x" +
               std::to_string(SdlDisplay::kMinimumHeight) + " to " + std::to_string(kLargestWindowSide) + "x" +
               std::to_string(kLargestWindowSide) + ", got '" + text + "'";
    return {};
}

// The settings file's values, or the defaults when there is none or it is
// bad; `o.settingsPath` is left empty when the file must not be written.
void loadSettings(const std::string& path, ViewerSettings& settings, ViewerOptions& o) {
    std::string error;
    const std::optional<std::string> text = readSettingsFile(path, error);
    if (!error.empty()) {
        std::fprintf(stderr, "cellview: %s; its settings are not used\n", error.c_str());
        return;
    }
    // With no file yet the default text stands in and takes the same path as a real one, so
    // settingsPath is set below and a later save can create the file.
    o.settingsText = SettingsText(text ? *text : defaultSettingsText());
    std::vector<SettingsEntry> entries;
    std::optional<std::string> problem = o.settingsText.parse(entries);
    // Runs only on text that parsed. Both steps report as "line N: what", which the message below
    // puts after the path, and applySettings leaves `settings` untouched on a fault, so the
    // defaults survive whole.
    if (!problem) problem = applySettings(entries, settings);
    if (problem) {
        std::fprintf(stderr, "cellview: %s %s; its settings are not used\n", path.c_str(), problem->c_str());
        return;
    }
    // Set only after every check has passed: SettingsKeeper saves nothing for an empty path, so a
    // file with a mistake in it is not rewritten.
    o.settingsPath = path;
}

}  // namespace

int parseViewerOptions(int argc, char** argv, ViewerOptions& o) {
    // Set before parsing, because CLI11 leaves a bound variable alone when its option is absent;
    // the 0 in ViewerOptions would mean no driver.
    o.xmsKiB = HostXmsDriver::kDefaultFreeKiB;
    std::string scaling = "sharp";
    std::string window;
    double sensitivity = 1.0;
    bool noAspect = false;
    bool noVsync = false;
    std::string config;
    bool noConfig = false;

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
    app.add_option("--play", o.play,
                   "show the recording FILE: Space pauses, . and , step, Page Up and Page Down seek 10 s, Home "
                   "and End go to the start and the end, [ and ] halve and double the speed, a click on the bar "
                   "seeks, Enter takes over from the frame shown (with --record, the new recording holds the "
                   "frames watched and then the play)")
        ->type_name("FILE");
    app.add_option("--load-state", o.loadState,
                   "start from the saved state FILE (F5 saves cellview-state-NNNN.cvstate in the current folder, "
                   "F9 loads the newest); a recording made so names the state, and replays with it")
        ->type_name("FILE");
    app.add_option("--scaling", scaling,
                   "sharp: whole multiples, then smooth to the window (default); integer: whole multiples only; "
                   "smooth: straight to the window")
        ->check(CLI::IsMember({"sharp", "integer", "smooth"}))
        ->type_name("MODE");
    app.add_flag("--no-aspect", noAspect, "square pixels (16:10) instead of the monitor's 4:3 picture");
    // Goes straight into o.display, unlike the other display options. It has to be merged into
    // `settings` further down before o.display is overwritten as a whole.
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
    app.add_option("--config", config,
                   "read the settings from FILE (default: $XDG_CONFIG_HOME/cellview/cellview.conf, or "
                   "~/.config/cellview/cellview.conf)")
        ->type_name("FILE");
    app.add_flag("--no-config", noConfig, "use no settings file: neither read nor write one");
    // A status here means the run ends at once, as after --help or a bad option; no value means go
    // on.
    if (const auto status = parseCommandLine(app, argc, argv, "cellview")) return *status;
    // Held apart from `settings` because the file, read later, would overwrite it; the size is
    // laid over the file's values further down.
    DisplaySettings given;
    if (!window.empty()) {
        const std::string error = parseWindowSize(window, given);
        if (!error.empty()) {
            std::fprintf(stderr, "cellview: %s\n", error.c_str());
            return kUsageError;
        }
    }

    ViewerSettings settings;
    // An empty --config counts as none given. The default path can be empty too, and then, as with
    // --no-config, the built-in defaults apply and settingsPath stays empty, so nothing is saved.
    const std::string path = config.empty() ? defaultSettingsPath().string() : config;
    if (!noConfig && !path.empty()) loadSettings(path, settings, o);
    // The command line wins over the file.
    const std::map<std::string, ScalingMode> modes{
        {"sharp", ScalingMode::Sharp}, {"integer", ScalingMode::Integer}, {"smooth", ScalingMode::Smooth}};
    // Asks whether the option was given, not what it holds: "--scaling sharp" must win over
    // "scaling = integer" in the file, though "sharp" is also the variable's starting value. at()
    // finds its key because IsMember has limited the names to these three.
    if (app.count("--scaling")) settings.display.scaling = modes.at(scaling);
    // The flags work one way only: --no-aspect, --no-vsync and --fullscreen change the file's
    // value when given, and their absence leaves it as it is.
    if (noAspect) settings.display.shape = PixelShape::Square;
    if (noVsync) settings.display.vsync = false;
    if (o.display.fullscreen) settings.display.fullscreen = true;
    // Only the size is replaced; a place read from the file's x and y still holds.
    if (!window.empty()) {
        settings.display.windowWidth = given.windowWidth;
        settings.display.windowHeight = given.windowHeight;
    }
    // Rounded before the cast, which would otherwise cut a product that falls just under a whole
    // number down to the one below.
    if (app.count("--mouse-sensitivity"))
        settings.mouseSensitivityPerMille = static_cast<int>(std::nearbyint(sensitivity * PointerScaler::kSensitivityOne));
    // Replaces o.display completely, so every display option must be merged into `settings` above
    // this line.
    o.display = settings.display;
    o.mouseSensitivityPerMille = settings.mouseSensitivityPerMille;
    o.pad = settings.pad;
    o.keys = settings.keys;
    return -1;
}

}  // namespace cellview
