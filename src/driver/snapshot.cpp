// Saving and restoring engine snapshots: the layout, the header checks and
// the commit, which happens only once the whole snapshot has been read and
// found to be one a run can reach.
#include "driver/snapshot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/fnv_hash.h"
#include "driver/engine.h"
#include "driver/snapshot_bytes.h"

namespace cellview {

namespace {

constexpr std::array<uint8_t, 8> kMagic{'c', 'v', 's', 'n', 'a', 'p', 0x1A, '\n'};
// Two bytes a plain open cell holds where a door keeps its opening and state.
constexpr uint8_t kPlainOpenByte = 2;
constexpr size_t kReadoutLimit = 40;
// Beyond any angle turning reaches in a run's lifetime, and far inside the
// range where sine and cosine stay exact enough to draw with.
constexpr double kAngleLimit = 1e9;

// A door cell's changing bytes (3 and 4); every open cell not listed holds
// those of a plain open cell.
struct DoorBytes {
    uint16_t cell = 0;
    uint8_t opening = 0;
    uint8_t state = 0;
};

// Everything a snapshot holds, read apart from the engine so that a bad one
// changes nothing.
struct Contents {
    uint64_t dataPrint = 0;
    uint64_t worldPrint = 0;
    uint32_t randSeed = 0;
    PlayerState player;
    PointerState pointer;
    FrameLoopState loop;
    ObjectTable objects{};
    std::vector<DoorBytes> doors;
    TimerState timer;
    bool keyboardInstalled = false;
    std::array<uint8_t, 128> keyDown{};
    MouseReading mouse;
};

// The fixed parts of the grid: every byte but the door bytes of open cells,
// which are the only ones a run changes.
uint64_t worldFingerprint(const WorldMap& map) {
    uint64_t hash = kFnvOffset;
    for (const MapCell& cell : map.cells) hash = fnv1a(cell.bytes.data(), cell.solid() ? 5 : 3, hash);
    return hash;
}

// The data files as the engine holds them: palette, panel and every stored
// page (the relief map in place of page 3, as loading leaves it).
uint64_t dataFingerprint(const PaletteBuffer& palette, const ScreenBuffer& background, XmsBlockStore& store) {
    uint64_t hash = fnv1a(palette.data(), palette.size());
    hash = fnv1a(background.pixels.data(), background.pixels.size(), hash);
    TexturePage page;
    for (int32_t n = 0; n < store.blockCount(); ++n) {
        page = TexturePage{};
        store.loadBlock(n, page.data());
        hash = fnv1a(page.data(), kPageBytes, hash);
    }
    return hash;
}

std::vector<DoorBytes> doorPlane(const WorldMap& map) {
    std::vector<DoorBytes> doors;
    for (size_t i = 0; i < map.cells.size(); ++i) {
        const MapCell& cell = map.cells[i];
        if (cell.solid() || (cell.doorOpening() == kPlainOpenByte && cell.doorState() == kPlainOpenByte)) continue;
        doors.push_back(DoorBytes{static_cast<uint16_t>(i), cell.doorOpening(), cell.doorState()});
    }
    return doors;
}

// The members of the plain structs, in their order on disk; the same calls
// write and read them.
template <typename IO, typename Player>
void visitPlayer(IO& io, Player& p) {
    io.field(p.cellX), io.field(p.cellY), io.field(p.posX), io.field(p.posY);
    io.field(p.prevPosX), io.field(p.prevPosY);
    io.field(p.viewAngle), io.field(p.compassTarget), io.field(p.compassAngle), io.field(p.compassSpin);
}

template <typename IO, typename Pointer>
void visitPointer(IO& io, Pointer& p) {
    io.field(p.pointerX), io.field(p.pointerY), io.field(p.savedPointerX), io.field(p.savedPointerY);
    io.field(p.leftButton), io.field(p.rightButton), io.field(p.leftWasDown);
    io.field(p.heldObject), io.field(p.pickedSpriteId), io.field(p.pickedIconId), io.field(p.hoveredIconId);
    io.field(p.floorPick.floorPickX), io.field(p.floorPick.floorPickY);
}

template <typename IO, typename Loop>
void visitLoop(IO& io, Loop& l) {
    io.field(l.viewSin), io.field(l.viewCos), io.field(l.compassSin), io.field(l.compassCos);
    io.field(l.frameMs), io.field(l.pendingMs), io.field(l.skyClock), io.field(l.reliefEnabled);
    io.field(l.framesSinceReadout);
}

template <typename IO, typename Timer>
void visitTimer(IO& io, Timer& t) {
    io.field(t.msTicks), io.field(t.biosTickFraction), io.field(t.timerRunning), io.field(t.exitHookInstalled);
}

template <typename IO, typename Mouse>
void visitMouse(IO& io, Mouse& m) {
    io.field(m.x), io.field(m.y), io.field(m.buttons);
}

std::vector<uint8_t> encode(const Contents& c) {
    ByteWriter w;
    w.field(c.dataPrint), w.field(c.worldPrint), w.field(c.randSeed);
    visitPlayer(w, c.player);
    visitPointer(w, c.pointer);
    visitLoop(w, c.loop);
    w.field(static_cast<uint8_t>(std::min(c.loop.readout.size(), kReadoutLimit)));
    w.raw({reinterpret_cast<const uint8_t*>(c.loop.readout.data()), std::min(c.loop.readout.size(), kReadoutLimit)});
    for (const WorldObject& o : c.objects) {
        w.field(o.x), w.field(o.y), w.field(o.unused), w.field(static_cast<int16_t>(o.state));
    }
    w.field(static_cast<uint16_t>(c.doors.size()));
    for (const DoorBytes& d : c.doors) w.field(d.cell), w.field(d.opening), w.field(d.state);
    visitTimer(w, c.timer);
    w.field(c.keyboardInstalled);
    // The key table as 128 bits: an entry is only ever 0 or 1.
    for (size_t i = 0; i < c.keyDown.size(); i += 8) {
        uint8_t bits = 0;
        for (size_t b = 0; b < 8; ++b) bits = static_cast<uint8_t>(bits | ((c.keyDown[i + b] ? 1u : 0u) << b));
        w.field(bits);
    }
    visitMouse(w, c.mouse);
    return std::move(w.bytes());
}

// False when the payload is short, long or holds a field that is not one.
bool decode(std::span<const uint8_t> payload, Contents& c) {
    ByteReader r(payload);
    r.field(c.dataPrint), r.field(c.worldPrint), r.field(c.randSeed);
    visitPlayer(r, c.player);
    visitPointer(r, c.pointer);
    visitLoop(r, c.loop);
    uint8_t readoutSize = 0;
    r.field(readoutSize);
    if (readoutSize > kReadoutLimit) r.fail();
    const auto readout = r.raw(readoutSize);
    c.loop.readout.assign(readout.begin(), readout.end());
    for (WorldObject& o : c.objects) {
        int16_t state = 0;
        r.field(o.x), r.field(o.y), r.field(o.unused), r.field(state);
        if (state < -1 || state > 1) r.fail();
        o.state = static_cast<ObjectState>(state);
    }
    uint16_t doorCount = 0;
    r.field(doorCount);
    if (doorCount > kMapSize * kMapSize) r.fail();
    c.doors.resize(r.failed() ? 0 : doorCount);
    for (DoorBytes& d : c.doors) r.field(d.cell), r.field(d.opening), r.field(d.state);
    visitTimer(r, c.timer);
    r.field(c.keyboardInstalled);
    for (size_t i = 0; i < c.keyDown.size(); i += 8) {
        uint8_t bits = 0;
        r.field(bits);
        for (size_t b = 0; b < 8; ++b) c.keyDown[i + b] = static_cast<uint8_t>((bits >> b) & 1u);
    }
    visitMouse(r, c.mouse);
    return !r.failed() && r.remaining() == 0;
}

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool usableAngle(double a) { return std::isfinite(a) && std::fabs(a) <= kAngleLimit; }

// Whether the values are ones a run reaches between two frames, in the
// world the engine holds; a snapshot that passes its checksum may still have
// been made by hand, and none of these may index past a table.
bool reachable(const Contents& c, const WorldMap& map, const TimerState& timerNow) {
    const PlayerState& p = c.player;
    // The player never stands in a border cell, so every probe around it is
    // inside the grid.
    if (!within(p.cellX, 1, kMapSize - 2) || !within(p.cellY, 1, kMapSize - 2)) return false;
    if (map.at(p.cellX, p.cellY).solid()) return false;
    if (!within(p.posX, 0, 4095) || !within(p.posY, 0, 4095)) return false;
    for (double a : {p.viewAngle, p.compassTarget, p.compassAngle, p.compassSpin})
        if (!usableAngle(a)) return false;
    const PointerState& q = c.pointer;
    if (!within(q.pointerX, 0, 319) || !within(q.pointerY, 0, 199)) return false;
    if (!within(q.savedPointerX, 0, 319) || !within(q.savedPointerY, 0, 199)) return false;
    if (!within(q.heldObject, 0, kObjectCount - 1) || !within(q.pickedSpriteId, -kObjectCount, 0)) return false;
    if (!within(q.pickedIconId, 0, kObjectCount) || !within(q.hoveredIconId, 0, kObjectCount)) return false;
    // Between frames at most one step's worth is left over.
    if (!within(c.loop.pendingMs, 0, 8) || !within(c.loop.frameMs, 0, 65535)) return false;
    for (char ch : c.loop.readout)
        if (ch < ' ' || ch > '~') return false;
    int32_t previous = -1;
    for (const DoorBytes& d : c.doors) {
        if (d.cell <= previous || d.cell >= map.cells.size() || map.cells[d.cell].solid()) return false;
        if (d.opening > 63 || d.state > Closing) return false;
        previous = d.cell;
    }
    const bool sameTimer = c.timer.msTicks == timerNow.msTicks && c.timer.timerRunning == timerNow.timerRunning &&
                           c.timer.biosTickFraction == timerNow.biosTickFraction &&
                           c.timer.exitHookInstalled == timerNow.exitHookInstalled;
    return sameTimer && c.keyboardInstalled &&
           within(c.mouse.x, 0, EmulatedMouseDriver::kMaxX) && within(c.mouse.y, 0, EmulatedMouseDriver::kMaxY);
}

// The header's checks, in the order a reader meets them.
SnapshotStatus checkHeader(std::span<const uint8_t> bytes, std::span<const uint8_t>& payload) {
    const size_t magicSeen = std::min(bytes.size(), kMagic.size());
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(magicSeen), kMagic.begin()) ||
        bytes.empty())
        return SnapshotStatus::NotASnapshot;
    if (bytes.size() < kSnapshotHeaderBytes) return SnapshotStatus::Truncated;
    ByteReader header(bytes.subspan(kMagic.size(), kSnapshotHeaderBytes - kMagic.size()));
    uint16_t version = 0;
    uint32_t length = 0;
    uint64_t checksum = 0;
    header.field(version), header.field(length), header.field(checksum);
    if (version != kSnapshotVersion) return SnapshotStatus::UnknownVersion;
    const auto rest = bytes.subspan(kSnapshotHeaderBytes);
    if (rest.size() < length) return SnapshotStatus::Truncated;
    if (rest.size() > length || fnv1a(rest.data(), rest.size()) != checksum) return SnapshotStatus::Corrupted;
    payload = rest;
    return SnapshotStatus::Restored;
}

}  // namespace

