#include "comm/DeviceFiles.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/Text.h"

namespace taleron {
namespace {

constexpr const char* kOutOfRange = "Subscript out of range";
// A read whose device position keeps getting lost gives up after this many
// passes that took no block it lacked, as many as a transaction makes attempts.
constexpr int kFruitlessPasses = 3;
// Address, function, flag, file, block, count and the two CRC bytes of a block frame.
constexpr std::size_t kBlockFrameOverhead = 8;

bool Run(ModbusLink& link, Frame& request, Frame& reply, bool markRetriedBlocks = false,
         const ReplyCheck& check = nullptr) {
    return link.ModbusTransaction(request, reply, 80, markRetriedBlocks, check);
}

// The information reply of `file`: 100, 0, the file, the block count (byte 4).
ReplyCheck InfoReplyCheck(uint8_t file) {
    return [file](const Frame& reply, const Frame&) {
        if (reply.size() < 7) return ReplyFault::BadLength;
        if (reply[1] != kFnReadFile || reply[2] != kReadInfo || reply[3] != file) return ReplyFault::WrongReply;
        return ReplyFault::None;
    };
}

// A block reply must carry the block asked for: the first one with flag 4
// (3 when it is the only one), a next one with flag 1 (3 when it is the last),
// the file, the block number and exactly its byte count of data. Another
// block number on a next-block request means the device has moved on past
// the block wanted, and asking again cannot bring it back. So does an
// exception to a next-block request sent again: the first attempt took the
// device past its last block.
ReplyCheck BlockReplyCheck(uint8_t sub, uint8_t file, uint8_t block) {
    return [=](const Frame& reply, const Frame&) {
        if (reply.size() >= 2 && reply[1] == (kFnReadFile | 0x80))
            return sub == kReadNextBlock ? ReplyFault::ReadPositionLost : ReplyFault::WrongBlock;
        if (reply.size() < kBlockFrameOverhead) return ReplyFault::BadLength;
        if (reply[1] != kFnReadFile) return ReplyFault::WrongReply;
        const uint8_t n = reply[5];
        if (n > kFileBlockSize || reply.size() != kBlockFrameOverhead + n) return ReplyFault::BadLength;
        const uint8_t flag = reply[2];
        const bool flagFits = flag == kBlockLast || flag == (sub == kReadFirstBlock ? kBlockFirst : kBlockNext);
        if (!flagFits || reply[3] != file) return ReplyFault::WrongBlock;
        if (reply[4] != block) return sub == kReadNextBlock ? ReplyFault::ReadPositionLost : ReplyFault::WrongBlock;
        return ReplyFault::None;
    };
}

// An acknowledgement echoes the block write's flag (2 on a repeat), file,
// block number and count.
ReplyFault AckCheck(const Frame& reply, const Frame& request) {
    const bool echoes = reply.size() >= 8 && reply[1] == kFnWriteFile &&
                        std::equal(request.begin() + 2, request.begin() + 6, reply.begin() + 2);
    return echoes ? ReplyFault::None : ReplyFault::WrongAck;
}

// The Transfer dialog's progress bar while the dialog is open, else null.
ProgressBarControl* OpenTransferBar() {
    TransferDialogState& t = TransferDialog();
    return t.TransferDialogOpen == -1 ? t.prgBar : nullptr;
}

// The 8-byte request of function 100: sub-function, file, two zero bytes.
void FillReadRequest(ModbusLink& link, Frame& request, uint8_t sub, uint8_t file) {
    request.assign(8, 0);
    request[0] = link.ModbusId();
    request[1] = kFnReadFile;
    request[2] = sub;
    request[3] = file;
}

// A command of function 101: block flag 0, file, 0, the count of data bytes, the data.
Frame CommandFrame(ModbusLink& link, uint8_t file, std::initializer_list<uint8_t> data) {
    Frame f(8 + data.size(), 0);
    f[0] = link.ModbusId();
    f[1] = kFnWriteFile;
    f[2] = kBlockCommand;
    f[3] = file;
    f[5] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), f.begin() + 6);
    return f;
}

}  // namespace

