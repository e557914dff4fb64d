#pragma once
// "Processing Card": shown while one card is charged through the HTTPS gateway. The charge starts
// from a one-shot timer a second after the window is made; approval closes it with OK, a failure
// leaves its status lines and the Cancel button (the close box counts as Cancel too).

#include "sales/cards/ProcessCardLogic.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TfrmProcessCard : public QDialog, private IProcessCardView {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmProcessCard")
public:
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
    QPushButton* btnCancel;
    QTimer* tmrProcess;
};
