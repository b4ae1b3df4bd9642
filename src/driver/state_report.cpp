// The state line of one frame.
#include "driver/state_report.h"

#include <cstdio>

#include "driver/engine.h"

namespace cellview {

namespace {

// Builds one frame's engine state as a single line of JSON text. stateLine appends members to a
// JsonLine in a fixed sequence, each through a typed method that writes the key first and then the
// value. The doors and objects arrive as finished array text from their own helpers and go in
// through raw, which adds no quoting. Names are not escaped either, so they must be plain text.
// finish closes the object on a copy.
class JsonLine {
public:
    void number(const char* name, int64_t value) {
        key(name);
        text_ += std::to_string(value);
    }
    void real(const char* name, double value) {
        key(name);
        char digits[40];
        // Seventeen digits need at most 24 characters with sign, point and a three-digit exponent,
        // so 40 leaves room.
        std::snprintf(digits, sizeof digits, "%.17g", value);
        text_ += digits;
    }
    void boolean(const char* name, bool value) {
        key(name);
        text_ += value ? "true" : "false";
    }
    void raw(const char* name, const std::string& json) {
        key(name);
        text_ += json;
    }
    std::string finish() { return text_ + "}"; }

private:
    void key(const char* name) {
        // A length of 1 means only the opening brace is there, so the first member takes no comma.
        text_ += text_.size() == 1 ? "\"" : ",\"";
        text_ += name;
        text_ += "\":";
    }
    std::string text_ = "{";
};

std::string doorList(const WorldMap& map) {
    std::string list = "[";
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            const MapCell& cell = map.at(x, y);
            // Solid cells are left out whatever their door kind; the rest appear row by row as
            // [x,y,kind,opening,state].
            if (cell.solid() || cell.doorKind() == 0) continue;
            if (list.size() > 1) list += ",";
            list += "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cell.doorKind()) + "," +
                    std::to_string(cell.doorOpening()) + "," + std::to_string(cell.doorState()) + "]";
        }
    }
    return list + "]";
}

// Every table entry is written, in table order, as [x,y,state], so an object's position in the
// list is its index.
std::string objectList(const ObjectTable& objects) {
    std::string list = "[";
    for (const WorldObject& object : objects) {
        if (list.size() > 1) list += ",";
        list += "[" + std::to_string(object.x) + "," + std::to_string(object.y) + "," +
                std::to_string(static_cast<int>(object.state)) + "]";
    }
    return list + "]";
}

}  // namespace

// Reordering or renaming members changes the text, and with it any hash taken over the line.
std::string stateLine(const EngineState& s, int64_t frame) {
    JsonLine line;
    line.number("frame", frame);
    line.number("cellX", s.player.cellX);
    line.number("cellY", s.player.cellY);
    line.number("posX", s.player.posX);
    line.number("posY", s.player.posY);
    line.real("viewAngle", s.player.viewAngle);
    line.real("compassAngle", s.player.compassAngle);
    line.real("compassTarget", s.player.compassTarget);
    line.real("compassSpin", s.player.compassSpin);
    line.number("frameMs", s.loop.frameMs);
    line.number("pendingMs", s.loop.pendingMs);
    line.number("skyClock", s.loop.skyClock);
    line.number("pointerX", s.pointer.pointerX);
    line.number("pointerY", s.pointer.pointerY);
    line.boolean("leftButton", s.pointer.leftButton);
    line.boolean("rightButton", s.pointer.rightButton);
    line.boolean("leftWasDown", s.pointer.leftWasDown);
    line.number("heldObject", s.pointer.heldObject);
    line.number("pickedSpriteId", s.pointer.pickedSpriteId);
    line.number("hoveredIconId", s.pointer.hoveredIconId);
    line.number("floorPickX", s.pointer.floorPick.floorPickX);
    line.number("floorPickY", s.pointer.floorPick.floorPickY);
    line.boolean("reliefEnabled", s.loop.reliefEnabled);
    line.raw("doors", doorList(s.map));
    line.raw("objects", objectList(s.objects));
    return line.finish();
}

}  // namespace cellview