// ---- progress ---------------------------------------------------------------

TransferDialogState& TransferDialog() {
    static TransferDialogState state;
    return state;
}

void SetTransferProgressRange(int16_t minimum, int16_t maximum) {
    if (ProgressBarControl* bar = OpenTransferBar()) bar->SetRange(minimum, maximum);
}

void StepTransferProgress(int16_t step) {
    ProgressBarControl* open = OpenTransferBar();
    if (!open) return;
    ProgressBarControl& bar = *open;
    if (bar.Value() < bar.Minimum()) bar.SetValue(bar.Minimum());
    const int next = bar.Value() + step;
    bar.SetValue(next <= bar.Maximum() ? next : bar.Maximum());
}

// ---- reading a device file -----------------------------------------------------

uint8_t ReadFileInfo(ModbusLink& link, uint8_t file, Frame& request, Frame& reply) {
    FillReadRequest(link, request, kReadInfo, file);
    if (!Run(link, request, reply, false, InfoReplyCheck(file))) return 0;
    return reply[4];
}

uint8_t ReadFileBlock(ModbusLink& link, uint8_t sub, uint8_t file, uint8_t block, Frame& request, Frame& reply) {
    FillReadRequest(link, request, sub, file);
    if (!Run(link, request, reply, false, BlockReplyCheck(sub, file, block))) return 0;
    return reply[5];
}

namespace {

// The blocks of a device file as the passes of a read take them, by block
// number from 1; a block not yet taken is empty and not held.
struct FileBlocks {
    std::vector<Frame> data;
    std::vector<bool> held;
    int last;  // the file's last block: the announced count, or the block flagged last

    explicit FileBlocks(int nBlocks) : data(nBlocks), held(nBlocks, false), last(nBlocks) {}
    bool Whole() const { return std::all_of(held.begin(), held.begin() + last, [](bool h) { return h; }); }
};

// Takes block b of a block reply (its n data bytes from byte 6), unless it is
// held already; the progress bar counts every block taken once.
void TakeBlock(FileBlocks& blocks, int b, const Frame& reply) {
    const uint8_t n = reply[5];
    if (reply[2] == kBlockLast && b < blocks.last) blocks.last = b;
    if (blocks.held[b - 1]) return;
    blocks.data[b - 1].assign(reply.begin() + 6, reply.begin() + 6 + n);
    blocks.held[b - 1] = true;
    StepTransferProgress(n);
}

// One pass over the blocks from the first, taking those not yet held. When
// the device's read position moved on (a reply spoiled on the line made it
// skip a block), the block it answered with is taken and the pass reads on
// from there; the skipped block is left to the next pass. A pass ends at the
// file's last block, at an unusable answer to a lost position, or as soon as
// every block is held. False when a request failed otherwise, an empty block
// came or the read was stopped.
bool ReadPass(ModbusLink& link, uint8_t file, FileBlocks& blocks, Frame& request, Frame& reply) {
    int b = 1;
    uint8_t n = ReadFileBlock(link, kReadFirstBlock, file, 1, request, reply);
    for (;;) {
        if (n == 0) {
            if (link.State().Fault != ReplyFault::ReadPositionLost) return false;
            // The answer that showed the lost position: a later block of this
            // file (checked as any block reply), or an exception. A device
            // that went back ends the pass, so every pass comes to an end.
            const bool block = reply.size() >= kBlockFrameOverhead && reply[1] == kFnReadFile;
            if (!block || reply[4] < b || reply[4] > blocks.last || reply[5] == 0) return true;
            b = reply[4];
        }
        TakeBlock(blocks, b, reply);
        if (b >= blocks.last || blocks.Whole()) return true;
        if (link.AbortFlag()) return false;
        ++b;
        n = ReadFileBlock(link, kReadNextBlock, file, static_cast<uint8_t>(b), request, reply);
    }
}

}  // namespace

