// libFuzzer driver for the firmware package reader: any bytes must pass
// through the chunk extraction and both whole-package checks without harm;
// a package the strict check accepts must give the same image as the
// lenient extraction.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maintenance/FirmwarePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const taleron::Bytes package(data, data + size);
    const taleron::Bytes lenient = taleron::ExtractChunkImage(package);
    taleron::Bytes strict;
    std::string error;
    if (taleron::CheckChunkLayout(package, strict, error) && strict != lenient) std::abort();
    taleron::CheckRecordLayout(package, error);
    if (size >= 9) (void)taleron::PackageDateTimeText(package);
    (void)taleron::CompatDigitsOf(package);
    return 0;
}
