// The field engine: editing within limits, the timer zero guard, the cursor
// over points, conditional fields and drawing a stored value below its range.
#include "ScreenFixture.h"
#include "ScreenRules.h"

namespace simvane {
namespace {

using namespace testing;

class ValueScreenTest : public ScreenFixture {
protected:
    void OpenModbus() {
        Press(Ok);      // PROGRAM
        Press(Up);      // MODBUS COFG
        Press(Ok);
    }
    uint16_t Cell(int row, int col) const { return d.ram.ScreenBuffer[row * 12 + col]; }

    // A timer screen over local bytes, as the timer set-up would point it.
    uint8_t mode = 0, units = 0, minutes = 0, seconds = 0;
    uint8_t preset[2] = {1, 0};
    void TimerScreen() {
        d.ram.ScreenNo = 1;
        d.ram.FieldCount = 21;
        d.ram.EditPointers[2] = &mode;
        d.ram.EditPointers[3] = &units;
        d.ram.EditPointers[5] = preset;
        d.ram.EditPointers[6] = d.ram.EditPointers[8] = &minutes;
        d.ram.EditPointers[7] = d.ram.EditPointers[9] = &seconds;
        DrawAllFields(d);
    }
    std::string Cells(int row, int col, int n) const { return Row(row).substr(static_cast<size_t>(col), n); }
    // Field `field` of the timer screen opened for editing.
    void EditTimerField(int field) {
        d.ram.FieldIndex = static_cast<int8_t>(field);
        FieldEditBegin(d);
    }
    // Digit p of the edited field raised (step 1) or lowered (step -1), and
    // the field drawn: the minutes or seconds as the screen shows them.
    std::string StepDigit(int p, int step) {
        if (step > 0)
            DigitUp(d, p);
        else
            DigitDown(d, p);
        DrawEditedField(d);
        return Cells(3, 7, 2);
    }
};

TEST_F(ValueScreenTest, ModbusSettingsEditedWithinLimitsAndSaved) {
    PowerUp({}, 247);
    OpenModbus();
    EXPECT_EQ(d.ram.ScreenNo, 12);
    EXPECT_EQ(Screen(), "SLV ID  247 |BAUD    9600|PARITY  NONE|STOPBIT 1   |");
    // Raising the hundreds of 247 gives 047, not a value above the maximum.
    Press(Alt);
    Press(Up);
    EXPECT_EQ(Row(0), "SLV ID  047 ");
    // ESC while editing restores the stored value and keeps the screen.
    Press(Esc);
    EXPECT_EQ(d.ram.EditMode, 0);
    EXPECT_EQ(d.ram.CurrentNode, ParameterScreenNode);
    EXPECT_EQ(Row(0), "SLV ID  247 ");
    Press(Alt);
    Press(Up);
    Press(Ok);
    EXPECT_EQ(d.ram.Settings[kSettingsSlaveId], 47);
    // A choice field wraps from its minimum to its maximum (0300 baud, index 5).
    Press(Right);
    EXPECT_EQ(d.ram.CursorRow, 1);
    Press(Alt);
    Press(Down);
    EXPECT_EQ(Row(1), "BAUD    0300");
    Press(Up);
    EXPECT_EQ(Row(1), "BAUD    9600") << "and from its maximum back to its minimum";
    Press(Down);
    Press(Ok);
    // OK saves the settings into the image file and returns to the menu.
    Press(Ok);
    EXPECT_EQ(ImageByte(8148 + kSettingsSlaveId), 47);
    EXPECT_EQ(ImageByte(8148 + kSettingsBaud), 5);
    EXPECT_EQ(d.ram.CurrentNode, ProgramMenu);
    EXPECT_EQ(d.ram.CursorRow, 3);
}

TEST_F(ValueScreenTest, SlaveIdBelowItsMinimumIsRepairedWhenShown) {
    PowerUp({}, 1);
    d.ram.Settings[kSettingsSlaveId] = 0;
    OpenModbus();
    EXPECT_EQ(Row(0), "SLV ID  001 ");
    EXPECT_EQ(d.ram.Settings[kSettingsSlaveId], 1);
}

TEST_F(ValueScreenTest, TimerPresetInTenthsCanNeverBecomeZero) {
    PowerUp();
    TimerScreen();
    EXPECT_EQ(Cells(3, 4, 5), "000.1");
    EditTimerField(5);
    EXPECT_EQ(d.ram.CursorColumn, 4);
    for (int i = 0; i < 3; ++i) EditCursorMove(d, 1);
    EXPECT_EQ(d.ram.CursorColumn, 8) << "the point cell is skipped";
    ScreenKey(d, 23);
    EXPECT_EQ(Cells(3, 4, 5), "000.9") << "decreasing 000.1 gives 000.9, not 0";
    ScreenKey(d, 18);
    EXPECT_EQ(Cells(3, 4, 5), "000.1") << "increasing 000.9 wraps to 000.1, not 0";
    ScreenKey(d, 18);
    EXPECT_EQ(Cells(3, 4, 5), "000.2");
    EditCursorMove(d, 1);
    EXPECT_EQ(d.ram.CursorColumn, 4) << "past the last digit the cursor wraps to the first";
    EditCursorMove(d, -1);
    EditCursorMove(d, -1);
    EXPECT_EQ(d.ram.CursorColumn, 6) << "moving left skips the point too";
    ScreenKey(d, 22);
    EXPECT_EQ(preset[0], 2);
    EXPECT_EQ(preset[1], 0);
}

TEST_F(ValueScreenTest, TimerMinutesAndSecondsGuardOnlyWhenTheOtherPartIsZero) {
    PowerUp();
    units = 1;
    seconds = 1;
    TimerScreen();
    EXPECT_EQ(Cells(3, 4, 5), "00?01");
    EditTimerField(7);
    d.ram.CursorColumn = 8;
    EXPECT_EQ(StepDigit(1, -1), "09");
    FieldEditEnd(d);
    EXPECT_EQ(seconds, 9);

    seconds = 1;
    minutes = 2;
    TimerScreen();
    EditTimerField(7);
    EXPECT_EQ(StepDigit(1, -1), "00") << "two minutes and no seconds is a valid preset";
}

TEST_F(ValueScreenTest, DigitLimitsAgainstTheMaximumAndMinimum) {
    PowerUp({}, 199);
    OpenModbus();
    Press(Alt);
    Press(Up);
    EXPECT_EQ(Row(0), "SLV ID  200 ") << "299 is above 247: the digits after the raised one are cleared";
    Press(Right, 2);
    Press(Up, 8);
    EXPECT_EQ(Row(0), "SLV ID  208 ");
    Press(Left, 2);
    Press(Down, 3);
    EXPECT_EQ(Row(0), "SLV ID  208 ") << "2, 1, 0, then 9 above the maximum takes the maximum's digit";
    Press(Esc);
    // Minutes: a tens digit above the maximum's becomes 0.
    units = 2;
    seconds = 59;
    TimerScreen();
    EditTimerField(9);
    EXPECT_EQ(StepDigit(0, 1), "09");
    EXPECT_EQ(StepDigit(0, -1), "59") << "and decreasing from 0 takes the maximum's digit";
}

TEST_F(ValueScreenTest, ConditionalFieldsFollowTheirControllingField) {
    PowerUp();
    TimerScreen();
    struct Case {
        uint8_t mode;
        bool shown;
    } cases[] = {{0, false}, {2, false}, {3, true}, {4, true}, {5, true}, {6, true}, {7, false}};
    for (const Case& c : cases) {
        mode = c.mode;
        EXPECT_EQ(VisibleField(d, 10, 1) == 10, c.shown) << int(c.mode);
        EXPECT_EQ(VisibleField(d, 18, -1) == 18, c.shown) << int(c.mode);
    }
    units = 1;
    EXPECT_EQ(VisibleField(d, 5, 1), 6) << "the tenths preset gives way to minutes";
    units = 2;
    EXPECT_EQ(VisibleField(d, 5, 1), 8);
}

TEST_F(ValueScreenTest, ChoiceGlyphsOfTheScreens) {
    std::string baud;
    for (int i = 119; i < 147; ++i) baud += static_cast<char>(kChoiceGlyphs[i]);
    EXPECT_EQ(baud, "9600480024001200060003000110");
    EXPECT_EQ(kChoiceGlyphs[147], 'E');
    EXPECT_EQ(kChoiceGlyphs[155], 'M');
    EXPECT_EQ(kChoiceGlyphs[156], 0x80);
    EXPECT_EQ(kChoiceGlyphs[255], 0x80);
    EXPECT_EQ(kChoiceGlyphs[91], 'O');
    EXPECT_EQ(kChoiceGlyphs[117], '1');
    EXPECT_EQ(kChoiceGlyphs[75], 0xD2);
    EXPECT_EQ(kChoiceGlyphs[90], 0xB1);
}

TEST_F(ValueScreenTest, TimerModesShowTheirLettersAndForeignValuesStayInTheTable) {
    PowerUp();
    for (uint8_t m : {0, 3, 4, 12}) {
        mode = m;
        TimerScreen();
        EXPECT_EQ(Cell(0, 0), "ADEM"[m == 0 ? 0 : m == 3 ? 1 : m == 4 ? 2 : 3]) << int(m);
    }
    mode = 100;   // from a foreign file: a blank, not a read outside the table
    TimerScreen();
    EXPECT_EQ(Cell(0, 0), 0x80);
}

// A field count left by a longer screen (the input/output screen's 17 fields)
// never takes the field search, the drawing or an edit past a shorter table.
TEST_F(ValueScreenTest, FieldCountLeftByAnotherScreenStaysInsideTheTable) {
    PowerUp();
    d.ram.ScreenNo = 2;   // the counter screen: 10 fields
    d.ram.FieldCount = 17;
    for (int step : {1, -1}) {
        d.ram.FieldIndex = 0;
        for (int i = 0; i < 25; ++i) {
            FieldNext(d, step);
            ASSERT_LT(d.ram.FieldIndex, 10) << step << " " << i;
        }
    }
    d.ram.FieldIndex = 12;
    FieldEditBegin(d);
    EXPECT_EQ(d.ram.EditMode, 0) << "no edit of a field the screen does not have";
    EXPECT_EQ(FieldValue(d, 12), 0u);
}

} // namespace
} // namespace simvane
