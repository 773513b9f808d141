// The work of a program download on the PC side, and how long a clean
// download takes against the protocol's own floor.
//
// BM_ProgramFileWriteToDevice: the 4066-byte program file written in its 17
// frames to the simulated device over the in-memory line (framing, CRCs, the
// reply checks; the line's own delays are virtual time).
//
// BM_CleanDownloadAgainstWireFloor: the whole download sequence of the
// Transfer dialog (probe, password check, stop, model check, settings, firmware
// query, 17 blocks, settings, stop) against a relay whose frames take their
// time on a 9600 baud 8N1 line: every request and reply byte 10 bits, the
// reply starting once the request is in. The floor is what the protocol
// cannot do without: every frame's bytes on the wire, the 80 ms of silence
// that end each reply, and the 400 ms the device is given before each stop
// command. Counters: floor_ms, took_ms and took/floor. Run on the in-memory
// line (virtual time: only the waits the link itself adds count) and on a
// pseudo-terminal through the real serial port (real time: also the reopening
// of the port for every request and the event loop's latency).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "comm/DeviceFiles.h"
#include "comm/DeviceRecord.h"
#include "comm/ModbusLink.h"
#include "comm/Transfer.h"
#include "peers/LineFaults.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

void BM_ProgramFileWriteToDevice(benchmark::State& state) {
    testing::MemoryDeviceLink memory;
    ModbusLink& link = memory.link;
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
        memory.device.log.clear();
    }
}
BENCHMARK(BM_ProgramFileWriteToDevice)->Unit(benchmark::kMicrosecond);

// ---- a clean download against the floor ------------------------------------------

// The serial port needs an event loop; the editor's benchmarks, which run
// first, may already have made the application object.
void NeedApplication() {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("taleron_bench"), nullptr};
    // Kept to the end of the process, as the editor's application object is.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

class QuietView : public TransferView {
public:
    void EnableTransferButtons(bool) override {}
    void SetStatusText(const std::string&) override {}
    void SetBarValue(int) override {}
    void ShowBar(bool) override {}
    void SetBusyPointer(bool) override {}
};

// Milliseconds the protocol needs for the exchanges the relay saw.
double WireFloorMs(const std::vector<std::pair<Frame, Frame>>& exchanges) {
    constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;
    constexpr double kFrameEndMs = 80.0;
    constexpr double kStopWaitMs = 400.0;
    double ms = 0;
    for (const auto& [request, reply] : exchanges) {
        ms += static_cast<double>(request.size() + reply.size()) * kByteMs + kFrameEndMs;
        const bool stopCommand = request.size() == 9 && request[1] == kFnWriteFile && request[3] == kFileRunMode &&
                                 request[6] == kModeStop;
        if (stopCommand) ms += kStopWaitMs;
    }
    return ms;
}

// The download of a program of 250 full lines, answered "Yes" to leaving run
// mode and "No" to starting the device again. False when it did not succeed.
bool RunDownload(ModbusLink& link, testing::FakeMessages& messages) {
    QTemporaryDir dir;
    ProgramModel doc;
    NewProgram(doc);
    doc.ProgramPath = dir.filePath("bench.q53").toStdString();
    for (int l = 0; l < kLadderLines; ++l) {
        const int16_t rung[12] = {'I', static_cast<int16_t>(210 + l % 8), 133, kWireCell, kWireCell, 133,
                                  kWireCell, kWireCell, 133, kCoilNormal, 'M', static_cast<int16_t>(210 + l % 64)};
        std::copy(rung, rung + 12, doc.Ladder.LadderCells.begin() + l * 12);
    }
    DeviceIdentityState identity;
    QuietView view;
    TransferServices services;
    GateServices gates;
    messages.answers = {MsgResult::Yes, MsgResult::No};
    TransferContext t{link, doc, identity, view, services, gates};
    return DownloadProgram(t);
}

void Report(benchmark::State& state, double floorMs, double tookMs) {
    state.counters["floor_ms"] = floorMs;
    state.counters["took_ms"] = tookMs;
    state.counters["took/floor"] = tookMs / floorMs;
}

void PrepareRelayDevice(testing::SimulatedDevice& device) {
    device.files[kFileSettings] = {0, 0, 0, 0, 0, 0, 0, 0};
    device.runMode = kModeRun;
    device.model = '1';
}

void BM_CleanDownloadAgainstWireFloor_VirtualTime(benchmark::State& state) {
    for (auto _ : state) {
        testing::MemoryDeviceLink memory;
        PrepareRelayDevice(memory.device);
        testing::FaultyLine relay(memory.device);
        relay.wireTimed = true;
        memory.line.Device = [&](const Frame& req) { return relay.Respond(req); };
        ApplyCommSettings(memory.settings);
        const int64_t start = memory.line.NowMs();
        if (!RunDownload(memory.link, memory.messages)) {
            state.SkipWithError("the download failed");
            return;
        }
        Report(state, WireFloorMs(relay.exchanges), static_cast<double>(memory.line.NowMs() - start));
    }
}
BENCHMARK(BM_CleanDownloadAgainstWireFloor_VirtualTime)->Unit(benchmark::kMillisecond);

void BM_CleanDownloadAgainstWireFloor_PseudoTerminal(benchmark::State& state) {
    NeedApplication();
    for (auto _ : state) {
        testing::PtyDeviceLink pty;
        if (!pty.pty.Ok()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        testing::PtyDevice& device = pty.device;
        device.With([](testing::SimulatedRelay& r) {
            PrepareRelayDevice(r.files);
            r.line.wireTimed = true;
            return 0;
        });
        QElapsedTimer took;
        took.start();
        if (!RunDownload(pty.link, pty.messages)) {
            state.SkipWithError("the download failed");
            return;
        }
        const double tookMs = static_cast<double>(took.elapsed());
        Report(state, device.With([](testing::SimulatedRelay& r) { return WireFloorMs(r.line.exchanges); }), tookMs);
    }
}
BENCHMARK(BM_CleanDownloadAgainstWireFloor_PseudoTerminal)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace taleron
