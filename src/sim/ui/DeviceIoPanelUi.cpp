/*
 * Writes the device's inputs and analog values into the I/O panel's widgets, skipping a missing
 * panel or widget and any index out of range.
 */
#include "sim/ui/DeviceIoPanelUi.h"

#include <QCheckBox>
#include <QScrollBar>

#include "sim/ui/IoPanel.h"
#include "softtext/ui/SoftTextWindow.h"

namespace taleron {

void IoPanelDeviceAdapter::SetInputCheck(int index, bool on) {
    if (!form_ || index < 0 || index >= 32 || !form_->Check1[index]) return;
    form_->Check1[index]->setChecked(on);
}

int IoPanelDeviceAdapter::AnalogMaximum(int index) const {
    // Without a slider, 1023 is returned, the top of the range the panel gives its sliders.
    if (!form_ || index < 0 || index >= 8 || !form_->HScroll1[index]) return 1023;
    return form_->HScroll1[index]->maximum();
}

void IoPanelDeviceAdapter::SetAnalogValue(int index, int value) {
    if (!form_ || index < 0 || index >= 8 || !form_->HScroll1[index]) return;
    form_->HScroll1[index]->setValue(value);
}

// The qualified name reaches the free function, not this override.
void IoPanelDeviceAdapter::PassDeviceKeys(uint8_t keyByte) { taleron::PassDeviceKeys(keyByte); }

}  // namespace taleron
