// Simulate with Device: the order of the device requests in a pass, the
// inputs the device reports driving the PC scan and the outputs written
// back, and which ends close the link (and send Stop) and which do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "sim/RunControl.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

// A program "I1 -> Q1" run against a scripted device.
struct DeviceRun {
    std::unique_ptr<ProgramModel> doc = std::make_unique<ProgramModel>();
    CompiledNetwork net;
    SimulationState sim;
    SimulationServices s;
    std::vector<std::string> calls;
    std::string failAt;      // the request that answers false (or true for the error status)
    int failPass = 1;        // ... in this pass
    int passes = 0;
    int stopAfter = 3;       // the user's Stop after this many passes
    bool deviceInput = true; // I1 as the device reports it
    std::vector<bool> q1Written;

    DeviceRun() {
        doc->ModelIndex = 2;  // an LED model: no Device Screen
        int16_t cells[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) doc->Cell(0, i) = cells[i];
        MarkUsedBlocks(doc->Ladder);
        s.CompileAndVerify = [this] {
            calls.push_back("verify");
            return false;
        };
        s.CompileProgram = [this] { return CompileProgram(doc->Ladder.LadderCells, net); };
        s.ProcessEvents = [this] {
            if (passes++ == stopAfter) sim.RunMode = false;
        };
        auto request = [this](const char* name) {
            return [this, name] {
                calls.push_back(name);
                return !(failAt == name && (passes == failPass || passes == 0));
            };
        };
        s.Device.CheckExtensionModules = request("modules");
        s.Device.CheckLink = request("link");
        s.Device.VersionAbove2 = [this] {
            calls.push_back("version");
            return true;
        };
        s.Device.ReadErrorStatus = [this] {
            calls.push_back("status");
            return failAt == "status" && passes == failPass;
        };
        s.Device.OpenPort = request("open");
        s.Device.TakeInvalidReply = [this] { return failAt == "invalid" && passes == failPass; };
        s.Device.ReadInputs = [this] {
            calls.push_back("inputs");
            sim.OperandState[0] = deviceInput;
            sim.OperandState[8] = !deviceInput;
            return !(failAt == "inputs" && passes == failPass);
        };
        s.Device.ReadAnalogInputs = request("analog");
        s.Device.WriteOutputs = [this] {
            calls.push_back("outputs");
            q1Written.push_back(sim.OperandState[176] == 1);
            return true;
        };
        s.Device.EndLink = [this] { calls.push_back("end-link"); };
    }
    void Run() { RunDeviceSimulation(*doc, net, sim, s); }
    int Count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }
};

TEST(DeviceSimulationTest, DeviceInputsDriveTheScanAndOutputsGoBack) {
    testing::FakeMessages messages;
    DeviceRun run;
    run.Run();
    const std::vector<std::string> start = {"modules", "verify", "link", "version", "status", "open"};
    ASSERT_GE(run.calls.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(run.calls.begin(), run.calls.begin() + 6), start);
    const std::vector<std::string> pass = {"status", "inputs", "analog", "outputs"};
    EXPECT_EQ(std::vector<std::string>(run.calls.begin() + 6, run.calls.begin() + 10), pass);
    // The Stop came in the message processing of the fourth pass, which still
    // reads, scans and writes the outputs; the next pass ends the run.
    EXPECT_EQ(run.q1Written, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(std::vector<std::string>(run.calls.end() - 5, run.calls.end()),
              (std::vector<std::string>{"status", "inputs", "analog", "outputs", "end-link"}));
    EXPECT_EQ(run.Count("end-link"), 1);
    EXPECT_FALSE(run.sim.RunMode);
    EXPECT_FALSE(run.sim.PlcSimMode);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DeviceSimulationTest, WhichFailuresCloseTheLink) {
    struct Case {
        const char* failAt;
        int failPass;
        bool linkClosed;    // the port was open: closed, Stop unless the reply was invalid
        bool errorMessage;  // "Communication error on device."
    };
    const Case cases[] = {
        {"modules", 0, false, false}, {"link", 0, false, false},  {"status", 0, false, true},
        {"open", 0, false, false},    {"status", 2, true, true},  {"invalid", 2, true, false},
        {"inputs", 2, true, false},   {"analog", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failAt) + " in pass " + std::to_string(c.failPass));
        testing::FakeMessages messages;
        DeviceRun run;
        run.failAt = c.failAt;
        run.failPass = c.failPass;
        run.Run();
        EXPECT_EQ(run.Count("end-link"), c.linkClosed ? 1 : 0);
        EXPECT_EQ(run.Count("inputs") > 0, c.failPass > 0);
        ASSERT_EQ(messages.shown.size(), c.errorMessage ? 1u : 0u);
        if (c.errorMessage) EXPECT_EQ(messages.shown[0].text, "Communication error on device.");
        EXPECT_FALSE(run.sim.RunMode);
        EXPECT_FALSE(run.sim.PlcSimMode);
    }
}

TEST(DeviceSimulationTest, AFailingEndStillClosesThePort) {
    // The end of a run fails in the link's end (Stop) or in unloading the
    // run's windows: the port is closed in both cases.
    for (const char* failing : {"end-link", "unload"}) {
        SCOPED_TRACE(failing);
        testing::FakeMessages messages;
        DeviceRun run;
        run.s.Device.ClosePort = [&run] { run.calls.push_back("close-port"); };
        const std::string step = failing;
        run.s.Device.EndLink = [&run, step] {
            run.calls.push_back("end-link");
            if (step == "end-link") throw std::runtime_error("Stop could not be sent");
        };
        run.s.UnloadRunWindows = [step] {
            if (step == "unload") throw std::runtime_error("The panel could not be unloaded");
        };
        run.Run();
        EXPECT_EQ(run.Count("close-port"), 1);
        EXPECT_EQ(run.calls.back(), "close-port");
        EXPECT_FALSE(run.sim.RunMode);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    }
}

}  // namespace
}  // namespace taleron