int16_t ReadDeviceFile(ModbusLink& link, uint8_t file, Frame& data) {
    Frame request(8, 0), reply;
    const int nBlocks = ReadFileInfo(link, file, request, reply);
    if (nBlocks == 0) return 0;
    if (nBlocks > kMaxFileBlocks) {
        NoteReplyFault(link.State(), ReplyFault::TooManyBlocks, nBlocks);
        return 0;
    }
    SetTransferProgressRange(0, static_cast<int16_t>(nBlocks * kFileBlockSize));
    data.assign(static_cast<std::size_t>(nBlocks) * kFileBlockSize, 0);
    FileBlocks blocks(nBlocks);
    int fruitless = 0;  // passes that took no block the read lacked
    for (int pass = 0; !blocks.Whole(); ++pass) {
        if (pass > 0 && link.AbortFlag()) return 0;
        const auto before = std::count(blocks.held.begin(), blocks.held.end(), true);
        if (!ReadPass(link, file, blocks, request, reply)) return 0;
        if (!blocks.Whole() && std::count(blocks.held.begin(), blocks.held.end(), true) == before &&
            ++fruitless == kFruitlessPasses) {
            NoteReplyFault(link.State(), ReplyFault::ReadPositionLost);
            return 0;
        }
    }
    // Recovered: what went wrong on the way is no fault of the read.
    NoteReplyFault(link.State(), ReplyFault::None);
    // The file is its blocks in their order, up to the last.
    std::size_t p = 0;
    for (int b = 0; b < blocks.last; ++b) {
        std::copy(blocks.data[b].begin(), blocks.data[b].end(), data.begin() + static_cast<std::ptrdiff_t>(p));
        p += blocks.data[b].size();
    }
    return static_cast<int16_t>(p);
}

// ---- writing a device file -----------------------------------------------------

bool WriteFileBlock(ModbusLink& link, uint8_t file, const Frame& data, uint8_t n, int16_t offset,
                    uint8_t flag, uint8_t blockNumber) {
    if (offset < 0 || static_cast<std::size_t>(offset) + n > data.size()) {
        ShowMessage(kOutOfRange);
        return false;
    }
    Frame frame(8u + n, 0), reply;
    frame[0] = link.ModbusId();
    frame[1] = kFnWriteFile;
    frame[2] = flag;
    frame[3] = file;
    frame[4] = blockNumber;
    frame[5] = n;
    std::copy(data.begin() + offset, data.begin() + offset + n, frame.begin() + 6);
    return Run(link, frame, reply, true, AckCheck);
}

bool WriteDeviceFile(ModbusLink& link, uint8_t file, const Frame& data, int16_t length) {
    if (length < 0 || static_cast<std::size_t>(length) > data.size()) {
        ShowMessage(kOutOfRange);
        return false;
    }
    const int nBlocks = length / kFileBlockSize + 1;
    int b = 1;
    bool ok = WriteFileBlock(link, file, data, static_cast<uint8_t>(std::min<int>(length, kFileBlockSize)), 0,
                             kBlockFirst, 1);
    while (ok) {
        const int offset = b * kFileBlockSize;
        ++b;
        StepTransferProgress(kFileBlockSize);
        if (b < nBlocks)
            ok = WriteFileBlock(link, file, data, kFileBlockSize, static_cast<int16_t>(offset), kBlockNext,
                                static_cast<uint8_t>(b));
        else if (b == nBlocks)
            ok = WriteFileBlock(link, file, data, static_cast<uint8_t>(length % kFileBlockSize),
                                static_cast<int16_t>(offset), kBlockLast, static_cast<uint8_t>(b));
        else
            return true;
        if (link.AbortFlag()) return false;
    }
    return false;
}

// ---- commands, date and time ----------------------------------------------------

// A command's answer is taken only when it answers function 101, so a stale
// reply to an earlier read cannot pass for it.
bool LinkCheckFrame(ModbusLink& link) {
    Frame request = CommandFrame(link, kFileLinkCheck, {}), reply;
    return Run(link, request, reply, false, ReplyOfSameFunction);
}

bool ModeCommandFrame(ModbusLink& link, uint8_t mode) {
    Frame request = CommandFrame(link, kFileRunMode, {mode}), reply;
    return Run(link, request, reply, false, ReplyOfSameFunction);
}

