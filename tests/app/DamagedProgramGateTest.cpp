// A damaged program file through the started program: F5, the Device
// Simulator command and the download each stop at the compile gate with its
// request to verify the program, in the user's language, and the Program
// Errors list names what is damaged and where (its line, or its message). The compiler's own
// run-time failure text never reaches the user.
#include "app/ApplicationFixture.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>

#include "base/AppPaths.h"
#include "base/StringTable.h"
#include "comm/ui/TransferDialog.h"
#include "sim/ui/frmDevSimulation.h"
#include "document/ProgramFile.h"
#include "document/ProgramLock.h"

namespace taleron {
namespace {

using testing::ApplicationTest;

class DamagedProgramGateTest : public ApplicationTest {
protected:
    // The rows of the Program Errors window as it shows them: line, location
    // and description.
    std::vector<std::string> ShownRows() {
        std::vector<std::string> rows;
        QTableWidget* grid = Errors().gd1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            std::string row;
            for (int c = 2; c <= 4; ++c)
                row += (c > 2 ? "|" : "") + (grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "");
            rows.push_back(row);
        }
        return rows;
    }

    // The download from the Transfer dialog: PC to device, then Close.
    void Download() {
        bool clicked = false;
        QTimer::singleShot(0, [&clicked] {
            auto* dialog = qobject_cast<transfer_form*>(QApplication::activeModalWidget());
            if (!dialog) return;
            testing::Click(dialog->pc_to_zov);
            clicked = true;
            testing::Click(dialog->Command2);
        });
        Main().Item("mnuTransferProg")->trigger();
        EXPECT_TRUE(clicked);
    }
};

TEST_F(DamagedProgramGateTest, EveryGateNamesTheDamagedElementInTheUsersLanguage) {
    const std::string folder = JoinPath(DataFolder(), "damaged-gate");
    std::filesystem::create_directories(folder);
    // Line 2 of a program of two rungs (I1 to Q1, I2 to Q2), damaged.
    struct File {
        const char* name;
        std::vector<std::pair<int, int16_t>> cells;  // offset and value on line 2
        const char* location[3];                     // English, Portuguese, Polish
        std::string message;                         // X1's first line, when set
    } files[] = {
        // An output numbered beyond the base unit's four.
        {"q5.q53", {{kCoilNumberOffset, 214}}, {"Coil", "Bobina", "Coil"}, {}},
        // A contact whose number has no operand at all.
        {"m32767.q53", {{0, 'M'}, {1, 32767}}, {"Contact - 1", "Contato - 1", "Contact - 1"}, {}},
        // Line 2 shows message X1, whose field names analog input 9.
        {"x1-v9.q53", {{kCoilCodeOffset, 'X'}, {kCoilNumberOffset, 210}}, {}, "Level \x60\x04\x09   "},
    };
    const int16_t offsets[] = {0, 900, 1800};
    for (const File& f : files) {
        ProgramModel doc;
        const int16_t rung[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int line : {0, 1})
            for (int i = 0; i < 12; ++i) doc.Cell(line, i) = rung[i];
        doc.Cell(1, 1) = doc.Cell(1, 11) = 211;
        for (auto [offset, value] : f.cells) doc.Cell(1, offset) = value;
        if (!f.message.empty()) std::copy(f.message.begin(), f.message.end(), doc.Ladder.SoftText[0].begin());
        const std::string path = JoinPath(folder, f.name);
        ASSERT_TRUE(SaveProgramFile(doc, path));
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(offsets[k]));
            WriteLanguage(offsets[k]);
            Start(path);
            ASSERT_EQ(Program().Cell(1, f.cells.back().first), f.cells.back().second);
            const std::string gate = ResText(4257) + ResText(4258);
            const std::string row = f.message.empty() ? std::string("002|") + f.location[k] + "|" + ResText(4330)
                                                      : "--|--|" + ResText(4366) + "1";
            EXPECT_EQ(ShownRows(), std::vector<std::string>{row});

            messages.shown.clear();
            testing::Key(Qt::Key_F5);
            EXPECT_FALSE(Simulation().RunMode);
            Main().Item("mnuOptionDevSim")->trigger();
            EXPECT_EQ(Main().findChild<frmDevSimulation*>(), nullptr);
            Download();
            std::vector<std::string> shown;
            for (const auto& m : messages.shown) shown.push_back(m.text);
            EXPECT_EQ(shown, (std::vector<std::string>{gate, gate, gate}));
            EXPECT_EQ(ShownRows(), std::vector<std::string>{row});
            app.reset();
            ReleaseProgramFile(path);
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace taleron
