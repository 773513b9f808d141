// The language dialog, shown at start-up until a language has been confirmed.
// It offers English and Portuguese (BR) in bilingual texts (no language is
// known yet) and stores the choice, and whether it was confirmed, in
// Config.ini when it closes.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QPushButton;

namespace taleron {

class frmSelectLanguage : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectLanguage(QWidget* parent = nullptr);

    QComboBox* cmbLanguage;
    QPushButton* cmdOK;
    QFrame* lineDark;
    QFrame* lineLight;

    bool LanguageConfirmed = false;

    void cmdOK_Click();

protected:
    // Closing by OK or by the close box stores the settings.
    void done(int result) override;

private:
    void Form_Load();
    bool unloaded_ = false;
    double width_ = 0;  // twips: the design's, or what the list needs
};

}  // namespace taleron
