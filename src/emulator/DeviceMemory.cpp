// Device memory: image file regions, RET.LAD, RAM clearing and power-up.
//
// Files are opened without following a symbolic link in the last path
// component and only when they are regular files, and new files are created
// for the user only (0600): the image and RET.LAD sit next to the program,
// which may be a shared folder. A file is created only when it is missing, so
// an existing file that merely cannot be opened is never truncated.
#include "DeviceMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Display.h"
#include "Firmware.h"

namespace simvane {

namespace {

// Opens an existing regular file; -1 with errno set otherwise. The open does
// not wait: a named pipe in the file's place is refused, not waited on.
int OpenRegular(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t length, off_t offset) {
    while (length > 0) {
        ssize_t n = ::pwrite(fd, data, length, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// Reads what the file holds of the range; the rest of `data` stays as it was.
bool ReadAvailable(int fd, uint8_t* data, size_t length, off_t offset) {
    while (length > 0) {
        ssize_t n = ::pread(fd, data, length, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        data += n;
        length -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// Creates the missing image file as 4096 zero bytes.
bool CreateZeroImage(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;   // created meanwhile: use it
    static const uint8_t zeros[256] = {};
    bool ok = true;
    for (uint32_t block = 0; block < kNewImageSize / 256 && ok; ++block)
        ok = WriteAll(fd, zeros, sizeof zeros, static_cast<off_t>(block) * 256);
    ::close(fd);
    return ok;
}

// Opens the image file, creating it first when it does not exist.
int OpenImage(Device& d, int flags) {
    int fd = OpenRegular(d.ImagePath, flags);
    if (fd < 0 && errno == ENOENT && CreateZeroImage(d.ImagePath)) fd = OpenRegular(d.ImagePath, flags);
    if (fd < 0) d.FileError = true;
    return fd;
}

const uint8_t kMainMenuText[] = "PROGRAM\rRUN\rPARAMETERS\rUTILITIES";

} // namespace

int ReadImageRegion(Device& d, uint8_t* ram, uint16_t offset, uint16_t length) {
    int fd = OpenImage(d, O_RDONLY);
    if (fd < 0) return 0;
    if (!ReadAvailable(fd, ram, length, offset)) d.FileError = true;
    ::close(fd);
    return 0;
}

int WriteImageRegion(Device& d, const uint8_t* ram, uint16_t offset, uint16_t length) {
    int fd = OpenImage(d, O_RDWR);
    if (fd < 0) return 0;
    if (!WriteAll(fd, ram, length, offset)) d.FileError = true;
    ::close(fd);
    return 0;
}

int ReadRegion(Device& d, Region region) {
    const RegionEntry& e = d.RegionTable[region];
    return ReadImageRegion(d, e.ram, e.offset, e.length);
}

int WriteRegion(Device& d, Region region) {
    const RegionEntry& e = d.RegionTable[region];
    return WriteImageRegion(d, e.ram, e.offset, e.length);
}

uint8_t ReadProgramByte(const Device& d, int index) {
    if (index < 0 || index >= kLadderBytes) return 127;
    return d.ram.Program[index];
}

int ReadRetainFile(Device& d, uint8_t* destination, uint16_t offset, uint16_t length) {
    int fd = OpenRegular(d.RetainPath, O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT) d.FileError = true;
        return 0;
    }
    if (!ReadAvailable(fd, destination, length, offset)) d.FileError = true;
    ::close(fd);
    return 0;
}

int WriteRetainFile(Device& d, const uint8_t* source, uint16_t offset, uint8_t length) {
    int fd = OpenRegular(d.RetainPath, O_RDWR);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(d.RetainPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        d.FileError = true;
        return 0;
    }
    if (!WriteAll(fd, source, length, offset)) d.FileError = true;
    ::close(fd);
    return 0;
}

uint16_t RetainChecksum(const uint8_t* bytes, uint16_t count) {
    uint16_t sum = 5;
    for (uint16_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
    return sum;
}

void FillRegionTable(Device& d) {
    DeviceRam& r = d.ram;
    d.RegionTable[RegionProgram] = {kProgramOffset, kProgramLength, r.Program};
    d.RegionTable[RegionHeader] = {kHeaderOffset, kHeaderLength, r.Header};
    d.RegionTable[RegionHeaderSpare] = {kHeaderSpareOffset, kHeaderSpareLength, r.Header};
    d.RegionTable[RegionProgramSpare] = {kProgramSpareOffset, kProgramSpareLength, r.Program};
    d.RegionTable[RegionSettings] = {kSettingsOffset, kSettingsLength, r.Settings};
    d.RegionTable[RegionSettingsSpare] = {kSettingsSpareOffset, kSettingsSpareLength, r.Settings};
}

void ClearDeviceRam(Device& d) {
    std::memset(&d.ram, 0, sizeof d.ram);
    d.ram.FirstStep = 1;
    FindFamilyIndexes(d);
    ResetElementStates(d);
}

void PowerUpInit(Device& d) {
    DeviceRam& r = d.ram;
    ClearDeviceRam(d);
    FillRegionTable(d);
    HardwareHook();

    if (!CheckElementTable(d)) {
        static const uint8_t kElementTableError[] = "LadEle\x80" "ERR";
        ShowScreenText(d, kElementTableError);
        if (!d.DisplayModel()) r.ErrorFlag = 1;
    }

    ReadRegion(d, RegionProgram);
    ReadRegion(d, RegionHeader);

    ReadRegion(d, RegionSettings);
    uint16_t slaveId = ReadLe16(r.Settings + kSettingsSlaveId);
    if (slaveId == 0 || slaveId > 247) {
        WriteLe16(r.Settings + kSettingsSlaveId, 1);
        WriteRegion(d, RegionSettings);
    }

    if (!d.DisplayModel()) ProgramCheckWithErrorList(d);

    if (r.Header[kHeaderPowerUpFlags] & 0x01) {
        StopAndReloadProgram(d);
        r.CurrentNode = ResetAction;
    } else {
        r.CurrentNode = MainMenu;
        ShowScreenText(d, kMainMenuText);
    }

    RestoreRetainedCounters(d);
    CompactProgram(d);
    RefreshClock(d);
    r.LedRunFlag = 0;
}

} // namespace simvane
