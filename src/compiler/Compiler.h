// The network compiler: turns the ladder grid into the compiled network that
// the PC simulation runs, and the compile-and-verify gate in front of every
// download and simulation.
//
// The compiler accepts one shape of ladder: three contact columns and a coil
// per line, parallel branches joined by vertical links at the right-hand side
// of a contact column. The right side of column 1 forms OR nodes of column-1
// contacts (OR1), each column-2 element ANDs one of them (AND1), the right side
// of column 2 ORs AND1 terms (OR2), each column-3 element ANDs an OR2 node
// (AND2), and the right side of column 3 ORs AND2 terms (OR3), which drive the
// coils.
//
// Each pass that finds a fault shows "Error Number: " and its number with the
// fault's text, writes x.txt and returns false; the compile stops there and
// leaves the levels it did not reach as the previous compile left them.
#pragma once

#include <stdexcept>
#include <string>

#include "compiler/CompiledNetwork.h"
#include "compiler/ElementNumbering.h"
#include "compiler/CompilerState.h"

namespace taleron {

// A table index or element number beyond its table inside a compile: the
// compile ends without writing x.txt. The description is for the developer;
// the user is told by the program check's damaged-data row and the gate.
class CompileRuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- The passes, in the order CompileProgram runs them -----------------------

// Fails (99) at the first cell holding a link with a single direction, or a
// link cell holding no link code at all (damaged data).
bool CheckLinkCodes(const LadderCellArray& cells, CompiledNetwork& net);
// The rung finder: fills RungCount, RungStart and RungEnd from the grid and
// returns RungCount; shows nothing. A rung starts at a non-empty line without
// an up link and goes on while a line has a down link; a rung still open after
// the last line is not counted.
int FindRungLines(const LadderCellArray& cells, CompiledNetwork& net);
// FindRungLines; fails (50) when there is no rung.
bool FindRungs(const LadderCellArray& cells, CompiledNetwork& net);
void ClearOr1Tables(CompiledNetwork& net);
bool BuildOr1Groups(const LadderCellArray& cells, CompiledNetwork& net);
void ClearAnd1Tables(CompiledNetwork& net);
bool BuildAnd1Terms(const LadderCellArray& cells, CompiledNetwork& net);
void ClearOr2Tables(CompiledNetwork& net);
bool BuildOr2Groups(const LadderCellArray& cells, CompiledNetwork& net);
void ClearAnd2Tables(CompiledNetwork& net);
bool BuildAnd2Terms(const LadderCellArray& cells, CompiledNetwork& net);
void ClearOr3Tables(CompiledNetwork& net);
bool BuildOr3Groups(const LadderCellArray& cells, CompiledNetwork& net);

// Fills the 27 coil maps: for every line whose column-3 link reaches its coil,
// the OR3 group found upward (while the links go up) and else downward from
// it, by coil kind and element code. Throws CompileRuntimeError for an element
// index beyond its map.
void MapCoilOutputs(const LadderCellArray& cells, CompiledNetwork& net);
// Whether a coil kind on an element code fills one of the coil maps: the
// coils the element menus make. Any other pairing maps nothing.
bool IsMappedCoil(int kind, int code);

// ---- x.txt ------------------------------------------------------------------------

// The text of the network listing (CR LF line ends).
std::string NetworkDumpText(const CompiledNetwork& net);
// Writes the listing as x.txt in the data folder; a failed write is ignored.
void DumpCompiledNetwork(const CompiledNetwork& net);
void DumpCompiledNetwork();

// ---- Driver and gate ----------------------------------------------------------------

// Runs every pass, then maps the coils and writes x.txt. True when the program
// compiled; false after a pass showed its failure, or after a run-time failure
// (an element number beyond its coil map or without a 16-bit DevId, which
// only a damaged file holds), which shows nothing: the program check names
// such a number with a damaged-data row, and the gate asks to verify.
bool CompileProgram(const LadderCellArray& cells, CompiledNetwork& net);
bool CompileProgram();  // the program document into Network()

// Compiles, then looks for error rows in the list. True (the operation must
// not go on) when the compile failed or a row is an error, after one message
// asking to verify the program (4257 4258), which follows the failed pass's own.
bool CompileAndVerify(const LadderCellArray& cells, CompiledNetwork& net, const ProgramErrorList& errors);
bool CompileAndVerify();

}  // namespace taleron
