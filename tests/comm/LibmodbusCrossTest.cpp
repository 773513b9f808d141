// The standard functions and the CRC cross-checked against libmodbus, a
// Modbus implementation written elsewhere: a libmodbus RTU server answers the
// link's requests over a pseudo-terminal, and a libmodbus client frames the
// vendor requests so their CRC bytes can be compared with ours.
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "comm/DeviceFiles.h"
#include "comm/ModbusFunctions.h"
#include "peers/PtyPair.h"
#include "peers/SimulatedDevice.h"
#include "support/FakeMessages.h"
#include "support/FakeSerialLine.h"

namespace taleron {
namespace {

using testing::FakeMessages;
using testing::PtyPair;

// The link's side of the line: the master end of the pair, real time.
class PtyMasterLine : public testing::BufferedTestPort, public LinkClock {
public:
    explicit PtyMasterLine(int fd) : fd_(fd) {}
    // Port number and settings are ignored; the only effect is the open flag, which decides
    // whether bytes read in WaitForEvents reach the buffer.
    bool Open(int, const SerialLineSettings&, std::string&) override { return open_ = true; }
    bool Write(const Frame& bytes, std::string& error) override {
        // The whole frame must go out in one write call; a partial write counts as a failure with
        // the text "write failed".
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            error = "write failed";
            return false;
        }
        return true;
    }
    int64_t NowMs() override {
        using namespace std::chrono;
        // Measured on the steady clock, so the link's deadlines keep working if the wall clock is
        // changed.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void WaitForEvents(int64_t deadline) override {
        // With no deadline the wait lasts up to one second; a deadline already past gives zero,
        // which polls without blocking.
        const int64_t wait = deadline == kNoDeadline ? 1000 : std::max<int64_t>(0, deadline - NowMs());
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait)) > 0 && (p.revents & POLLIN)) {
            uint8_t buf[512];
            // At most 512 bytes are taken per wait; anything more stays in the terminal until the
            // next wait.
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            // Bytes that arrive while the line is not open are read and dropped, so the link never
            // sees data from before it opened.
            if (n > 0 && open_) {
                buffer_.insert(buffer_.end(), buf, buf + n);
                if (DataArrived) DataArrived();
            }
        }
    }

private:
    int fd_;
};

// A libmodbus RTU server (slave 1) on the slave end of the pair.
class LibmodbusServer {
public:
    explicit LibmodbusServer(const std::string& path) {
        // Coils 0..15, discrete inputs 0..39, holding registers 288..306, input registers 64..71.
        map = modbus_mapping_new_start_address(0, 16, 0, 40, 288, 19, 64, 8);
        ctx_ = modbus_new_rtu(path.c_str(), 9600, 'N', 8, 1);
        // If any setup step fails, no thread starts and Ok() stays false; each test asserts Ok()
        // before using the server.
        if (!ctx_ || !map || modbus_connect(ctx_) != 0) return;
        modbus_set_slave(ctx_, 1);
        // Without this timeout modbus_receive would wait indefinitely, and the loop would never
        // see stop_ to end the thread.
        modbus_set_indication_timeout(ctx_, 0, 100000);
        thread_ = std::thread([this] {
            uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
            while (!stop_) {
                const int rc = modbus_receive(ctx_, query);
                if (rc > 0) {
                    // The mutex serializes replies with the test thread, which reads and writes
                    // the mapping under the same lock.
                    std::lock_guard<std::mutex> lock(mutex);
                    modbus_reply(ctx_, query, rc, map);
                }
            }
        });
        ok_ = true;
    }
    ~LibmodbusServer() {
        // The thread is stopped and joined before the context and mapping it uses are freed.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
        if (map) modbus_mapping_free(map);
    }
    bool Ok() const { return ok_; }

    modbus_mapping_t* map = nullptr;
    std::mutex mutex;

private:
    modbus_t* ctx_ = nullptr;
    std::atomic<bool> stop_{false};
    bool ok_ = false;
    std::thread thread_;
};

class LibmodbusTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so pty exists before line and server take its two
    // ends, and link comes last because it refers to all the others.
    LibmodbusTest() : line(pty.master), server(pty.slavePath) {
        settings.CommPortNo = 1;
        // Slave 1 matches the server's modbus_set_slave, so the server answers the link's
        // requests.
        settings.ModbusId = 1;
        settings.BaudText = "9600";
        EXPECT_TRUE(link.OpenCommPort());
    }

    FakeMessages messages;
    PtyPair pty;
    PtyMasterLine line;
    LibmodbusServer server;
    CommSettings settings;
    LinkState state;
    bool abort = false;
    ModbusLink link{line, line, settings, state, abort};
};

