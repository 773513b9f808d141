// The live ladder display of a running simulation, as plain decisions: the
// state of a contact's operand, the rung that lights a coil, where a grid cell
// is on the screen, and the colour a cell takes; and the live values the
// Parameters window shows.
#pragma once

#include <cstdint>
#include <optional>

#include "blocks/ParameterRows.h"
#include "compiler/CompiledNetwork.h"
#include "sim/SimulationState.h"

namespace taleron {

// The operand state (0/1) of a contact of element code and element index; 0
// for empty slots, wires and unknown codes.
int GetContactState(const SimulationState& sim, int code, int index);

// The element index of an element number: number - 210, or number - 49 for old numbers.
int LiveElementIndex(int number);

// The OR3 group that drives a coil of the given code, kind and element index,
// or 255 when no map matches.
int16_t CoilRungGroup(const CompiledNetwork& net, int code, int kind, int index);

enum class CellKind { Contact = 0, Connection = 1, Coil = 2 };
struct ScreenPosition {
    CellKind kind;
    int index;
    bool visible;  // the cell's line is among the ten shown
};
ScreenPosition CellToScreenPosition(int cell, int firstVisibleLine);

// COLORREF colour of a cell: on (0x80C0FF, or 0xFFC0C0 selected) or off (the
// editor's normal colours, or its selection colour).
uint32_t LiveColour(bool on, bool selected, CellKind kind);

// The I/O panel's coupling of inputs 7 and 8 with their analog values.
// A slider value switches its input off at 408 and below, on at 819 and above.
std::optional<bool> InputAfterSlider(int value);
// Switching the input by hand moves its slider: checked and at 817 or below to
// 1023, unchecked and at 410 or above to 0; otherwise it stays.
int SliderAfterInput(bool checked, int value);
// "V3 = 0512".
const char* AnalogLabelFormat();

// The Parameters window's live values: views of the state and the coil maps.
ParamLiveInputs ParameterLiveInputs(const SimulationState& sim, const CompiledNetwork& net);

}  // namespace taleron
