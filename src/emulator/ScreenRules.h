// What each value screen does when it opens, on OK, on ALT and on ESC: the
// bytes its fields edit, saving into the image file, the password rules, the
// clock, the browsing of the block parameters and of the running messages.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

void OpenScreen(Device& d);
void ScreenSetUp(Device& d);
void OpenParameters(Device& d, uint8_t family, uint8_t screen, uint8_t block);
void OpenModbusScreen(Device& d);
// flag 0 when opening, 1 after an edit of the family or the block number.
bool NextUsedBlock(Device& d, int flag);
void ClockEditSetUp(Device& d);
uint8_t ClockChanged(const Device& d);
// 1 Monday .. 7 Sunday; the year is the two-digit year of 2000-2099.
uint8_t DayOfWeek(int day, int month, int year);
void SoftTextFieldMove(Device& d, int step);
int SoftTextFieldSelect(Device& d);
void ScreenLeave(Device& d);

// Value screen keys while browsing.
void ScreenOk(Device& d);
void ScreenAlt(Device& d);
void ScreenRight(Device& d, int step);
void ScreenUpDown(Device& d, int step);

} // namespace simvane