TEST_F(LibmodbusTest, StandardFunctionsAgainstLibmodbusServer) {
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(server.Ok());
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        for (int i = 0; i < 40; ++i) server.map->tab_input_bits[i] = (i % 3 == 0 || i == 39) ? 1 : 0;
        const uint16_t analog[8] = {0, 1, 512, 1023, 0x1234, 0xFF00, 7, 1000};
        for (int i = 0; i < 8; ++i) server.map->tab_input_registers[i] = analog[i];
        for (int i = 0; i < 19; ++i) server.map->tab_registers[i] = static_cast<uint16_t>(0x0100 * i + 3);
    }

    // 2: forty discrete inputs, packed low bit first.
    std::vector<uint8_t> bits;
    ASSERT_TRUE(ReadDiscreteInputs(link, 1, 0, 40, bits));
    ASSERT_EQ(bits.size(), 5u);
    // Bit i is bit i%8 of byte i/8; for example input 39 is bit 7 of byte 4.
    for (int i = 0; i < 40; ++i) EXPECT_EQ((bits[i / 8] >> (i % 8)) & 1, (i % 3 == 0 || i == 39) ? 1 : 0) << i;

    // 4: eight input registers, high byte first.
    std::vector<uint16_t> regs;
    ASSERT_TRUE(ReadInputRegisters(link, 1, 64, 8, regs));
    EXPECT_EQ(regs, (std::vector<uint16_t>{0, 1, 512, 1023, 0x1234, 0xFF00, 7, 1000}));

    // 3: the thirteen registers from 294.
    ASSERT_TRUE(ReadHoldingRegisters(link, 1, 294, 13, regs));
    ASSERT_EQ(regs.size(), 13u);
    // Register 294 is offset 6 from the table start 288, so regs[i] is 0x0100*(i+6)+3; the first
    // is 0x0603.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(regs[i], 0x0100 * (i + 6) + 3);

    // 15: sixteen coils.
    ASSERT_TRUE(WriteMultipleCoils(link, 1, 0, 16, {0x0F, 0x81}));
    // 16: six registers from 288.
    ASSERT_TRUE(WriteMultipleRegisters(link, 1, 288, {31, 12, 2025, 23, 59, 58}));
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(server.map->tab_bits[i], ((i < 8 ? 0x0F : 0x81) >> (i % 8)) & 1) << i;
        const uint16_t clock[6] = {31, 12, 2025, 23, 59, 58};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(server.map->tab_registers[i], clock[i]);
    }

    // 17: the server's own identification, with its byte count.
    Frame id;
    ASSERT_TRUE(ReportSlaveId(link, 1, id));
    EXPECT_EQ(id[1], 17);
    // The byte count excludes address, function, the count itself and the two CRC bytes, hence
    // size minus 5.
    EXPECT_EQ(id[2], id.size() - 5);
    EXPECT_TRUE(messages.shown.empty());

    // An address outside the server's registers: its exception reply on every attempt.
    EXPECT_FALSE(ReadHoldingRegisters(link, 1, 1000, 4, regs));
    // Every attempt gets the same exception reply, but only one message is shown, after the last
    // attempt.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kInvalidReplyText);
    EXPECT_TRUE(state.InvalidReply);
}

TEST(LibmodbusCrc, VendorFramesMatchLibmodbusFraming) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // A libmodbus client on the slave end adds its own CRC to each raw body; the bytes read on the
    // master end are compared with our framing.
    modbus_t* ctx = modbus_new_rtu(pty.slavePath.c_str(), 9600, 'N', 8, 1);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(modbus_connect(ctx), 0);
    // Six header bytes are followed by 240 data bytes (i*5+3, wrapping), giving a long body.
    Frame block{1, 101, 1, 2, 7, 240};
    for (int i = 0; i < 240; ++i) block.push_back(static_cast<uint8_t>(i * 5 + 3));
    const Frame bodies[] = {
        {1, 100, 0, 6, 0, 0}, {254, 100, 4, 2, 0, 0}, {1, 101, 0, 9, 0, 1, 3},
        {7, 101, 0, 5, 0, 3, 31, 12, 25}, {1, 100, 0, 14, 0, 1, 0x5A}, block,
    };
    for (const Frame& body : bodies) {
        ASSERT_EQ(modbus_send_raw_request(ctx, body.data(), static_cast<int>(body.size())),
                  static_cast<int>(body.size()) + 2);
        std::string sent;
        // The terminal may deliver a frame in pieces, so reading goes on until body plus CRC has
        // arrived or a read fails.
        while (sent.size() < body.size() + 2 && pty.ReadMaster(sent, 1000)) {
        }
        EXPECT_EQ(Frame(sent.begin(), sent.end()), testing::WithCrc(body));
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

}  // namespace
}  // namespace taleron
