// libFuzzer driver for the emulator library's readers of its two files: the
// device image file (header, program record, settings) and RET.LAD beside it.
// The input is split into the two files; the device powers up on them, runs a
// few steps with keys and inputs taken from the input (the header's autostart
// bit starts the program at power-up), and powers up again on what it wrote.
// Whatever the files hold, no step may crash, and the loop's result and the
// output bytes keep their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "simvane.h"

namespace {

struct FuzzClock {
    uint32_t ms = 0;
    uint8_t hour = 0, minute = 0;
    static uint32_t Tick(void* c) { return static_cast<FuzzClock*>(c)->ms; }
    static void Local(void* c, SimvaneDateTime* out) {
        const auto* clock = static_cast<FuzzClock*>(c);
        *out = SimvaneDateTime{2024, 2, 29, clock->hour, clock->minute, 0, 4};
    }
};

// A private folder for the two files, made once per process.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_device_image.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) abort();
        return std::string(made);
    }();
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) abort();
        data += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t control = data[0];
    const uint16_t model = control & 0x03;
    const int steps = 4 + (control >> 2);
    const size_t split = (data[1] | (data[2] << 8)) % (size - 2);
    const uint8_t* rest = data + 3;
    const size_t restSize = size - 3;
    const std::string image = Folder() + "/prog.LAD";
    WriteFile(image, rest, split < restSize ? split : restSize);
    WriteFile(Folder() + "/RET.LAD", rest + (split < restSize ? split : restSize),
              split < restSize ? restSize - split : 0);

    static FuzzClock clock;
    clock.ms = 0;
    clock.hour = static_cast<uint8_t>(data[1] % 24);
    clock.minute = static_cast<uint8_t>(data[2] % 60);
    SimvaneSetTimeSources(&FuzzClock::Tick, &FuzzClock::Local, &clock);
    static std::vector<uint32_t> pixels(243 * 308);
    SimvaneSurface surface{pixels.data(), 243, 308, 243 * 4};

    for (int powerUp = 0; powerUp < 2; ++powerUp) {
        InitialiseDLL(image.c_str(), model);
        StartDLLTimer();
        for (int i = 0; i < steps; ++i) {
            const uint8_t b = data[(static_cast<size_t>(i) * 7 + 1) % size];
            if (i % 2 == 0) SetNewKeyCode(b & 0x07);
            else ResetNewKeyCode(model >= 2 ? static_cast<uint8_t>(9 + b % 3) : b & 0x07);
            UpdateInputs_Base(data[(static_cast<size_t>(i) * 13 + 2) % size]);
            UpdateVoltage_Base(static_cast<uint16_t>(b * 4), static_cast<uint16_t>(1023 - b * 4));
            clock.ms += 50 + b;   // now and then a second passes
            SimvaneTimerTick();
            Check(RunInfiniteLoopFunction(&surface) <= 1);
            Check(UpdateOutputs_Base() <= 0x0F);
        }
        uint16_t cells[48];
        uint8_t icons[28];
        SimvaneGetScreen(cells, icons);
        EndDLLTimer();
    }
    (void)SimvaneFileError();
    return 0;
}
