// Device files over the two vendor functions of the link: 100 reads a device
// file (an information request, or the file's content in blocks of at most
// 240 bytes), 101 writes one in blocks or, with block flag 0, sends a short
// command of up to three data bytes. Also the small requests built directly
// on them (link check, run mode, device date and time) and the progress bar
// of the Transfer dialog that the file transfers drive.
//
// None of these opens or closes the port: the caller opens it before the
// first request of an operation and closes it at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Hook.h"

#include "comm/ModbusLink.h"

namespace taleron {

inline constexpr uint8_t kFnReadFile = 100;
inline constexpr uint8_t kFnWriteFile = 101;
inline constexpr int kFileBlockSize = 240;
// Counts of a transfer are 16-bit signed, so at most 136 blocks can be read.
inline constexpr int kMaxFileBlocks = 136;

// Device file numbers.
enum DeviceFile : uint8_t {
    kFileIdentification = 1,
    kFileProgram = 2,
    kFileSettings = 4,
    kFileDate = 5,
    kFileTime = 6,
    kFileLinkCheck = 8,
    kFileRunMode = 9,
    kFileBootLoader = 11,
    kFileStatus = 13,
    kFileFirmwareSupport = 14,
};

// Read sub-functions (byte 2 of a function-100 request).
inline constexpr uint8_t kReadInfo = 0;
inline constexpr uint8_t kReadFirstBlock = 4;
inline constexpr uint8_t kReadNextBlock = 1;
// Block flags (byte 2 of a function-101 request and of a block reply).
inline constexpr uint8_t kBlockCommand = 0;
inline constexpr uint8_t kBlockFirst = 4;
inline constexpr uint8_t kBlockNext = 1;
inline constexpr uint8_t kBlockNextAgain = 2;
inline constexpr uint8_t kBlockLast = 3;
// Run-mode command values.
inline constexpr uint8_t kModeRun = 1;
inline constexpr uint8_t kModeStop = 3;

// The progress bar of the Transfer dialog as the transfers see it.
class ProgressBarControl {
public:
    virtual ~ProgressBarControl() = default;
    virtual int Minimum() const = 0;
    virtual int Maximum() const = 0;
    virtual int Value() const = 0;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetValue(int value) = 0;
};

// Set by the Transfer dialog's load (-1 and its bar) and unload (0, null).
struct TransferDialogState {
    int16_t TransferDialogOpen = 0;
    ProgressBarControl* prgBar = nullptr;
};
TransferDialogState& TransferDialog();

// Do nothing unless the Transfer dialog is loaded.
void SetTransferProgressRange(int16_t minimum, int16_t maximum);
void StepTransferProgress(int16_t step);

// Reads a whole device file: data gets the length blocks x 240 and is filled
// from index 0. The result is the number of bytes read; 0 when the file is
// empty, a request failed, the read was aborted or the device announced more
// blocks than a file may hold (noted in the link's state). Every block reply
// must be the block asked for; when the device's read position is lost (it
// answered a next-block request with another block, or a repeated one with
// an exception), the block it gave is kept and the read goes on from there;
// the blocks missed are read on another pass from the first block, pass after
// pass as long as each takes a block the read did not have. Callers trim data
// to the result.
int16_t ReadDeviceFile(ModbusLink& link, uint8_t file, Frame& data);
// The information request in the caller's 8-byte request buffer: the file's
// block count, or 0 when the transaction failed.
uint8_t ReadFileInfo(ModbusLink& link, uint8_t file, Frame& request, Frame& reply);
// The first-block (sub 4) or next-block (sub 1) request for block number
// `block` (from 1): the block's data byte count, or 0 when the transaction
// failed or the reply was not that block.
uint8_t ReadFileBlock(ModbusLink& link, uint8_t sub, uint8_t file, uint8_t block, Frame& request, Frame& reply);

// Writes bytes 0..length-1 of data as a device file, in 240-byte blocks
// flagged first, next and last; true when every block was accepted.
bool WriteDeviceFile(ModbusLink& link, uint8_t file, const Frame& data, int16_t length);
// One block-write frame from data(offset .. offset+n-1), repeated attempts
// marked as such; only an acknowledgement that echoes the frame's flag, file,
// block number and count is taken.
bool WriteFileBlock(ModbusLink& link, uint8_t file, const Frame& data, uint8_t n, int16_t offset,
                    uint8_t flag, uint8_t blockNumber);

// The link check (file 8) and the run-mode command (file 9: 1 run, 3 stop).
bool LinkCheckFrame(ModbusLink& link);
bool ModeCommandFrame(ModbusLink& link, uint8_t mode);

// A date and time as the device's date and time files carry them.
struct DeviceDateTime {
    int Year = 2000, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
};

// File 5: the device date as a date text; any other file: the device time as
// a time text. Empty when the request failed.
std::string ReadDeviceDateTime(ModbusLink& link, uint8_t file);
// File 5 writes the date part of value, any other file the time part.
bool WriteDeviceDateTime(ModbusLink& link, const DeviceDateTime& value, uint8_t file);

// The system's date and time formats, supplied by the window layer.
struct SystemDateFormats {
    // The short date pattern ("dd/MM/yyyy", "M/d/yy", ...).
    Hook<std::string()> ShortDatePattern{"DateFormats.ShortDatePattern"};
    // A time in the system's long time format.
    Hook<std::string(int hour, int minute, int second)> LongTime{"DateFormats.LongTime"};
};
SystemDateFormats& DateFormats();

// day/month/year, month/day/year or year/month/day after the order of the
// system's short date format, "/"-separated, the year as 2000 + year. A
// format of another order shows a message and gives an empty text.
std::string FormatDeviceDate(uint8_t day, uint8_t month, uint8_t year);

// The forwarding procedures the other subsystems call, over the program-wide link.
bool SendLinkCheck();
bool SendModeCommand(uint8_t mode);
std::string ReadDeviceDateTimeFile(uint8_t file);
bool WriteDeviceDateTimeFile(const DeviceDateTime& value, uint8_t file);

}  // namespace taleron
