// libFuzzer driver for the device program record: any 4066 bytes read from a
// device or an image file must convert into the document without harm, and
// the document converted back must give a record of the same size.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "comm/DeviceRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static taleron::ProgramModel doc;
    taleron::ProgramRecord record{};
    std::memcpy(record.data(), data + 1, std::min(size - 1, record.size()));
    const bool swap = data[0] & 1;
    taleron::DeviceRecordToProgram(record, doc, swap);
    taleron::ProgramRecord again{};
    taleron::ProgramToDeviceRecord(doc, again, swap);
    return 0;
}
