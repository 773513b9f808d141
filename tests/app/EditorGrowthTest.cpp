// The editor's cells follow the main window: in a window smaller than the
// screen the ten lines and every cell column still show, and the cells take
// the size the screen gives them again when the window is maximised. (These
// tests also run on the screens listed in CMakeLists.txt.)
#include "app/ApplicationFixture.h"

#include <QScreen>
#include <QScrollBar>

namespace taleron {
namespace {

using testing::ApplicationTest;

class EditorGrowthTest : public ApplicationTest {
protected:
    std::string OnScreen() const {
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        return std::to_string(s.width()) + "x" + std::to_string(s.height());
    }
    // Every cell of the ten lines lies whole in the editor's view, above the
    // error list: the contacts, the connections and the coil of each line,
    // and the line's comment too when the cells are larger than designed.
    void ExpectTenLinesAndEveryColumn(const std::string& when) {
        const std::string at = OnScreen() + ", " + when;
        Form1& grid = Grid();
        QRect view = grid.rect().intersected(QRect(grid.mapFrom(Main().Frame(), QPoint(0, 0)), Main().Frame()->size()));
        view.setRight(std::min(view.right(), grid.VScroll1()->x() - 1));
        if (grid.HScroll1()->isVisible()) view.setBottom(std::min(view.bottom(), grid.HScroll1()->y() - 1));
        ASSERT_TRUE(Errors().isVisible()) << at;
        EXPECT_GE(Errors().y(), grid.geometry().bottom() + 1) << at;
        for (int r = 0; r < 10; ++r) {
            std::vector<QWidget*> cells{grid.Pict_coil(r)};
            if (grid.Pict_contact(0)->height() > 735 / 15) cells.push_back(grid.Text1(r));
            for (int k = 0; k < 3; ++k) {
                cells.push_back(grid.Pict_contact(3 * r + k));
                cells.push_back(grid.Pict_connect(3 * r + k));
            }
            for (QWidget* cell : cells) {
                const QRect placed(cell->mapTo(&grid, QPoint(0, 0)), cell->size());
                EXPECT_TRUE(view.contains(placed)) << at << ": row " << r << ", a cell at " << placed.x() << ","
                                                   << placed.y() << " " << placed.width() << "x" << placed.height()
                                                   << " outside the view " << view.width() << "x" << view.height();
            }
        }
    }
    void Shot(const std::string& name) {
        if (const char* out = std::getenv("TALERON_SHOTS"))
            Main().grab().save(QString::fromStdString(std::string(out) + "/growth-" + OnScreen() + "-" + name + ".png"));
    }
};

TEST_F(EditorGrowthTest, TheCellsFollowTheWindowNotOnlyTheScreen) {
    Start();
    ASSERT_TRUE(Main().isMaximized());
    const int maximisedCell = Grid().Pict_contact(0)->height();
    ExpectTenLinesAndEveryColumn("maximised");
    Shot("maximised");

    Main().showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(Main().isMaximized());
    ExpectTenLinesAndEveryColumn("restored");
    Shot("restored");
    const int restoredCell = Grid().Pict_contact(0)->height();
    EXPECT_LE(restoredCell, maximisedCell) << OnScreen();

    // A larger window, where the screen has room for one: larger cells, but
    // never larger than when maximised.
    const QSize room = Main().screen()->availableGeometry().size();
    Main().resize(std::max(Main().width(), room.width() * 3 / 4), std::max(Main().height(), room.height() * 3 / 4));
    QApplication::processEvents();
    ExpectTenLinesAndEveryColumn("resized");
    Shot("resized");
    EXPECT_GE(Grid().Pict_contact(0)->height(), restoredCell) << OnScreen();
    EXPECT_LE(Grid().Pict_contact(0)->height(), maximisedCell) << OnScreen();

    // The symbols keep the cells' scale: a click in the middle of a contact
    // cell of column 2 still draws a wire there.
    testing::Click(Grid().Pict_contact(4));
    EXPECT_EQ(Program().Cell(1, 3), kWireCell) << OnScreen();

    Main().showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(Grid().Pict_contact(0)->height(), maximisedCell) << OnScreen();
    ExpectTenLinesAndEveryColumn("maximised again");
}

}  // namespace
}  // namespace taleron
