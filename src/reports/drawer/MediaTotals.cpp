/*
 * Shows the count-entry dialog for one pay method and provides the entry points that run it. The
 * constructor asks DrawerLogic::PrepareCount for the method, workstation, begin and leave values
 * and their editability, then builds the fields. Begin, Leave and the counter button are shown
 * only for cash. Typing in Begin, Count or Leave refreshes Deposit. On OK the three amounts are
 * parsed and compared with the expected net, with a question on a mismatch, and the count is
 * stored through DrawerLogic before the dialog closes. EditMediaTotals sets the till first and
 * reports database errors. ReconcileDrawer hands it to Drawer::ReconcileDrawer as the per-method
 * editor.
 */
#include "reports/drawer/MediaTotals.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "reports/drawer/MediaCountCalc.h"
#include "reports/xzout/XZOutReports.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmMediaTotals::TfrmMediaTotals(Db::Database& db, int payOptionId, QWidget* parent) : QDialog(parent), m_logic(db) {
    setObjectName(QStringLiteral("frmMediaTotals"));
    setWindowTitle(QStringLiteral("Media Totals"));
    // The entry is read before any widget exists, since its fields fill them; a Db::SqlError here
    // leaves the constructor and is reported by EditMediaTotals.
    m_entry = m_logic.PrepareCount(payOptionId);

    auto readOnly = [this](const QString& name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMinimumHeight(32);
        return edit;
    };
    edtMedia = readOnly(QStringLiteral("edtMedia"), m_entry.method.name);
    edtWorkstation = readOnly(QStringLiteral("edtWorkstation"), m_entry.workstation);
    auto amount = [this](const QString& name) {
        auto* edit = new TAmountEdit(this);
        edit->setObjectName(name);
        edit->setMinimumHeight(36);
        // Begin is wired as well, although Deposit uses only Count and Leave.
        connect(edit, &QLineEdit::textChanged, this, &TfrmMediaTotals::edtCountChange);
        connect(edit, &TAmountEdit::touched, this, &TfrmMediaTotals::Touched);
        TouchPanel::OpenOnTouch(edit);
        // Return in any amount field acts as OK.
        connect(edit, &QLineEdit::returnPressed, this, &TfrmMediaTotals::btnOKClick);
        return edit;
    };
    edtBegin = amount(QStringLiteral("edtBegin"));
    edtCount = amount(QStringLiteral("edtCount"));
    edtLeave = amount(QStringLiteral("edtLeave"));
    edtDeposit = readOnly(QStringLiteral("edtDeposit"), QString());
    edtDeposit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setTabChangesFocus(true);
    memNotes->setMaximumHeight(80);
    // Presses on a QPlainTextEdit arrive at its viewport, so the filter watches the viewport and
    // not the editor.
    memNotes->viewport()->installEventFilter(this);
    TouchPanel::OpenOnTouch(memNotes);

    btnShowMediaCount = MakeTextButton(this, QStringLiteral("btnShowMediaCount"), 0, QStringLiteral("..."));
    btnShowMediaCount->setFixedSize(48, 36);
    connect(btnShowMediaCount, &TVelmorButton::clicked, this, &TfrmMediaTotals::btnShowMediaCountClick);
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmMediaTotals::btnOKClick);

    lblBegin = MakeTextLabel(this, QStringLiteral("lblBegin"), 474, QStringLiteral("Begin:"));
    lblLeave = MakeTextLabel(this, QStringLiteral("lblLeave"), 476, QStringLiteral("Leave:"));
    auto* grid = new QGridLayout;
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblMedia"), 473, QStringLiteral("Media:")), 0, 0);
    grid->addWidget(edtMedia, 0, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblWorkstation"), 534, QStringLiteral("Workstation:")), 1, 0);
    grid->addWidget(edtWorkstation, 1, 1);
    grid->addWidget(lblBegin, 2, 0);
    grid->addWidget(edtBegin, 2, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblCount"), 475, QStringLiteral("Count:")), 3, 0);
    grid->addWidget(edtCount, 3, 1);
    grid->addWidget(btnShowMediaCount, 3, 2);
    grid->addWidget(lblLeave, 4, 0);
    grid->addWidget(edtLeave, 4, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblDeposit"), 477, QStringLiteral("Deposit:")), 5, 0);
    grid->addWidget(edtDeposit, 5, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblNotes"), 160, QStringLiteral("Notes")), 6, 0, Qt::AlignTop);
    grid->addWidget(memNotes, 6, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Only cash shows Begin, Leave and the counter; the other methods keep them at 0, hidden.
    const bool cash = m_entry.method.isCash;
    // A non-cash method gets 0 for begin and leave, so CountMatches compares the count with the
    // expected net alone. For example, begin 0 and R 150 match a count of 150.
    edtBegin->setText(cash ? POSUtils::FormatAmount(m_entry.begin) : QStringLiteral("0"));
    // Read-only is set per entry, so a cash Begin or Leave can still be fixed by PrepareCount.
    edtBegin->setReadOnly(!m_entry.beginEditable);
    edtLeave->setText(cash ? POSUtils::FormatAmount(m_entry.leave) : QStringLiteral("0"));
    edtLeave->setReadOnly(!m_entry.leaveEditable);
    edtCount->setText(QStringLiteral("0"));
    for (QWidget* w :
         {static_cast<QWidget*>(lblBegin), static_cast<QWidget*>(edtBegin), static_cast<QWidget*>(lblLeave),
          static_cast<QWidget*>(edtLeave), static_cast<QWidget*>(btnShowMediaCount)})
        w->setVisible(cash);
    // Fixed values look fixed and are passed over by Tab.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtMedia), static_cast<QLineEdit*>(edtWorkstation),
                         static_cast<QLineEdit*>(edtBegin), static_cast<QLineEdit*>(edtLeave), edtDeposit}) {
        // Editable fields keep their focus and look; only the read-only ones are greyed.
        if (!e->isReadOnly())
            continue;
        e->setFocusPolicy(Qt::NoFocus);
        QPalette fixed = e->palette();
        // The Base colour is set to the Window colour so the field blends with the dialog.
        fixed.setColor(QPalette::Base, fixed.color(QPalette::Window));
        e->setPalette(fixed);
    }
    // Computes the first Deposit from the initial texts; for a non-cash method, Count 0 and Leave
    // 0 give 0.
    edtCountChange();
    resize(420, sizeHint().height());
    edtCount->setFocus();
    edtCount->selectAll();
}

void TfrmMediaTotals::edtCountChange() {
    // Skips calls that arrive before edtDeposit has been created.
    if (!edtDeposit)
        return;
    // Example: Count 250 and Leave 100 give Deposit 150. When either text is no number, the
    // current Deposit text stays.
    edtDeposit->setText(Drawer::DrawerLogic::DepositText(edtCount->text(), edtLeave->text(), edtDeposit->text()));
}

void TfrmMediaTotals::btnShowMediaCountClick() {
    double total = 0;
    // Cancel in the counter leaves Count as it was.
    if (MediaCountCalc::CountMedia(total))
        edtCount->setText(POSUtils::FormatAmount(total));
}

// The touch keyboard itself opens through TouchPanel::OpenOnTouch on the tapped field.
void TfrmMediaTotals::Touched() {}

// Only presses on the note area call Touched; every event still goes on to QDialog.
bool TfrmMediaTotals::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memNotes->viewport() && event->type() == QEvent::MouseButtonPress)
        Touched();
    return QDialog::eventFilter(watched, event);
}

