// The I/O panel and the Device Screen keys as the simulation with the device
// feeds them: setting a check box or a slider runs its own handler, as a
// user's change would.
#pragma once

#include "comm/DeviceRequests.h"

namespace taleron {

class I_O_form;

class IoPanelDeviceAdapter : public DeviceIoPanel {
public:
    explicit IoPanelDeviceAdapter(I_O_form* form) : form_(form) {}

    void SetInputCheck(int index, bool on) override;
    int AnalogMaximum(int index) const override;
    void SetAnalogValue(int index, int value) override;
    void PassDeviceKeys(uint8_t keyByte) override;

private:
    I_O_form* form_;
};

}  // namespace taleron
