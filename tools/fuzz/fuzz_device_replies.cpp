// libFuzzer driver for what a device may answer: every request of a program
// read and write, a settings read, the model check and the firmware query is
// answered with the next piece of the input (see FuzzReplies.h). Nothing may
// read past a reply or hang.
#include <cstddef>
#include <cstdint>

#include "FuzzReplies.h"
#include "comm/DeviceRequests.h"
#include "comm/DeviceSettings.h"
#include "comm/ModbusLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    taleron::fuzz::ScriptedLink<taleron::ModbusLink> device(data, size);
    taleron::ModbusLink& link = device.link;
    if (!link.OpenCommPort()) return 0;

    taleron::ProgramRecord record{};
    taleron::ReadDeviceProgram(link, record);
    taleron::DeviceSettingsBlock block;
    taleron::ReadDeviceSettingsBlock(link, block);
    taleron::ProgramModel doc;
    taleron::DeviceIdentityState identity;
    taleron::CheckDeviceModel(link, doc, identity);
    taleron::ProbeFirmwareSupport(link);
    if (!device.scripted.script.Exhausted()) taleron::WriteDeviceProgram(link, record);
    return 0;
}
