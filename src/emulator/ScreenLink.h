// The value-screen state that the parameter, input/output, Z-key and
// extension-module screen set-ups fill: one edit pointer per field and the
// shown block. The value screens read and write the fields through it.
#pragma once

#include <cstdint>

namespace simvane {

struct ScreenLink {
    void* EditPointers[21];
    uint8_t BlockFamily;          // element code of the shown block's family
    uint8_t BlockNumber;          // 1-based
    uint8_t EditStep;             // 3 while a timer's unit is being changed
    uint8_t EditedUnit;           // unit of the timer preset being edited
    uint8_t ShownUnit;            // unit of the timer preset being timed
    uint8_t PresetChoice;         // timer screen: 1 shows the second preset
    uint8_t PresetChoiceChanged;
    uint32_t NoCounter;           // read by a compare field naming no counter
};

} // namespace simvane
