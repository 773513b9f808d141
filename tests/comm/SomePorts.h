// A serial port for the port scan and the port settings dialog: only some
// COM numbers exist, some of them may be refused to this user, and some may
// have device names.
#pragma once

#include <map>
#include <set>
#include <string>

#include "comm/SerialPort.h"

namespace taleron::testing {

class SomePorts final : public SerialPort {
public:
    std::set<int> present;
    std::set<int> refused;
    std::map<int, std::string> names;
    int opens = 0;
    bool open = false;
    bool denied = false;
    bool Open(int portNo, const SerialLineSettings&, std::string& error) override {
        ++opens;
        denied = refused.count(portNo) > 0;
        if (!present.count(portNo) || denied) {
            error = "The serial port cannot be opened.";
            return false;
        }
        open = true;
        return true;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    void ClearBuffers() override {}
    bool Write(const Frame&, std::string&) override { return true; }
    std::size_t BytesAvailable() const override { return 0; }
    Frame ReadAll() override { return {}; }
    std::string DeviceName(int portNo) const override { return names.count(portNo) ? names.at(portNo) : ""; }
    bool AccessDenied() const override { return denied; }
};

}  // namespace taleron::testing
