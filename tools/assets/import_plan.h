// What an import does with each picture, and the palette it makes from them.
#pragma once

#include <vector>

#include "import.h"
#include "ramp_palette.h"
#include "source_pictures.h"

namespace cellview {

enum class Treatment {
    Keep,     // its colour numbers go in as they are
    Heights,  // a grey page 3: its levels are the heights
    Match,    // its colours are matched to the palette
};

Treatment treatmentOf(const SourcePicture& picture, const ImportOptions& options);

// The notes and warnings that tell how a picture was taken.
void explainTreatment(const SourcePicture& picture, Treatment treatment, const ImportOptions& options,
                      ImportReport& report);

// The colours of the pictures to be matched, each picture weighing the same
// however many pixels it shows, and the ramps pictures kept as they are use.
PaletteRequest paletteRequest(const std::vector<SourcePicture>& pictures, const std::vector<Treatment>& treatments,
                              const PaletteComponents& current);

}  // namespace cellview
