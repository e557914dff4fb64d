#pragma once
// "Processing Card": shown while one card is charged through the HTTPS gateway. The charge starts
// from a one-shot timer a second after the window is made; approval closes it with OK, a failure
// leaves its status lines and the Cancel button (the close box counts as Cancel too).

#include "sales/cards/ProcessCardLogic.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;
class TVelmorButton;

class TfrmProcessCard : public QDialog, private IProcessCardView {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmProcessCard")
public:
    // The modal result of Cancel: anything but QDialog::Accepted reads as not approved.
    static constexpr int mrCancel = 2;

    explicit TfrmProcessCard(QWidget* parent = nullptr);

private slots:
    void tmrProcessTimer();

private:
    void AddStatusLine(const QString& line) override;
    void ShowCancel() override;

    TProcessCardLogic m_logic;
    QLabel* lblHeader;
    QLabel* lblInfo;
    QPlainTextEdit* memStatus;
    TVelmorButton* btnCancel;
    QTimer* tmrProcess;
};
