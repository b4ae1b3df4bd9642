// The browser build's bench has no exporters to time.
#include "sessions.h"

namespace cellview::bench {

SessionFigures measureSessions(const std::filesystem::path&) { return {}; }
bool sessionsMeasurable() { return false; }

}  // namespace cellview::bench