const char* snapshotStatusText(SnapshotStatus status) {
    switch (status) {
    case SnapshotStatus::Restored: return "was restored";
    case SnapshotStatus::NotASnapshot: return "is not a cellview snapshot";
    case SnapshotStatus::Truncated: return "is truncated";
    case SnapshotStatus::UnknownVersion: return "was made by another version of cellview";
    case SnapshotStatus::Corrupted: return "is damaged";
    case SnapshotStatus::OtherData: return "was made with other data files";
    case SnapshotStatus::OtherWorld: return "was made in another world";
    case SnapshotStatus::NotRunning: return "cannot be restored into an engine that is not running";
    }
    return "is not a cellview snapshot";
}

std::vector<uint8_t> Engine::saveSnapshot() {
    if (phase_ != RunPhase::Running) return {};
    const EngineState& s = *state_;
    Contents c;
    c.dataPrint = dataFingerprint(s.paletteBuffer, render_->background, textureStore_);
    c.worldPrint = worldFingerprint(s.map);
    c.randSeed = s.rng.randSeed;
    c.player = s.player;
    c.pointer = s.pointer;
    c.loop = s.loop;
    c.objects = s.objects;
    c.doors = doorPlane(s.map);
    c.timer = timer_.state();
    c.keyboardInstalled = keyboard_.installed();
    c.keyDown = keyboard_.keyDown;
    c.mouse = backends_.mouse.driverState();

    const std::vector<uint8_t> payload = encode(c);
    ByteWriter out;
    out.raw(kMagic);
    out.field(kSnapshotVersion);
    out.field(static_cast<uint32_t>(payload.size()));
    out.field(fnv1a(payload.data(), payload.size()));
    out.raw(payload);
    return std::move(out.bytes());
}

