// The text screen, its transfer to the LCD controller and the drawing.
#include <gtest/gtest.h>

#include <QDir>

#include "EmulatorFixture.h"
#include "Interface.h"
#include "LcdFont.h"

namespace simvane {
namespace {

using testing::Picture;
using testing::ScreenText;

// A display-model device with a fresh RAM, origin and pens, as after power-up.
struct DisplayDevice {
    Device d;
    explicit DisplayDevice(uint16_t model = 1) {
        d.ModelIndex = model;
        if (d.DisplayModel()) {
            LcdInit(d);
            CreatePens(d);
        }
    }
    void Show(const std::string& text) { ShowScreenText(d, reinterpret_cast<const uint8_t*>(text.c_str())); }
    void RenderCycle(SimvaneSurface* s, int calls = 12) {
        d.DrawContext = s;
        for (int i = 0; i < calls; ++i) RenderLcdPage(d);
        d.DrawContext = nullptr;
    }
};

std::string Blank(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '\x80';
    return s;
}

TEST(ScreenTextTest, RowBreaksEndsAndWrapping) {
    struct Case {
        std::string text, screen;
    } cases[] = {
        {"I\r\rQ\rESC", "I           |            |Q           |ESC         |"},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKL|M           |            |            |"},
        {"", "            |            |            |            |"},
        {"ABCDEFGHIJKL\rX", "ABCDEFGHIJKL|            |X           |            |"},
        {"\rA\r\r\rB", "            |A           |            |            |"},
        {Blank("ON OFF"), "ON OFF      |            |            |            |"},
        {" >", ">>          |            |            |            |"},
    };
    for (const Case& c : cases) {
        DisplayDevice dev;
        dev.Show(c.text);
        EXPECT_EQ(ScreenText(dev.d), c.screen) << c.text;
    }
}

TEST(LcdFontTest, GlyphsOfTheDeviceFont) {
    struct Case {
        uint16_t code;
        std::array<uint8_t, 7> bytes;
    } cases[] = {
        {'0', {0x00, 0x7F, 0x41, 0x41, 0x41, 0x7F, 0x00}},
        {'A', {0x00, 0x7C, 0x12, 0x11, 0x12, 0x7C, 0x00}},
        {0x00, {0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00}},
        {0x01, {0, 0, 0, 0, 0, 0, 0}},
        {0x1C, {0x00, 0x38, 0x30, 0x28, 0x04, 0x02, 0x00}},
        {0x1D, {0x00, 0x00, 0x00, 0x66, 0x66, 0x00, 0x00}},
        {0x85, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}},
        {0x8A, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
        {0x7F, {0, 0, 0, 0, 0, 0, 0}},
        {0x80, {0, 0, 0, 0, 0, 0, 0}},
        {322, {0, 0, 0, 0, 0, 0, 0}},
        {0xFFFF, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 7; ++i) EXPECT_EQ(GlyphColumn(c.code, i), c.bytes[i]) << c.code << " col " << i;
    // Every printable character draws something, and 0x20 is not a blank.
    for (int c = 0x20; c <= 0x7E; ++c) {
        int ink = 0;
        for (int i = 0; i < 7; ++i) ink += GlyphColumn(static_cast<uint16_t>(c), i);
        EXPECT_GT(ink, 0) << c;
    }
    // Inverted digits are the digits white on black.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GlyphColumn(0x09 + 8, i), static_cast<uint8_t>(~GlyphColumn('8', i)));
}

TEST(LcdControllerTest, CommandsMovePageAndColumn) {
    DisplayDevice dev;
    Device& d = dev.d;
    LcdWriteCommand(d, 0xB0);
    EXPECT_EQ(d.LcdPageOffset, 8);
    LcdWriteCommand(d, 0xB7);
    EXPECT_EQ(d.LcdPageOffset, 64);
    LcdWriteCommand(d, 0xB8);
    EXPECT_EQ(d.LcdPageOffset, 0);
    LcdWriteCommand(d, 0x15);
    LcdWriteCommand(d, 0x06);
    EXPECT_EQ(d.LcdColumn, 86);
    LcdWriteCommand(d, 0xA2);   // set-up commands change nothing
    LcdWriteCommand(d, 0x2F);
    EXPECT_EQ(d.LcdColumn, 86);
    EXPECT_EQ(d.LcdPageOffset, 0);
    LcdWriteData(d, 1, 0xB1);
    EXPECT_EQ(d.LcdPageOffset, 16);
    LcdWriteData(d, 2, 0xB2);   // unknown kind: nothing
    EXPECT_EQ(d.LcdPageOffset, 16);
    LcdWriteData(d, 0, 0x00);   // a data byte advances the column
    EXPECT_EQ(d.LcdColumn, 87);

    DisplayDevice led(2);
    LcdWriteCommand(led.d, 0xB3);
    LcdWriteData(led.d, 0, 0xFF);
    EXPECT_EQ(led.d.LcdPageOffset, 0);
    EXPECT_EQ(led.d.LcdColumn, 0);
}

TEST(LcdControllerTest, TextBytePixelsAtOneAndSixTenthsScale) {
    DisplayDevice dev;
    Picture pic;
    Device& d = dev.d;
    d.DrawContext = &pic.surface;
    LcdWriteCommand(d, 0xB0);
    LcdWriteCommand(d, 0x11);
    LcdWriteCommand(d, 0x01);     // column 17: x = -5 + 27 = 22
    LcdWriteData(d, 0, 0x7C);     // bits 2..6
    const int ys[8] = {137, 138, 140, 141, 143, 145, 146, 148};
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(pic.At(22, ys[bit]), bit >= 2 && bit <= 6 ? kPixelOn : kPixelOff) << bit;
    EXPECT_EQ(pic.At(22, 139), 0u) << "rows between scaled pixels stay untouched";

    // Columns 4 to 101 are drawn; x below 0 or above 156 is dropped.
    struct Case {
        uint8_t column;
        int x;
        bool drawn;
    } cases[] = {{3, -1, false}, {4, 1, true}, {101, 156, true}, {102, 158, false}};
    for (const Case& c : cases) {
        Picture p;
        d.DrawContext = &p.surface;
        LcdWriteCommand(d, static_cast<uint8_t>(0x10 | (c.column >> 4)));
        LcdWriteCommand(d, static_cast<uint8_t>(c.column & 0x0F));
        LcdWriteData(d, 0, 0xFF);
        int painted = 0;
        for (int x = 0; x < p.image.width(); ++x) painted += p.At(x, 137) == kPixelOn;
        EXPECT_EQ(painted, c.drawn ? 1 : 0) << int(c.column);
        if (c.drawn) {
            EXPECT_EQ(p.At(c.x, 137), kPixelOn);
        }
        EXPECT_EQ(d.LcdColumn, c.column + 1);
    }
}

TEST(LcdControllerTest, IconColumnsDriveThreeSevenSegmentDigits) {
    DisplayDevice dev;
    Device& d = dev.d;
    // Centre pixel of each segment of a digit at x, y = 120 (origin y - 5).
    auto centre = [](int x, int seg) {
        const int pts[7][2] = {{0, 3}, {3, 6}, {0, 9}, {3, 12}, {6, 9}, {6, 3}, {3, 0}};
        return std::pair<int, int>{x + pts[seg][0], 120 + pts[seg][1]};
    };
    struct Case {
        int column, digitX, segment;
    } cases[] = {{91, 125, 0}, {97, 125, 6}, {99, 135, 5}, {100, 135, 6}, {101, 135, 0}, {105, 135, 4},
                 {106, 145, 0}, {112, 145, 6}};
    for (const Case& c : cases) {
        Picture pic;
        d.DrawContext = &pic.surface;
        LcdWriteCommand(d, 0xB8);
        LcdWriteCommand(d, static_cast<uint8_t>(0x10 | (c.column >> 4)));
        LcdWriteCommand(d, static_cast<uint8_t>(c.column & 0x0F));
        LcdWriteData(d, 0, 1);
        auto [x, y] = centre(c.digitX, c.segment);
        EXPECT_EQ(pic.At(x, y), kSegmentColour) << c.column;
        LcdWriteCommand(d, static_cast<uint8_t>(c.column & 0x0F));
        LcdWriteData(d, 0, 0);   // a 0 byte erases the segment with the background pen
        EXPECT_EQ(pic.At(x, y), kPixelOff) << c.column;
    }
    // Columns outside the digits draw nothing.
    for (int column : {86, 90, 98, 113}) {
        Picture pic;
        d.DrawContext = &pic.surface;
        LcdWriteCommand(d, static_cast<uint8_t>(0x10 | (column >> 4)));
        LcdWriteCommand(d, static_cast<uint8_t>(column & 0x0F));
        LcdWriteData(d, 0, 0xFF);
        EXPECT_EQ(pic.image, [] { QImage i(243, 308, QImage::Format_ARGB32); i.fill(Qt::transparent); return i; }())
            << column;
    }
}

TEST(RenderLcdPageTest, TwelveCallsDrawTheWholeScreenAndIcons) {
    DisplayDevice dev;
    dev.Show("A");
    for (int i = 5; i <= 11; ++i) dev.d.ram.IconRow[i] = 1;   // first digit: all segments
    // The controller starts on the page the previous cycle ended with.
    dev.RenderCycle(nullptr);
    Picture pic;
    int calls = 0;
    dev.d.DrawContext = &pic.surface;
    do {
        RenderLcdPage(dev.d);
        ++calls;
    } while (!(dev.d.ram.RenderPage == 0 && dev.d.ram.RenderIconBytesLeft == 0 && dev.d.ram.RenderPageBytes == 0));
    EXPECT_EQ(calls, 12);
    // "A" at row 0, column 0: its first column at x 20 is blank, its second at x 22.
    EXPECT_EQ(pic.At(20, 140), kPixelOff);
    EXPECT_EQ(pic.At(22, 140), kPixelOn);
    EXPECT_EQ(pic.At(22, 137), kPixelOff);
    // Row 3 (page offset 32) is drawn blank, down to y 125 + 51 + 11.
    EXPECT_EQ(pic.At(22, 125 + 51 + 11), kPixelOff);
    // The trailing zero bytes blank columns 100 and 101 (x 155, 156).
    EXPECT_EQ(pic.At(156, 137), kPixelOff);
    EXPECT_EQ(pic.At(157, 137), 0u);
    EXPECT_EQ(pic.At(128, 126), kSegmentColour);   // middle segment of the first digit
    EXPECT_EQ(pic.At(138, 126), kPixelOff);        // second digit dark
}

TEST(RenderLcdPageTest, NullSurfaceStillAdvancesTheController) {
    DisplayDevice drawn, headless;
    Picture pic;
    for (int i = 0; i < 17; ++i) {
        drawn.RenderCycle(&pic.surface, 1);
        headless.RenderCycle(nullptr, 1);
        ASSERT_EQ(drawn.d.LcdColumn, headless.d.LcdColumn) << i;
        ASSERT_EQ(drawn.d.LcdPageOffset, headless.d.LcdPageOffset) << i;
    }
}

TEST(RenderLcdPageTest, LedModelsDrawNothing) {
    DisplayDevice led(3);
    led.Show("PROGRAM");
    Picture pic;
    QImage before = pic.image;
    led.RenderCycle(&pic.surface, 24);
    EXPECT_EQ(pic.image, before);
    EXPECT_EQ(ScreenText(led.d).substr(0, 7), "PROGRAM");
}

TEST(CursorBlinkTest, TogglesEverySixTenthsAndRestoresOnlyItsOwnGlyph) {
    DisplayDevice dev;
    DeviceRam& r = dev.d.ram;
    // The blink once 600 ms have passed: the cell under the cursor.
    auto blink = [&] {
        r.TenthsCounter = 6;
        CursorBlink(dev.d);
        return r.ScreenBuffer[12];
    };
    dev.Show("PROGRAM\rRUN");
    r.CursorRow = 1;
    r.CursorColumn = 0;
    r.TenthsCounter = 5;
    CursorBlink(dev.d);
    EXPECT_EQ(r.ScreenBuffer[12], 'R') << "not yet 600 ms";
    EXPECT_EQ(blink(), 0x00);
    EXPECT_EQ(r.TenthsCounter, 0);
    EXPECT_EQ(blink(), 'R');

    // Arrow cursor; a new text meanwhile: the blink restores the new character.
    r.CursorKind = 2;
    EXPECT_EQ(blink(), 0x1C);
    dev.Show("X\rY");
    EXPECT_EQ(blink(), 'Y');

    // A screen that rewrote the cell directly is not overwritten on the off phase.
    blink();
    r.ScreenBuffer[12] = 'Z';
    EXPECT_EQ(blink(), 'Z');

    // A cursor outside the screen changes nothing.
    r.CursorRow = 9;
    blink();
    EXPECT_EQ(ScreenText(dev.d), "X           |Z           |            |            |");
}

// Renders the main menu and a line of every glyph group to a PNG for a look.
TEST(RenderLcdPageTest, PictureOfTheMainMenu) {
    testing::FakeClock clock;
    QTemporaryDir dir;
    Device d;
    clock.Attach(d);
    InitialiseDevice(d, dir.filePath("p.LAD").toStdString().c_str(), 1);
    Picture pic;
    pic.image.fill(QColor(0, 255, 128));   // the LCD area of the device picture
    for (int i = 0; i < 24; ++i) RunDeviceStep(d, &pic.surface);
    EXPECT_EQ(pic.At(22, 140), kPixelOn) << "the P of PROGRAM";
    const char* out = std::getenv("SIMVANE_PICTURE_DIR");
    QString folder = out ? QString::fromLocal8Bit(out) : QDir::tempPath();
    EXPECT_TRUE(pic.image.copy(0, 110, 170, 90).scaled(680, 360).save(folder + "/simvane-mainmenu.png"));

    // Every glyph of the font, 48 at a time.
    for (int first = 0; first < kGlyphCount; first += 48) {
        for (int i = 0; i < 48; ++i) d.ram.ScreenBuffer[i] = static_cast<uint16_t>(first + i < kGlyphCount ? first + i : 0x80);
        d.ram.CursorRow = 9;
        for (int i = 0; i < 12; ++i) RunDeviceStep(d, &pic.surface);
        pic.image.copy(0, 110, 170, 90).scaled(680, 360).save(folder + QString("/simvane-font-%1.png").arg(first / 48));
    }
}

} // namespace
} // namespace simvane
