// An in-memory serial line with a virtual clock for the device link's tests.
// A scripted device answers every written frame with chunks of bytes, each
// delivered a given number of virtual milliseconds after the previous one;
// waits jump straight to the next delivery or deadline, so no test waits for
// real time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/SerialPort.h"

namespace taleron::testing {

struct Chunk {
    int64_t delayMs;  // after the write, or after the previous chunk
    Frame bytes;
};

// What every serial line of the tests keeps alike: the open flag and the
// bytes received and not yet read, which closing the port throws away.
class BufferedTestPort : public SerialPort {
public:
    void Close() override {
        open_ = false;
        buffer_.clear();
    }
    bool IsOpen() const override { return open_; }
    void ClearBuffers() override { buffer_.clear(); }
    std::size_t BytesAvailable() const override { return buffer_.size(); }
    Frame ReadAll() override {
        Frame out;
        out.swap(buffer_);
        return out;
    }

protected:
    bool open_ = false;
    Frame buffer_;
};

class FakeSerialLine : public BufferedTestPort, public LinkClock {
public:
    // Answers a written frame; no chunks means silence.
    std::function<std::vector<Chunk>(const Frame&)> Device;
    // Runs at the start of every wait (e.g. to press Stop).
    std::function<void()> OnWait;

    bool failOpen = false;
    bool failWrite = false;
    std::vector<Frame> written;
    std::vector<int64_t> writeTimes;
    std::vector<int> sleeps;
    int opens = 0;
    int lastPortNo = 0;
    SerialLineSettings lastLine;

    bool Open(int portNo, const SerialLineSettings& line, std::string& error) override {
        if (failOpen) {
            error = "Port not found";
            return false;
        }
        open_ = true;
        ++opens;
        lastPortNo = portNo;
        lastLine = line;
        return true;
    }
    bool Write(const Frame& bytes, std::string& error) override {
        if (failWrite) {
            error = "Write failed";
            return false;
        }
        written.push_back(bytes);
        writeTimes.push_back(now_);
        if (Device) {
            int64_t t = now_;
            for (Chunk& c : Device(bytes)) {
                t += c.delayMs;
                pending_.push_back({t, std::move(c.bytes)});
            }
        }
        return true;
    }

    int64_t NowMs() override { return now_; }
    void Sleep(int ms) override {
        sleeps.push_back(ms);
        now_ += ms;
        // Bytes still arrive while the thread sleeps; nobody is told until
        // the next wait.
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->at > now_) {
                ++it;
                continue;
            }
            if (open_) buffer_.insert(buffer_.end(), it->bytes.begin(), it->bytes.end());
            it = pending_.erase(it);
        }
    }
    void WaitForEvents(int64_t deadlineMs) override {
        if (OnWait) OnWait();
        auto next = std::min_element(pending_.begin(), pending_.end(),
                                     [](const Pending& a, const Pending& b) { return a.at < b.at; });
        if (next != pending_.end() && next->at <= deadlineMs) {
            now_ = std::max(now_, next->at);
            Frame bytes = std::move(next->bytes);
            pending_.erase(next);
            if (open_) {
                buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
                if (DataArrived) DataArrived();
            }
            return;
        }
        if (deadlineMs == kNoDeadline) throw std::logic_error("wait without deadline or delivery");
        now_ = std::max(now_, deadlineMs);
    }

private:
    struct Pending {
        int64_t at;
        Frame bytes;
    };
    int64_t now_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace taleron::testing
