// The mouse: a source of relative motion and button states behind the common
// driver interface. Start-up resets it; the pointer update reads it and puts
// it back near (160, 100) once per frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cellview {

struct MouseReading {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

// The driver functions 0000h, 0003h and 0004h.
class MouseDriver {
public:
    virtual ~MouseDriver() = default;
    virtual uint16_t reset() = 0;  // FFFFh installed, 0 none
    virtual MouseReading read() = 0;
    virtual void setPosition(int16_t x, int16_t y) = 0;

    // What a later read depends on, so that a snapshot of a run can carry
    // the driver along: position and buttons.
    virtual MouseReading driverState() const = 0;
    virtual void setDriverState(const MouseReading& state) = 0;
};

// A driver of our own in the common driver's mode-13h scale: 0..639 across
// (two units per pixel), 0..199 down, reset to (320, 100). Backends feed it
// motion in driver units and the button word.
class EmulatedMouseDriver final : public MouseDriver {
public:
    static constexpr int16_t kMaxX = 639;
    static constexpr int16_t kMaxY = 199;

    uint16_t reset() override;
    MouseReading read() override { return MouseReading{x_, y_, buttons_}; }
    void setPosition(int16_t x, int16_t y) override;
    MouseReading driverState() const override { return MouseReading{x_, y_, buttons_}; }
    // The position clamps to the driver's ranges, as every repositioning does.
    void setDriverState(const MouseReading& state) override {
        setPosition(state.x, state.y);
        buttons_ = state.buttons;
    }

    void addMotion(int32_t dx, int32_t dy);
    void setButtons(uint16_t buttons) { buttons_ = buttons; }

private:
    int16_t x_ = 320;
    int16_t y_ = 100;
    uint16_t buttons_ = 0;
};

// No driver at all: reads report the fixed point with no button, so the
// pointer stands still; repositioning does nothing.
class NoMouseDriver final : public MouseDriver {
public:
    uint16_t reset() override { return 0; }
    MouseReading read() override { return MouseReading{160, 100, 0}; }
    void setPosition(int16_t, int16_t) override {}
    MouseReading driverState() const override { return MouseReading{160, 100, 0}; }
    void setDriverState(const MouseReading&) override {}
};

class MouseLayer {
public:
    explicit MouseLayer(MouseDriver& driver) : driver_(driver) {}
    uint16_t resetMouse() { return driver_.reset(); }
    MouseReading readMouse() { return driver_.read(); }
    void setMousePosition(int16_t x, int16_t y) { driver_.setPosition(x, y); }

private:
    MouseDriver& driver_;
};

}  // namespace cellview
