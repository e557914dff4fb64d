/*
 * A fixed-size yes/no dialog laid out with absolute geometry from the constants below, plus
 * AskYesNo, which runs it modally once per question. The title and question are stored in the
 * window and applied again on show, so a translation run as the window appears leaves them alone.
 * While AskYesNo runs, g_shownYesNo points at its window so that other code can reach it through
 * ShownWindow; a guard clears it when the call ends. Service wraps AskYesNo as the core's IYesNo.
 */
#include "widgets/dialogs/DlgYesNo.h"

#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QLabel>
#include <QPointer>

namespace {

// With the window 249 high, the details panel gets 249 − 44 − 75 = 130 pixels between the header
// and the buttons.
constexpr int kHeaderHeight = 44;
constexpr int kButtonsHeight = 75;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 50;
constexpr int kButtonGap = 24;
constexpr int kQuestionMargin = 10;

TVelmorPanel* yesNoPanel(QWidget* parent, const char* name, const char* role) {
    auto* p = new TVelmorPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->SetRole(QLatin1String(role));
    return p;
}

TVelmorButton* yesNoButton(QWidget* parent, const char* name, const char* caption, int textId, int modalResult,
                           int left) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(QLatin1String(caption));
    agTranslator::SetTextTag(b, textId);
    b->SetModalResult(modalResult);
    // Buttons are centred vertically in their panel, (75 − 50) / 2 = 12 pixels from its top.
    b->setGeometry(left, (kButtonsHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
    QFont f = b->font();
    f.setPixelSize(16);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// A QPointer, so it also reads nullptr once the window it pointed to is destroyed.
QPointer<TfrmDlgYesNo> g_shownYesNo;

// Adapts AskYesNo to the core's service interface.
class DlgYesNoService : public Services::IYesNo {
public:
    bool AskYesNo(const QString& title, const QString& question) override {
        return DlgYesNo::AskYesNo(title, question);
    }
};

} // namespace

TfrmDlgYesNo::TfrmDlgYesNo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDlgYesNo"));
    // A dialog border: the close box, no resizing, no help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);

    pnlHeader = yesNoPanel(this, "pnlHeader", "header");
    pnlHeader->setGeometry(0, 0, kClientWidth, kHeaderHeight);
    pnlHeader->SetBevelOuter(TVelmorPanel::bvRaised);
    pnlHeader->SetBevelInner(TVelmorPanel::bvLowered);
    pnlHeader->SetFontColor(ColorRef(0x800000)); // navy
    QFont headerFont = font();
    headerFont.setPixelSize(20);
    headerFont.setBold(true);
    pnlHeader->setFont(headerFont);

    pnlDetails = yesNoPanel(this, "pnlDetails", "details");
    pnlDetails->setGeometry(0, kHeaderHeight, kClientWidth, kClientHeight - kHeaderHeight - kButtonsHeight);

    // Fixed size: a long question wraps and is clipped by the label, the window never grows.
    lblQuestion = new QLabel(pnlDetails);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    // The label fills the details panel less a 10-pixel margin on each side: 345 by 110.
    lblQuestion->setGeometry(kQuestionMargin, kQuestionMargin, kClientWidth - 2 * kQuestionMargin,
                             pnlDetails->height() - 2 * kQuestionMargin);
    // Fixing its size keeps word wrap from making the label grow.
    lblQuestion->setFixedSize(lblQuestion->size());
    lblQuestion->setWordWrap(true);
    // Plain text, so markup characters in a question are shown as typed.
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont questionFont = font();
    questionFont.setPixelSize(16);
    lblQuestion->setFont(questionFont);

    pnlButtons = yesNoPanel(this, "pnlButtons", "bottombuttons");
    pnlButtons->setGeometry(0, kClientHeight - kButtonsHeight, kClientWidth, kButtonsHeight);
    // The two buttons and the gap are centred: (365 − 260 − 24) / 2 = 40 by integer division. Yes
    // spans 40 to 170, and No starts at 194.
    const int left = (kClientWidth - 2 * kButtonWidth - kButtonGap) / 2;
    // Yes first: it takes the focus when the window opens, so Enter answers Yes.
    btnYes = yesNoButton(pnlButtons, "btnYes", "Yes", 137, mrOk, left);
    btnNo = yesNoButton(pnlButtons, "btnNo", "No", 138, mrCancel, left + kButtonWidth + kButtonGap);
    btnYes->SetDefault(true);
    btnNo->SetCancel(true);
    setTabOrder(btnYes, btnNo);
}

void TfrmDlgYesNo::SetTexts(const QString& title, const QString& question) {
    title_ = title;
    question_ = question;
    // The texts are stored first so that showEvent can apply them again.
    applyTexts();
}

void TfrmDlgYesNo::applyTexts() {
    setWindowTitle(title_);
    pnlHeader->SetCaption(title_);
    lblQuestion->setText(question_);
}

void TfrmDlgYesNo::showEvent(QShowEvent* e) {
    // The translation made as the window appears must not replace the caller's texts.
    applyTexts();
    QDialog::showEvent(e);
    // Focus is set after the base show, so Yes holds it whatever the window system picked.
    btnYes->setFocus();
}

namespace DlgYesNo {

bool AskYesNo(const QString& title, const QString& question) {
    // Made for this question only and freed on every path, also when an exception passes.
    TfrmDlgYesNo form;
    form.SetTexts(title, question);
    // Points at a stack object. ClearShown is declared after the form, so it is destroyed before
    // the form, and the pointer is cleared before the window goes.
    g_shownYesNo = &form;
    struct ClearShown {
        ~ClearShown() { g_shownYesNo = nullptr; }
    } clearShown;
    // Only mrOk counts as Yes; No gives mrCancel and the close box gives 0.
    return form.exec() == TfrmDlgYesNo::mrOk;
}

TfrmDlgYesNo* ShownWindow() { return g_shownYesNo; }

Services::IYesNo& Service() {
    // A function-local static, made on the first call and kept for the life of the program.
    static DlgYesNoService service;
    return service;
}

} // namespace DlgYesNo
