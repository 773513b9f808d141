// The communication-error window: its texts, the switch to the scan panel,
// and that its buttons reach the dialog's logic. Pictures of both panels go
// to the test's data folder for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <QTimer>

#include "comm/ui/CommErrorDialog.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

class CommErrorDialogTest : public ::testing::Test, public testing::MemoryLink {
protected:
    static void Save(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("TALERON_SHOT_DIR", qEnvironmentVariable("TALERON_DATA_DIR", QDir::tempPath()));
        w->grab().save(dir + "/" + name);
    }

    ProbeServices services;
};

TEST_F(CommErrorDialogTest, ErrorPanelButtons) {
    frmCommunicationErrorMsg dialog(nullptr, link, services);
    dialog.show();
    EXPECT_EQ(OpenCommErrorDialog(), &dialog);
    EXPECT_EQ(dialog.windowTitle(), "Taleron");
    EXPECT_TRUE(dialog.lblCommunicationError->text().startsWith("The communication with the device was unsuccessful"));
    EXPECT_EQ(dialog.lblCommunicationError->text().count('\n'), 8);
    EXPECT_EQ(dialog.btTryAgain->text(), "&Try Again");
    EXPECT_EQ(dialog.btScanModbusID->text(), "Scan &Modbus ID");
    EXPECT_TRUE(dialog.frmError->isVisible());
    EXPECT_FALSE(dialog.frmeModScan->isVisible());
    Save(&dialog, "comm-error.png");

    // Try Again closes it and asks for the operation again.
    state.ProbeMode = true;
    dialog.btTryAgain->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(state.RetryRequested);
    EXPECT_FALSE(state.CancelRequested);
    EXPECT_FALSE(state.ProbeMode);
    EXPECT_EQ(state.ProbeAttempt, kProbeClosed);

    // Escape is its Cancel.
    state = LinkState();
    frmCommunicationErrorMsg again(nullptr, link, services);
    again.show();
    state.ProbeMode = true;
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(state.CancelRequested);
    EXPECT_FALSE(state.RetryRequested);
    EXPECT_EQ(state.ProbeAttempt, kProbeClosed);
}

TEST_F(CommErrorDialogTest, ScanPanelReplacesTheErrorPanel) {
    frmCommunicationErrorMsg dialog(nullptr, link, services);
    dialog.show();
    const int fullHeight = dialog.height();
    dialog.ShowScanPanel();
    dialog.ShowTrialId(17);
    dialog.SetScanProgress(16);
    EXPECT_FALSE(dialog.frmError->isVisible());
    EXPECT_TRUE(dialog.frmeModScan->isVisible());
    EXPECT_NEAR(dialog.height(), fullHeight * 3000.0 / 3690.0, 1.0);
    EXPECT_EQ(dialog.prgScan->maximum(), 255);
    Save(&dialog, "comm-scan.png");

    dialog.btScanCancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(state.CancelRequested);
    EXPECT_EQ(state.ProbeAttempt, kProbeClosed);
}

// The probe over the program-wide link with the real window: the dialog runs
// modally inside the link and its buttons decide how the probe ends.
TEST(CommErrorDialogWiring, ProbeRunsTheWindowModally) {
    testing::InstalledMemoryLink installed(1, 9);
    installed.device.id = 3;
    installed.present = false;
    ConnectCommErrorDialog();
    ProbeServices saved = ConnectionProbeServices();
    int saves = 0;
    ConnectionProbeServices().SaveSettings = [&] { ++saves; };

    // Try Again.
    QTimer::singleShot(0, [] { OpenCommErrorDialog()->btTryAgain->click(); });
    EXPECT_EQ(ProbeDeviceConnection(), ProbeOutcome::StartAgain);
    EXPECT_EQ(OpenCommErrorDialog(), nullptr);

    // Scan: the device answers at ID 3 once the scan runs.
    installed.present = true;
    installed.line.written.clear();
    QTimer::singleShot(0, [] { OpenCommErrorDialog()->btScanModbusID->click(); });
    EXPECT_EQ(ProbeDeviceConnection(), ProbeOutcome::GoOn);
    EXPECT_EQ(Comm().ModbusId, 3);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(installed.line.written.size(), 9u + 2u);
    ASSERT_EQ(installed.messages.shown.size(), 1u);
    EXPECT_EQ(installed.messages.shown[0].text, "ModBus ID modified\r\nDevice ModBus ID =3");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ConnectionProbeServices() = saved;
    DeviceLink().ShowCommErrorDialog = nullptr;
    DeviceLink().CloseCommErrorDialog = nullptr;
}

}  // namespace
}  // namespace taleron