SystemDateFormats& DateFormats() {
    static SystemDateFormats formats;
    return formats;
}

std::string FormatDeviceDate(uint8_t day, uint8_t month, uint8_t year) {
    static const char* const kDayFirst[] = {"dd/MMM/yy",  "dd-MMM-yy",  "dd.MMM.yy",   "dd-MM-yyyy",
                                            "dd/MM/yyyy", "dd.MM.yyyy", "dd-MMM-yyyy", "dd/MMM/yyyy",
                                            "dd.MMM.yyyy", "dd-MM-yy",  "dd/MM/yy",    "dd.MM.yy"};
    static const char* const kMonthFirst[] = {"M/d/yyyy",   "M-d-yyyy",   "M.d.yyyy",   "M-d-yy",
                                              "M/d/yy",     "M.d.yy",     "MM-dd-yyyy", "MM/dd/yyyy",
                                              "MM.dd.yyyy", "MM-dd-yy",   "MM/dd/yy",   "MM.dd.yy"};
    static const char* const kYearFirst[] = {"yy-MM-dd",   "yy/MM/dd",   "yy.MM.dd",
                                             "yyyy/MM/dd", "yyyy-MM-dd", "yyyy.MM.dd"};
    const std::string pattern = DateFormats().ShortDatePattern();
    auto in = [&](const auto& list) {
        return std::any_of(std::begin(list), std::end(list), [&](const char* f) { return pattern == f; });
    };
    char y[16];
    std::snprintf(y, sizeof y, "%04d", 2000 + year);
    const std::string d = TwoDigitText(day), m = TwoDigitText(month);
    if (in(kDayFirst)) return d + "/" + m + "/" + y;
    if (in(kMonthFirst)) return m + "/" + d + "/" + y;
    if (in(kYearFirst)) return std::string(y) + "/" + m + "/" + d;
    ShowMessage(ResText(4225), MsgButtons::OK, MsgIcon::None, kAppTitle);
    return std::string();
}

std::string ReadDeviceDateTime(ModbusLink& link, uint8_t file) {
    Frame request, reply;
    FillReadRequest(link, request, kReadInfo, file);
    if (!Run(link, request, reply)) return std::string();
    if (reply.size() < 11) {
        ReportShortReply(link.State());
        return std::string();
    }
    const uint8_t d6 = reply[6], d7 = reply[7], d8 = reply[8];
    if (file == kFileDate) return FormatDeviceDate(d6, d7, d8);
    const std::string text = TwoDigitText(d6) + ":" + TwoDigitText(d7) + ":" + TwoDigitText(d8);
    // A time the clock cannot hold stays as the device sent it.
    if (d6 > 23 || d7 > 59 || d8 > 59 || !DateFormats().LongTime) return text;
    return DateFormats().LongTime(d6, d7, d8);
}

bool WriteDeviceDateTime(ModbusLink& link, const DeviceDateTime& value, uint8_t file) {
    uint8_t a, b, c;
    if (file == kFileDate) {
        a = static_cast<uint8_t>(value.Day);
        b = static_cast<uint8_t>(value.Month);
        c = static_cast<uint8_t>(((value.Year % 100) + 100) % 100);
    } else {
        a = static_cast<uint8_t>(value.Hour);
        b = static_cast<uint8_t>(value.Minute);
        c = static_cast<uint8_t>(value.Second);
    }
    Frame request = CommandFrame(link, file, {a, b, c}), reply;
    return Run(link, request, reply, false, ReplyOfSameFunction);
}

bool SendLinkCheck() { return LinkCheckFrame(DeviceLink()); }
bool SendModeCommand(uint8_t mode) { return ModeCommandFrame(DeviceLink(), mode); }
std::string ReadDeviceDateTimeFile(uint8_t file) { return ReadDeviceDateTime(DeviceLink(), file); }
bool WriteDeviceDateTimeFile(const DeviceDateTime& value, uint8_t file) {
    return WriteDeviceDateTime(DeviceLink(), value, file);
}

}  // namespace taleron
