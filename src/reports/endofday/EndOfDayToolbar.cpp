/*
 * Builds the frameless modal toolbar of three drawer buttons and places it under the main window's
 * End of Day button. Each button records itself as the chosen one and accepts the dialog. After
 * exec has returned, ShowEndOfDayToolbar maps the chosen pointer back to one of the three
 * ToolbarActions and runs it, so the toolbar is already closed when the command opens its own
 * windows. Escape rejects the dialog and nothing runs.
 */
#include "reports/endofday/EndOfDayToolbar.h"

#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>

namespace EndOfDayToolbar {

// The button's centre minus half the toolbar width: a button at x 400 that is 100 wide, with a
// toolbar 350 wide, gives x 400 + 50 - 175 = 275, and y is the panel's top.
QPoint ToolbarPosition(const QRect& buttonOnScreen, const QRect& panelOnScreen, int toolbarWidth) {
    return QPoint(buttonOnScreen.x() + buttonOnScreen.width() / 2 - toolbarWidth / 2, panelOnScreen.top());
}

} // namespace EndOfDayToolbar

TfrmEndOfDayToolbar::TfrmEndOfDayToolbar(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmEndOfDayToolbar"));
    setWindowTitle(Tr(340, QStringLiteral("End of Day")));
    agTranslator::SetTextTag(this, 340);

    // Each button gets its object name, its translated text and a fixed 110 by 64 size. The click
    // handler captures the button itself, so choose can record which one closed the dialog.
    auto make = [this](const char* name, int textId, const char* english) {
        TVelmorButton* b = MakeTextButton(this, QString::fromLatin1(name), textId, QString::fromLatin1(english));
        b->SetWordWrap(true);
        b->setFixedSize(110, 64);
        connect(b, &TVelmorButton::clicked, this, [this, b] { choose(b); });
        return b;
    };
    btnEnterBeginCash = make("btnEnterBeginCash", 365, "Enter Begin Cash");
    btnReconcileCashDrawer = make("btnReconcileCashDrawer", 364, "Reconcile Cash Drawer");
    btnEndOfDay = make("btnEndOfDay", 340, "End of Day");

    // A frameless window: its own border sets it off from the page under it.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("pnlEndOfDayToolbar"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(btnEnterBeginCash);
    layout->addWidget(btnReconcileCashDrawer);
    layout->addWidget(btnEndOfDay);
    adjustSize();
    btnEnterBeginCash->setFocus();
}

void TfrmEndOfDayToolbar::choose(TVelmorButton* button) {
    m_chosen = button;
    accept();
}

namespace EndOfDayToolbar {

void ShowEndOfDayToolbar(QWidget* endOfDayButton, QWidget* pagePanel, const ToolbarActions& actions) {
    // Without a button the toolbar is parented to the active window. Unless both widgets are given
    // it is not moved and keeps the dialog's default position.
    QWidget* parent = endOfDayButton ? endOfDayButton->window() : QApplication::activeWindow();
    TfrmEndOfDayToolbar toolbar(parent);
    toolbar.adjustSize();
    if (endOfDayButton && pagePanel) {
        const QRect button(endOfDayButton->mapToGlobal(QPoint(0, 0)), endOfDayButton->size());
        const QRect panel(pagePanel->mapToGlobal(QPoint(0, 0)), pagePanel->size());
        toolbar.move(ToolbarPosition(button, panel, toolbar.width()));
    }
    // Closed first, so the command's own windows are not behind it.
    if (toolbar.exec() != QDialog::Accepted)
        return;
    TVelmorButton* chosen = toolbar.Chosen();
    // run stays null when the chosen pointer matches none of the three buttons.
    const std::function<void()>* run = nullptr;
    if (chosen == toolbar.btnEnterBeginCash)
        run = &actions.enterBeginCash;
    else if (chosen == toolbar.btnReconcileCashDrawer)
        run = &actions.reconcileCashDrawer;
    else if (chosen == toolbar.btnEndOfDay)
        run = &actions.endOfDay;
    // An action that was left empty is skipped, just like a missing choice.
    if (run && *run)
        (*run)();
}

} // namespace EndOfDayToolbar