void TfrmMediaTotals::btnOKClick() {
    bool okBegin = false, okCount = false, okLeave = false;
    const double begin = edtBegin->Amount(&okBegin);
    const double count = edtCount->Amount(&okCount);
    const double leave = edtLeave->Amount(&okLeave);
    // One unreadable amount refuses all three; the dialog stays open for correction.
    if (!okBegin || !okCount || !okLeave) {
        Services::Prompt().error(QString(), Tr(7000, QStringLiteral("Please enter a valid amount.")));
        return;
    }
    try {
        // The expected net is read when OK is pressed, so payments closed while the dialog was
        // open are included.
        const double expected = m_logic.ExpectedNet(m_entry.method.id);
        // Example: begin 100 and R 250.40 match a count of 350.40. A count of 350 asks, and No
        // returns with the dialog still open.
        if (!Drawer::DrawerLogic::CountMatches(begin, expected, count) &&
            !Services::AskYesNo(QString(),
                                Tr(482, QStringLiteral("Your count does not match to real count.\nDo you wish "
                                                       "to continue?"))))
            return;
        // Updates the row remembered in m_entry.rowId, or adds one when it is 0.
        m_logic.StoreCount(m_entry, begin, count, leave, memNotes->toPlainText());
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return;
    }
    accept();
}

namespace MediaTotals {

bool EditMediaTotals(int payOptionId) { return EditMediaTotals(frmDM().co(), payOptionId); }

bool EditMediaTotals(Db::Database& db, int payOptionId) {
    // The till must be set before the constructor's PrepareCount reads by it.
    XZOutReports::SetTillLocation();
    try {
        TfrmMediaTotals window(db, payOptionId, QApplication::activeWindow());
        // In this file accept() is reached only after StoreCount returns, so a true answer means
        // the count was stored.
        return window.exec() == QDialog::Accepted;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool ReconcileDrawer() {
    Db::Database& db = frmDM().co();
    // The same database serves the reconciliation and every count entry it asks for.
    return Drawer::ReconcileDrawer(db, [&db](int id) { return EditMediaTotals(db, id); });
}

} // namespace MediaTotals