SnapshotStatus Engine::restoreSnapshot(std::span<const uint8_t> snapshot) {
    if (phase_ != RunPhase::Running) return SnapshotStatus::NotRunning;
    std::span<const uint8_t> payload;
    if (const SnapshotStatus header = checkHeader(snapshot, payload); header != SnapshotStatus::Restored) return header;
    Contents c;
    if (!decode(payload, c)) return SnapshotStatus::Corrupted;
    EngineState& s = *state_;
    if (c.dataPrint != dataFingerprint(s.paletteBuffer, render_->background, textureStore_))
        return SnapshotStatus::OtherData;
    if (c.worldPrint != worldFingerprint(s.map)) return SnapshotStatus::OtherWorld;
    if (!reachable(c, s.map, timer_.state())) return SnapshotStatus::Corrupted;

    s.rng.randSeed = c.randSeed;
    s.player = c.player;
    s.pointer = c.pointer;
    s.loop = std::move(c.loop);
    s.objects = c.objects;
    for (MapCell& cell : s.map.cells) {
        if (cell.solid()) continue;
        cell.setDoorOpening(kPlainOpenByte);
        cell.setDoorState(kPlainOpenByte);
    }
    for (const DoorBytes& d : c.doors) {
        s.map.cells[d.cell].setDoorOpening(d.opening);
        s.map.cells[d.cell].setDoorState(d.state);
    }
    keyboard_.keyDown = c.keyDown;
    backends_.mouse.setDriverState(c.mouse);
    return SnapshotStatus::Restored;
}

}  // namespace cellview
