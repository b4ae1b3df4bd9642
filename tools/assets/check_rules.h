// What makes data files look wrong in the engine although it loads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cellview {

// Each ramp of 32 colours should brighten from intensity 0 to 31, since the
// shading darkens a colour by moving it towards the first of its ramp; a
// palette all black or all grey was probably not meant; and components above
// 63 show as 63. `palette` holds at least 768 bytes.
void checkPalette(const std::vector<uint8_t>& palette, std::vector<std::string>& warnings);

// The pointers, the object icon and sprite and the compass dial must not be
// all colour 0 where the engine looks for them on the hud page.
void checkHudPage(const uint8_t* page, std::vector<std::string>& warnings);

// Texels whose ramp none of their neighbours shares, on a page drawn as a
// wall, floor or door: they shade differently from the surface around them.
void checkLoneTexels(const uint8_t* page, int pageNumber, std::vector<std::string>& warnings);

// The sky shows only the intensity of its texels (texel mod 32, halved on the
// far layer); a layer with one intensity everywhere is flat.
void checkSkyPages(const uint8_t* nearPage, const uint8_t* farPage, std::vector<std::string>& warnings);

}  // namespace cellview
