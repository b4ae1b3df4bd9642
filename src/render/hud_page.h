// Where the pictures of the HUD page (texture page kHudPage) lie: the compass dial,
// the object's sprite and panel icon, and the three pointer images. The
// passes draw from these places and the default art paints them there.
#pragma once

#include <cstdint>

namespace cellview {

// A rectangle of texels: its left column and top row on the page, and its size.
struct PagePicture {
    int16_t left;
    int16_t top;
    int16_t width;
    int16_t height;
};

inline constexpr PagePicture kCompassDial{0, 0, 64, 64};
inline constexpr PagePicture kObjectSprite{0, 64, 64, 16};
inline constexpr PagePicture kObjectIcon{0, 80, 16, 16};
// Drawn at the pointer, its tip the hot spot.
inline constexpr PagePicture kArrowPointer{64, 0, 16, 16};
// Drawn two rows above the pointer over something that can be picked.
inline constexpr PagePicture kHandPointer{64, 16, 16, 16};
// Drawn centred on the pointer while the right button turns the view.
inline constexpr PagePicture kTurnPointer{64, 32, 16, 16};

}  // namespace cellview
