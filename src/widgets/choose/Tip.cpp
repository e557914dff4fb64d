/*
 * Lays out the ask-once window by fixed geometry and answers questions through Ask. Ask sets the
 * message, presets the check box, shows the window modally, and returns the answer together with
 * the box's state. showMessage fits the text into the label's fixed room by shrinking the font,
 * and it runs again on each show.
 */
#include "widgets/choose/Tip.h"

#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QCheckBox>
#include <QLabel>

TfrmTip::TfrmTip(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Ask"));
    agTranslator::SetTextTag(this, 136);
    setFixedSize(339, 194);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(8, 8, 321, 121);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText);

    auto yesNo = [this](const char* name, TVelmorButton::TVelmorButtonKind kind, const char* caption, int textId,
                        int left) {
        auto* b = new TVelmorButton(this);
        b->setObjectName(QLatin1String(name));
        b->SetKind(kind); // the glyph pair and the modal result
        b->SetCaption(QLatin1String(caption));
        agTranslator::SetTextTag(b, textId);
        // Both buttons sit at top 134 and are 90 wide: Yes spans 72 to 162 and No starts at 177,
        // leaving a 15-pixel gap.
        b->setGeometry(left, 134, 90, 30);
        return b;
    };
    btnYes = yesNo("btnYes", TVelmorButton::bkYes, "Yes", 137, 72);
    btnNo = yesNo("btnNo", TVelmorButton::bkNo, "No", 138, 177);

    chkDontShow = new QCheckBox(QStringLiteral("Dont show me this message again"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    agTranslator::SetTextTag(chkDontShow, 139);
    chkDontShow->setGeometry(8, 170, 321, 20);
}

TfrmTip::~TfrmTip() {
    // Clears the asker only while it is still this window, so a different asker installed later
    // stays in place.
    if (Tip::Asker() == this)
        Tip::SetAsker(nullptr);
}

void TfrmTip::SetMessage(const QString& text) {
    message_ = text;
    showMessage();
}

// The label keeps its designed size; a question that would not fit (the desktop's fonts run larger
// than the ones the window was drawn for) is set in a smaller font instead of being cut off.
void TfrmTip::showMessage() {
    lblMessage->setText(message_);
    QFont f = font();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect room(QPoint(), lblMessage->size());
    // Each call starts from the window's font, so a short message after a long one gets the full
    // size back. The size drops in 0.5-point steps and stops at 6 points even if the text still
    // overflows.
    while (f.pointSizeF() > kMinMessagePointSize &&
           QFontMetrics(f).boundingRect(room, flags, message_).height() > room.height())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    lblMessage->setFont(f);
}

void TfrmTip::showEvent(QShowEvent* e) {
    showMessage();
    QDialog::showEvent(e);
}

Tip::Reply TfrmTip::Ask(const QString& text, bool dontShowPreset) {
    SetMessage(text);
    chkDontShow->setChecked(dontShowPreset);
    const int result = exec();
    // Any result other than 6 counts as No, including closing the window, and the box's state is
    // returned with either answer.
    return {result == mrYes, chkDontShow->isChecked()};
}

void TfrmTip::InstallAsAsker() { Tip::SetAsker(this); }
