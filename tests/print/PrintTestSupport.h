// A printer for tests that records every printed line per page, the dots and
// the end of the document, and a provider that hands it out (or refuses).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/PrintSurface.h"

namespace taleron::testing {

struct PrintRecord {
    std::vector<std::vector<std::string>> pages{{}};
    std::vector<int> xOfLine;  // horizontal position of every line, in print order
    std::vector<std::pair<int, int>> dots;
    int endDocs = 0;
    int setups = 0;
    int orientation = 0;

    std::vector<std::string> AllLines() const {
        std::vector<std::string> all;
        for (const auto& p : pages) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
};

class RecordingSurface : public PrintSurface {
public:
    explicit RecordingSurface(PrintRecord& r) : r_(r) {}
    void PrintLine(const std::string& text) override {
        r_.pages.back().push_back(text);
        r_.xOfLine.push_back(x_);
        x_ = 0;
    }
    void SetCurrentX(int twips) override { x_ = twips; }
    void SetDrawWidth(int) override {}
    void DrawDot(int x, int y) override { r_.dots.emplace_back(x, y); }
    void NewPage() override { r_.pages.emplace_back(); }
    void EndDoc() override { ++r_.endDocs; }

private:
    PrintRecord& r_;
    int x_ = 0;
};

class RecordingPrinters : public PrinterProvider {
public:
    std::unique_ptr<PrintSurface> SetupPrinter(int orientation, int /*reportTextId*/) override {
        ++record.setups;
        record.orientation = orientation;
        if (refuse) return nullptr;
        return std::make_unique<RecordingSurface>(record);
    }
    PrintRecord record;
    bool refuse = false;
};

}  // namespace taleron::testing
