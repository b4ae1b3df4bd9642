// The sessions table: how fast a long recording is indexed, how long a seek
// anywhere in it takes once indexed, and how fast the replay tool's GIF
// export runs, engine included.
#pragma once

#include <filesystem>

namespace cellview::bench {

struct SessionFigures {
    double recordingMinutes = 0;   // of the seek recording
    double indexSeconds = 0;       // its whole index
    double seekMedianMs = 0;       // a seek to a random frame, index complete
    double seekWorstMs = 0;
    double stepBackMedianMs = 0;   // one frame back
    double gifMinutes = 0;         // of the GIF export's recording
    double gifFramesPerSecond = 0;
    double gifTimesRealTime = 0;
};

// An hour of recorded play for the seeks, ten minutes for the GIF.
SessionFigures measureSessions(const std::filesystem::path& data);

}  // namespace cellview::bench
