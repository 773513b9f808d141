// libFuzzer driver for what the Device Simulator reads back when it closes:
// the device image file, which the emulator library rewrites whenever the
// device's menus change the program. Byte 0 gives the modules of the program
// the window wrote into the image; the rest of the input is the file as the
// window finds it. A file the reader takes is taken into the program and the
// program checks run on it, as when the window refreshes the editor. Nothing
// may crash; the modules read are flags, and the program counts as modified
// exactly when what came back differs from what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "compiler/Compiler.h"
#include "compiler/ProgramChecks.h"
#include "document/ProgramModel.h"
#include "sim/DeviceSimulator.h"

namespace {

using namespace taleron;
using fuzz::Check;

const std::string& ImagePath() {
    static const std::string path = fuzz::PrivateFolder("fuzz_image_readback") + "/prog.LAD";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The checks may write into the data folder: keep it out of the user's.
    ::setenv("TALERON_DATA_DIR", fuzz::PrivateFolder("fuzz_image_readback.data").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::AnsweringMessages messages;

    // The program the window started the library with, and the image it wrote.
    static ProgramModel doc;
    doc = ProgramModel();
    NewProgram(doc);
    for (int m = 0; m < 3; ++m) doc.ExtModulePresent[m] = (data[0] >> m) & 1;
    DeviceImage written;
    written.header = ImageHeaderFor(doc);
    ProgramToDeviceRecord(doc, written.record, false);
    doc.ProgramModified = false;

    fuzz::WriteFile(ImagePath(), data + 1, size - 1);
    DeviceImage image;
    std::string error;
    if (!ReadDeviceImageFile(ImagePath(), image, error)) {
        Check(!error.empty());
        return 0;
    }
    TakeDeviceImage(image, written, doc);
    for (int m = 0; m < 3; ++m) Check(doc.ExtModulePresent[m] == 0 || doc.ExtModulePresent[m] == 1);
    const bool same = image.record == written.record && (image.header[4] & 7) == (written.header[4] & 7);
    Check(doc.ProgramModified == !same);
    ProgramErrorList list;
    RunProgramChecks(doc, list);
    return 0;
}
