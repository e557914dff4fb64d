#pragma once
// The ask-once window ("Ask"): a question, Yes and No, and the box "Dont show me this message again".
// One instance lives for the whole run; the application installs it as the asker of core/services/
// AskOnce.h, which applies the ask and answer settings of each question. Yes gives modal result 6,
// No 7; closing the window counts as No.

#include "core/services/AskOnce.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class TVelmorButton;

class TfrmTip : public QDialog, public Tip::IAsker {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTip")

public:
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;

    explicit TfrmTip(QWidget* parent = nullptr);
    ~TfrmTip() override;

    // The message shown; kept over the translation made when the window appears.
    void SetMessage(const QString& text);
    QString Message() const { return message_; }

    // Shows the question modally with the box preset; the answer and the box's state afterwards.
    Tip::Reply Ask(const QString& text, bool dontShowPreset) override;

    // Makes this window the asker of the ask-once questions (and removes it again when it is freed).
    void InstallAsAsker();

    QLabel* lblMessage;
    TVelmorButton* btnYes;
    TVelmorButton* btnNo;
    QCheckBox* chkDontShow;

protected:
    void showEvent(QShowEvent* e) override;

private:
    static constexpr double kMinMessagePointSize = 6;
    void showMessage();
    QString message_;
};
