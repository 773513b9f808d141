// libFuzzer driver for the replies of the firmware update: the running
// firmware's answers to the information, compatibility and identification
// queries and the boot loader's answers to connect, probe, check, erase,
// write, read-back and reboot are the pieces of the input (see
// FuzzReplies.h). Byte 0 chooses the package (a chunk package for the boot
// loader of kind A, a record package for kind B) and whether the update reads
// back what it wrote, byte 1 answers the questions. Both packages are whole,
// so whatever the device answers only the replies decide: no step may crash
// or hang, and the progress bar stays within its range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzReplies.h"
#include "maintenance/BootLink.h"
#include "maintenance/FirmwarePackage.h"
#include "maintenance/FirmwareUpdater.h"

namespace {

using namespace taleron;
using fuzz::Check;

Bytes Header(uint8_t deviceType) {
    Bytes b{'K', 'V', 'T', 5, 3, 14, 9, 7, 0};
    const std::string version = "05.03.000";
    b.insert(b.end(), version.begin(), version.end());
    b.insert(b.end(), {0, deviceType, 2, 3});
    return b;
}

// A chunk package whose image fills the program memory, and a record package
// with every record's check bytes right.
struct Packages {
    std::string chunks, records;
    FirmwareState chunkState, recordState;
};

const Packages& TestPackages() {
    static const Packages packages = [] {
        Packages p;
        const std::string folder = fuzz::PrivateFolder("fuzz_boot_replies");
        // The payload file of the chunk package goes into the data folder.
        ::setenv("TALERON_DATA_DIR", folder.c_str(), 1);

        Bytes chunks = Header(1);
        for (std::size_t at = 0; at < 65536; at += 240) {
            const std::size_t n = std::min<std::size_t>(240, 65536 - at);
            chunks.push_back(static_cast<uint8_t>(n));
            chunks.push_back(static_cast<uint8_t>(n >> 8));
            for (std::size_t i = 0; i < n; ++i) chunks.push_back(static_cast<uint8_t>((at + i) * 7 + 3));
        }
        p.chunks = folder + "/chunks.zblx";
        fuzz::WriteFile(p.chunks, chunks.data(), chunks.size());
        if (!ExtractPackagePayload(p.chunks)) std::abort();

        Bytes records = Header(2);
        records.resize(kRecordHeaderSize, 0);
        for (std::size_t r = 0; r < kRecordCount; ++r) {
            Bytes d(kRecordDataSize);
            for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(r * 31 + i);
            const auto check = RecordCheckBytes(d.data(), d.size());
            records.insert(records.end(), d.begin(), d.end());
            records.insert(records.end(), check.begin(), check.end());
            records.insert(records.end(), 6, 0);
        }
        p.records = folder + "/records.zblx";
        fuzz::WriteFile(p.records, records.data(), records.size());

        std::string error;
        Bytes image;
        if (!CheckChunkLayout(chunks, image, error) || !CheckRecordLayout(records, error)) std::abort();
        p.chunkState.PackageCompatDigits = CompatDigitsOf(chunks);
        p.recordState.PackageCompatDigits = CompatDigitsOf(records);
        return p;
    }();
    return packages;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestPackages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool verify = data[0] & 1;
    const bool recordPackage = data[0] & 2;
    const Packages& packages = TestPackages();

    fuzz::ScriptedLink<BootLink> device(data + 2, size - 2);
    device.messages.answers = data[1];
    BootLink& link = device.link;
    link.ProgressChanged = [](int value, int maximum) {
        Check(maximum == BootLink::kProgressMax && value >= 1 && value <= maximum);
    };
    FirmwareState firmware = recordPackage ? packages.recordState : packages.chunkState;
    FirmwareUpdater updater(link, firmware);
    updater.VersionCaption = "05.03.000";
    if (!link.OpenUpdatePort()) return 0;
    updater.RunFirmwareUpdate(verify, recordPackage ? packages.records : packages.chunks);
    link.CloseUpdatePort();
    Check(firmware.BootProtocolKind == 1 || firmware.BootProtocolKind == 2);
    return 0;
}
