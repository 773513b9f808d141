// libFuzzer driver for the program file reader: any bytes must read or fail
// cleanly, never crash or index outside the document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/ProgramFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static taleron::ProgramModel doc;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    taleron::ParseProgramFile(doc, bytes, taleron::CodePage::Windows1252, size % 2 == 0);
    taleron::ConvertOldElementNumbers(doc);
    return 0;
}
