// Timing scenes against the reference frame.
#include "measure.h"

#include <algorithm>

namespace cellview::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Sorts its own copy and interpolates between neighbours: with four values, p 0.5 lands at
// position 1.5, halfway between the second and the third. The list must not be empty, because
// size() - 1 is unsigned.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const auto low = static_cast<size_t>(at);
    // At p 1 low is already the last index; the clamp keeps high from running past it.
    const size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// Mean time per reference frame. The clock is read after each frame, so the slice ends up to one
// frame late and the real time spent is what gets divided. The budget must be positive, or no
// frame is run.
double referenceSlice(ReferenceFrame& reference, std::chrono::nanoseconds budget) {
    int64_t frames = 0;
    const auto start = Clock::now();
    std::chrono::nanoseconds spent{0};
    while (spent < budget) {
        reference.run();
        ++frames;
        spent = Clock::now() - start;
    }
    return static_cast<double>(spent.count()) / static_cast<double>(frames);
}

// Alternates scene and reference slices so that a change in machine speed falls on both halves of
// a pair and largely cancels in their ratio. The loop ends once enough pairs are kept, or after
// twice that many.
Measurement measureOnce(SceneRunner& runner, ReferenceFrame& reference, const MeasureSettings& settings) {
    struct Pair {
        double scene, ref;
    };
    std::vector<Pair> pairs;
    referenceSlice(reference, settings.slice);  // warm both up
    runner.runFor(settings.slice);
    double fastestRef = 0;
    for (int i = 0; i < 2 * settings.pairs; ++i) {
        const auto [frames, spent] = runner.runFor(settings.slice);
        const double ns = static_cast<double>(spent.count()) / static_cast<double>(frames);
        const double ref = referenceSlice(reference, settings.slice);
        if (fastestRef == 0 || ref < fastestRef) fastestRef = ref;
        pairs.push_back({ns, ref});
        // Counted afresh every round because a faster reference slice tightens the limit for
        // earlier pairs too. With slowPhase 1.5, a fastest of 100 ns keeps a pair at 140; a later
        // 90 lowers the limit to 135 and drops it.
        const auto kept = std::count_if(pairs.begin(), pairs.end(),
                                        [&](const Pair& p) { return p.ref <= fastestRef * settings.slowPhase; });
        if (kept >= settings.pairs) break;
    }
    std::vector<double> ratios, sceneNs, refNs;
    for (const Pair& p : pairs) {
        if (p.ref > fastestRef * settings.slowPhase) continue;
        ratios.push_back(p.scene / p.ref);
        sceneNs.push_back(p.scene);
        refNs.push_back(p.ref);
    }
    // The median of the ratios, not the ratio of the medians: each scene slice is compared with
    // the reference slice taken right after it.
    Measurement m{percentile(sceneNs, 0.5), percentile(ratios, 0.5), percentile(ratios, 0.1),
                  percentile(ratios, 0.9)};
    m.referenceNs = percentile(refNs, 0.5);
    m.discarded = static_cast<int>(pairs.size() - ratios.size());
    return m;
}

}  // namespace

// Measures at least once, then again while the spread is too wide, and keeps the narrowest result.
// One runner serves all attempts, so each continues the script where the last one stopped.
Measurement measureScene(const Scene& scene, const std::filesystem::path& data, ReferenceFrame& reference,
                         const MeasureSettings& settings) {
    SceneRunner runner(scene, data);
    Measurement best = measureOnce(runner, reference, settings);
    int discarded = best.discarded;
    int attempt = 1;
    for (; attempt < settings.attempts && best.spread() > settings.maxSpread; ++attempt) {
        const Measurement again = measureOnce(runner, reference, settings);
        discarded += again.discarded;
        if (again.spread() < best.spread()) best = again;
    }
    // Counts the pairs dropped in every attempt, including attempts whose figures were not kept.
    best.discarded = discarded;
    best.retries = attempt - 1;
    return best;
}

// Each run builds a new rig, since an engine starts only once in its life here. Parsing and
// settings stay outside the clock. At least one run is needed for the median.
double startupMilliseconds(const std::filesystem::path& data, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        ReplayScript script;
        parseReplayScript("0 0 0 0\n", script);
        HeadlessRig::Settings settings;
        settings.options.dataFolder = data;
        const auto start = Clock::now();
        HeadlessRig rig(script, settings);
        rig.engine->start();
        rig.engine->runFrame();
        // Read before the rig goes out of scope, so tearing it down is not timed.
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return percentile(times, 0.5);
}

}  // namespace cellview::bench
