// The mouse on the ladder grid: placing the toolbox's element with a click on a
// contact or coil cell, wiring with clicks on connection and contact cells,
// the cursors that show what a click would do, and program files dropped on
// the editor.
#pragma once

#include <QPoint>
#include <functional>

namespace taleron {

class Form1;

// Connects the editor's cell surfaces to the handlers below.
void ConnectEditorMouse(Form1& editor);

// The click entry points: visible contact cell 0..29 or coil cell 0..9;
// button 1 left, 2 right.
void ContactClick(Form1& editor, int index, int button, QPoint globalPos = {});
void CoilClick(Form1& editor, int index, int button, QPoint globalPos = {});
// The click of a contact or coil cell surface: in run mode a left click of the
// cell; in edit mode the element menu of the selected slot.
void Pict_contact_Click(Form1& editor, int index);
void Pict_coil_Click(Form1& editor, int index);
// Places the toolbox's armed element into the selected cell and disarms it.
void PlaceSelectedElement(Form1& editor);
// Wiring clicks at a point (x, y) of the cell's drawing.
void ConnectionMouseUp(Form1& editor, int index, float x, float y);
void ContactMouseDown(Form1& editor, int index, int button, float x, float y, QPoint globalPos = {});
// A program file dropped on the editor.
void DropProgramFile(const QString& path);

}  // namespace taleron
