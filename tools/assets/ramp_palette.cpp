// The palette maker: the sky ramp, clustering by hue and chroma, refinement.
#include "ramp_palette.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ramp_fit.h"

namespace cellview {

namespace {

constexpr int kSkyRamp = 7;
constexpr int kFarSkyLevels = 16;
constexpr int kRefinements = 12;
constexpr int kClusterRounds = 10;
// Hue and chroma of dark colours say little: near black every hue looks
// alike, so they count less when the hues are clustered.
constexpr double kDarkestForHue = 0.25;

struct Feature {
    double x;
    double y;
    double weight;
};

// Chroma relative to lightness: a colour and its shade share a ramp.
Feature featureOf(const ColourSample& s) {
    const double scale = std::max(s.colour.L, kDarkestForHue);
    return {s.colour.a / scale, s.colour.b / scale, s.weight * s.colour.L};
}

struct Cluster {
    std::vector<size_t> members;
    double meanX = 0.0;
    double meanY = 0.0;
    double spread = 0.0;  // weighted sum of squared distances from the mean
};

void measure(Cluster& c, const std::vector<Feature>& f) {
    double w = 0.0, x = 0.0, y = 0.0;
    for (size_t i : c.members) {
        w += f[i].weight;
        x += f[i].weight * f[i].x;
        y += f[i].weight * f[i].y;
    }
    c.meanX = w > 0.0 ? x / w : 0.0;
    c.meanY = w > 0.0 ? y / w : 0.0;
    c.spread = 0.0;
    for (size_t i : c.members)
        c.spread += f[i].weight * ((f[i].x - c.meanX) * (f[i].x - c.meanX) + (f[i].y - c.meanY) * (f[i].y - c.meanY));
}

// Splits the cluster across its widest direction through its mean; false
// when it cannot be split.
bool split(Cluster& c, const std::vector<Feature>& f, Cluster& other) {
    double xx = 0.0, xy = 0.0, yy = 0.0;
    for (size_t i : c.members) {
        const double dx = f[i].x - c.meanX, dy = f[i].y - c.meanY;
        xx += f[i].weight * dx * dx;
        xy += f[i].weight * dx * dy;
        yy += f[i].weight * dy * dy;
    }
    const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
    const double ux = std::cos(angle), uy = std::sin(angle);
    std::vector<size_t> keep;
    for (size_t i : c.members)
        ((f[i].x - c.meanX) * ux + (f[i].y - c.meanY) * uy > 0.0 ? other.members : keep).push_back(i);
    if (keep.empty() || other.members.empty()) return false;
    c.members = std::move(keep);
    measure(c, f);
    measure(other, f);
    return true;
}

// Up to `count` groups of colours of like hue and chroma: the group that
// spreads most is split until there are enough, then every colour joins the
// group whose mean lies nearest, a few rounds over.
std::vector<Cluster> clusterByHue(const std::vector<ColourSample>& samples, int count) {
    std::vector<Feature> f;
    for (const ColourSample& s : samples) f.push_back(featureOf(s));
    std::vector<Cluster> clusters(1);
    clusters[0].members.resize(f.size());
    std::iota(clusters[0].members.begin(), clusters[0].members.end(), size_t{0});
    measure(clusters[0], f);
    std::vector<bool> whole(1, false);
    while (static_cast<int>(clusters.size()) < count) {
        size_t widest = clusters.size();
        for (size_t k = 0; k < clusters.size(); ++k) {
            if (whole[k] || clusters[k].spread <= 0.0) continue;
            if (widest == clusters.size() || clusters[k].spread > clusters[widest].spread) widest = k;
        }
        if (widest == clusters.size()) break;
        Cluster other;
        if (!split(clusters[widest], f, other)) {
            whole[widest] = true;
            continue;
        }
        clusters.push_back(std::move(other));
        whole.push_back(false);
    }
    for (int round = 0; round < kClusterRounds; ++round) {
        std::vector<Cluster> next(clusters.size());
        for (size_t i = 0; i < f.size(); ++i) {
            size_t best = 0;
            double bestDistance = 0.0;
            for (size_t k = 0; k < clusters.size(); ++k) {
                const double dx = f[i].x - clusters[k].meanX, dy = f[i].y - clusters[k].meanY;
                if (k == 0 || dx * dx + dy * dy < bestDistance) {
                    best = k;
                    bestDistance = dx * dx + dy * dy;
                }
            }
            next[best].members.push_back(i);
        }
        std::erase_if(next, [](const Cluster& c) { return c.members.empty(); });
        for (Cluster& c : next) measure(c, f);
        clusters = std::move(next);
    }
    return clusters;
}

// A first ramp for a group: intensities by lightness up to its brightest colour.
RampColours firstRamp(const std::vector<ColourSample>& samples, const std::vector<size_t>& members) {
    double top = 0.0;
    for (size_t i : members) top = std::max(top, samples[i].colour.L);
    RampFit fit;
    for (size_t i : members) {
        const int level = top > 0.0 ? static_cast<int>(std::lround(samples[i].colour.L / top * 32.0)) - 1 : 0;
        fit.add(samples[i].colour, samples[i].weight, std::clamp(level, 0, 31));
    }
    return fit.colours();
}

struct Ramps {
    std::array<RampColours, 8> colours{};
    std::array<bool, 8> refit{};  // made here, refined from its colours
    std::array<double, 8> weight{};
};

// Every colour goes to its nearest ramp colour; each ramp being made is then
// fitted to the colours it drew.
void refine(Ramps& ramps, const std::vector<ColourSample>& samples) {
    for (int round = 0; round < kRefinements; ++round) {
        std::array<RampFit, 8> fits{};
        for (const ColourSample& s : samples) {
            int bestRamp = 0, bestLevel = 0;
            double bestDistance = 0.0;
            for (int r = 0; r < 8; ++r) {
                double d = 0.0;
                const int level = nearestIntensity(ramps.colours[static_cast<size_t>(r)], s.colour, 32, d);
                if (r == 0 || d < bestDistance) {
                    bestRamp = r;
                    bestLevel = level;
                    bestDistance = d;
                }
            }
            fits[static_cast<size_t>(bestRamp)].add(s.colour, s.weight, bestLevel);
        }
        for (size_t r = 0; r < 8; ++r) {
            ramps.weight[r] = fits[r].weight();
            if (ramps.refit[r] && fits[r].weight() > 0.0) ramps.colours[r] = fits[r].colours();
        }
    }
}

RampColours makeSkyRamp(const PaletteRequest& request) {
    std::vector<ColourSample> all = request.nearSky;
    all.insert(all.end(), request.farSky.begin(), request.farSky.end());
    std::vector<size_t> members(all.size());
    std::iota(members.begin(), members.end(), size_t{0});
    RampColours ramp = firstRamp(all, members);
    for (int round = 0; round < kRefinements; ++round) {
        RampFit fit;
        for (const ColourSample& s : request.nearSky) {
            double d = 0.0;
            fit.add(s.colour, s.weight, nearestIntensity(ramp, s.colour, 32, d));
        }
        for (const ColourSample& s : request.farSky) {
            double d = 0.0;
            fit.add(s.colour, s.weight, nearestIntensity(ramp, s.colour, kFarSkyLevels, d));
        }
        ramp = fit.colours();
    }
    return ramp;
}

}  // namespace

PaletteComponents makeRampPalette(const PaletteRequest& request) {
    Ramps ramps;
    for (int r = 0; r < 8; ++r) ramps.colours[static_cast<size_t>(r)] = rampOfTable(request.current, r);
    const bool makeSky = !request.fixed[kSkyRamp] && !(request.nearSky.empty() && request.farSky.empty());
    if (makeSky) ramps.colours[kSkyRamp] = makeSkyRamp(request);
    std::vector<int> free;
    for (int r = 0; r < kSkyRamp; ++r)
        if (!request.fixed[static_cast<size_t>(r)]) free.push_back(r);
    const std::vector<Cluster> clusters = clusterByHue(request.colours, static_cast<int>(free.size()));
    for (size_t k = 0; k < clusters.size() && k < free.size(); ++k) {
        const auto r = static_cast<size_t>(free[k]);
        ramps.colours[r] = firstRamp(request.colours, clusters[k].members);
        ramps.refit[r] = true;
    }
    refine(ramps, request.colours);
    // Made ramps in the free places: the brightest first, then by how much they cover.
    std::vector<size_t> made;
    for (int r : free)
        if (ramps.refit[static_cast<size_t>(r)]) made.push_back(static_cast<size_t>(r));
    std::vector<size_t> order = made;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return ramps.weight[x] > ramps.weight[y]; });
    const auto brightest = std::max_element(order.begin(), order.end(), [&](size_t x, size_t y) {
        return ramps.colours[x][31].L < ramps.colours[y][31].L;
    });
    if (brightest != order.end()) std::rotate(order.begin(), brightest, brightest + 1);
    PaletteComponents table = request.current;
    for (size_t k = 0; k < order.size(); ++k) storeRamp(ramps.colours[order[k]], static_cast<int>(made[k]), table);
    if (makeSky) storeRamp(ramps.colours[kSkyRamp], kSkyRamp, table);
    return table;
}

}  // namespace cellview
