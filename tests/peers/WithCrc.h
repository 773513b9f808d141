// A frame with its Modbus CRC appended, as a test peer or a test writes it.
#pragma once

#include "comm/ModbusLink.h"

namespace taleron::testing {

inline Frame WithCrc(Frame f) {
    f.resize(f.size() + 2);
    AppendFrameCrc(f);
    return f;
}

}  // namespace taleron::testing
