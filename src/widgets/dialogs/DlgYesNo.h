#pragma once
// The yes/no question of the touch screens: a themed header with the caller's title, the question, and
// large Yes and No buttons. A window is made for each question and freed when the answer is known;
// nothing of it is remembered (no placement saved). The caller translates title and question; the
// buttons are translated by their text ids.

#include "core/services/YesNo.h"

#include <QDialog>

class QLabel;
class TVelmorButton;
class TVelmorPanel;

class TfrmDlgYesNo : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmDlgYesNo")

public:
    // Modal results of the two buttons; closing the window gives 0.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int kClientWidth = 365;
    static constexpr int kClientHeight = 249;

    explicit TfrmDlgYesNo(QWidget* parent = nullptr);

    // The window's caption and the header's, and the question; kept over the translation made when the
    // window appears (they carry no text id of their own).
    void SetTexts(const QString& title, const QString& question);

    TVelmorPanel* pnlHeader;
    TVelmorPanel* pnlDetails;
    QLabel* lblQuestion;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnYes;
    TVelmorButton* btnNo;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void applyTexts();
    QString title_;
    QString question_;
};

namespace DlgYesNo {

// Asks modally; true only for Yes (its button or Enter). No, Esc and the window's close box give false.
bool AskYesNo(const QString& title, const QString& question);

// The window shown by the running AskYesNo, nullptr outside a call.
TfrmDlgYesNo* ShownWindow();

// The question as the core's yes/no service (core/services/YesNo.h); the application installs it with
// Services::SetYesNo(&DlgYesNo::Service()).
Services::IYesNo& Service();

} // namespace DlgYesNo
