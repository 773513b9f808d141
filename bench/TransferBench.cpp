// The work of a program download on the PC side: the 4066-byte program file
// written in its 17 frames to the simulated device over the in-memory line
// (framing, CRCs, the reply checks; the line's own delays are virtual time).
#include <benchmark/benchmark.h>

#include "comm/DeviceFiles.h"
#include "comm/ModbusLink.h"
#include "peers/SimulatedDevice.h"
#include "support/FakeSerialLine.h"

namespace taleron {
namespace {

void BM_ProgramFileWriteToDevice(benchmark::State& state) {
    testing::FakeSerialLine line;
    testing::SimulatedDevice device;
    line.Device = [&](const Frame& req) {
        std::vector<testing::Chunk> out;
        if (auto r = device.Handle(req)) out.push_back({5, *r});
        return out;
    };
    CommSettings settings;
    settings.CommPortNo = 1;
    settings.ModbusId = 1;
    settings.BaudText = "9600";
    LinkState linkState;
    bool abort = false;
    ModbusLink link(line, line, settings, linkState, abort);
    if (!link.OpenCommPort()) {
        state.SkipWithError("the line did not open");
        return;
    }
    Frame record(4066);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 3);
    for (auto _ : state) {
        if (!WriteDeviceFile(link, kFileProgram, record, 4066)) {
            state.SkipWithError("the write failed");
            return;
        }
        device.log.clear();
    }
}
BENCHMARK(BM_ProgramFileWriteToDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron
