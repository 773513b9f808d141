// The device's inputs and analog counts through the real I/O panel: the
// check boxes and sliders follow the device, and the analog read that follows
// the input read has the last word on the sliders.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScrollBar>

#include "sim/SimulationState.h"
#include "sim/ui/DeviceIoPanelUi.h"
#include "sim/ui/IoPanel.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

class DeviceIoPanel : public ::testing::Test, public testing::MemoryDeviceLink {};

TEST_F(DeviceIoPanel, PassOfTheSimulationWithTheDevice) {
    SimulationState sim;
    I_O_form form(nullptr);
    IoPanelDeviceAdapter panel(&form);

    // I7 on (its slider V1 jumps to the maximum), J1 on.
    device.inputs = {0x40, 0x01, 0, 0, 0};
    device.analog = {300, 900, 0, 0, 0, 0, 0, 1023};
    ASSERT_TRUE(ReadDeviceInputs(link, sim.OperandState, panel));
    EXPECT_TRUE(form.Check1[6]->isChecked());
    EXPECT_TRUE(form.Check1[8]->isChecked());
    EXPECT_FALSE(form.Check1[0]->isChecked());
    EXPECT_EQ(form.HScroll1[0]->value(), 1023);

    ASSERT_TRUE(ReadDeviceAnalogInputs(link, panel));
    EXPECT_EQ(form.HScroll1[0]->value(), 300);
    EXPECT_EQ(form.HScroll1[1]->value(), 900);
    EXPECT_EQ(form.HScroll1[7]->value(), 1023);
    // The sliders' own handlers ran: the values reached the simulation and
    // V2 at 900 checked I8.
    EXPECT_EQ(Simulation().AnalogInputValue[1], 900);
    EXPECT_TRUE(form.Check1[7]->isChecked());
    EXPECT_TRUE(messages.shown.empty());
    Simulation().AnalogInputValue = {};
}

}  // namespace
}  // namespace taleron
