// What the user meets opening, saving and sending program files, and undoing
// the edits made to them: keys, clicks, drops and files on the application
// built by start-up.
#include "app/ApplicationFixture.h"

#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "base/AppPaths.h"
#include "document/ProgramFile.h"
#include "editor/ui/Toolbox.h"

namespace taleron {
namespace {

using testing::ApplicationTest;
using testing::Click;
using testing::Key;

class ProgramFilesTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        folder = JoinPath(DataFolder(), "program-files");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        ApplicationTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    // Writes a program file in the test's folder.
    std::string Write(const std::string& name, const ProgramModel& program) {
        const std::string path = JoinPath(folder, name);
        EXPECT_TRUE(SaveProgramFile(program, path));
        return path;
    }
    // The comment boxes of the toolbox's rows, as they show.
    std::vector<std::string> ToolboxComments(int rows) {
        std::vector<std::string> shown;
        for (int k = 0; k < rows; ++k) shown.push_back(Toolbox().Text1[k]->text().toStdString());
        return shown;
    }
    std::string folder;
};

// The comments of the program just read fill the toolbox's rows, whichever
// way it came: the Open dialog, a drop on the editor; New empties them.
TEST_F(ProgramFilesTest, TheToolboxRowsShowTheCommentsOfTheProgramRead) {
    ProgramModel pump;
    pump.Comments.BaseInputComments[0] = "Pump start";
    pump.Comments.BaseInputComments[2] = "Level high";
    pump.Comments.TimerComments[1] = "Run on";
    ProgramModel fan;
    fan.Comments.BaseInputComments[1] = "Fan on";
    fan.Comments.TimerComments[0] = "Delay";
    const std::string pumpFile = Write("pump.q53", pump), fanFile = Write("fan.q53", fan);
    Start();
    ASSERT_EQ(Toolbox().Button("Inputs")->isChecked(), true);

    dialogs.answers = {pumpFile};
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Program().ProgramPath, pumpFile);
    EXPECT_EQ(ToolboxComments(3), (std::vector<std::string>{"Pump start", "", "Level high"})) << "Open, inputs";

    // The timers shown while a program is dropped.
    Toolbox().Button("Timers")->trigger();
    ASSERT_EQ(ToolboxComments(2), (std::vector<std::string>{"", "Run on"}));
    ASSERT_TRUE(testing::DropFile(&Grid(), fanFile));
    ASSERT_EQ(Program().ProgramPath, fanFile);
    EXPECT_EQ(ToolboxComments(2), (std::vector<std::string>{"Delay", ""})) << "drop, timers";

    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ToolboxComments(2), (std::vector<std::string>{"", ""})) << "New";
}

}  // namespace
}  // namespace taleron
