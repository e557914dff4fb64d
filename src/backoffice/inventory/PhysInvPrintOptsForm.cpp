/*
 * Asks which of the five physical inventory printouts to make. The constructor fills a group box
 * with one radio button per entry and numbers each button by its position, so the button group's
 * checked id is the entry's index. OK or Enter accepts the dialog. ChoosePrintLayout runs the
 * dialog modally and hands that index back, unless a test chooser is installed, which then answers
 * instead.
 */
#include "backoffice/inventory/PhysInvPrintOptsForm.h"

#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmPhysInvPrintOpts::TfrmPhysInvPrintOpts(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPhysInvPrintOpts"));
    setWindowTitle(Tr(657, QStringLiteral("Print Options")));
    rgReports = new QGroupBox(Tr(658, QStringLiteral("Select which report to print")), this);
    rgReports->setObjectName(QStringLiteral("rgReports"));
    rgReportsButtons = new QButtonGroup(this);
    // Each id is both the caption's translation number and the widget's text tag, so a
    // retranslation finds the same text.
    static const struct {
        int id;
        const char* text;
    } entries[PhysInvPrintOpts::kChoices] = {
        {11310, "Physical Inventory without On Hand Qty"},
        {11311, "Physical Inventory with On Hand Qty"},
        {11312, "Physical Inventory with On Hand Qty and Difference"},
        {11313, "Physical Inventory with On Hand Qty, Difference and Average Cost"},
        {11314, "Print All Visible Columns"},
    };
    auto* group = new QVBoxLayout(rgReports);
    for (int i = 0; i < PhysInvPrintOpts::kChoices; ++i) {
        auto* r = new QRadioButton(Tr(entries[i].id, QString::fromLatin1(entries[i].text)), rgReports);
        r->setObjectName(QStringLiteral("rbReport%1").arg(i));
        r->setMinimumHeight(36);
        agTranslator::SetTextTag(r, entries[i].id);
        // The button id is the loop index, so entry 0 has id 0 and "Print All Visible Columns" has
        // id 4.
        rgReportsButtons->addButton(r, i);
        group->addWidget(r);
    }
    // Because the first entry is preselected, pressing OK without a click returns index 0.
    rgReportsButtons->button(0)->setChecked(true);
    btnOK = new TVelmorButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->SetCaption(Tr(11315, QStringLiteral("OK")));
    agTranslator::SetTextTag(btnOK, 11315);
    btnOK->setFixedSize(110, 44);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto* page = new QVBoxLayout(this);
    page->addWidget(rgReports);
    page->addLayout(buttons);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    rgReportsButtons->button(0)->setFocus();
}

void TfrmPhysInvPrintOpts::keyPressEvent(QKeyEvent* e) {
    // Enter takes the chosen entry, as OK does (the touch button is no default button).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The button group answers -1 when no button is checked.
int TfrmPhysInvPrintOpts::ChosenIndex() const { return rgReportsButtons->checkedId(); }

namespace PhysInvPrintOpts {

std::function<bool(int&)>& ChooserForTests() {
    // A function-local static: it is empty until a test assigns it, and every later call shares
    // it.
    static std::function<bool(int&)> chooser;
    return chooser;
}

bool ChoosePrintLayout(int& index) {
    if (ChooserForTests())
        return ChooserForTests()(index);
    // The dialog is parented to the active window, so the modal dialog sits over the page that
    // asked.
    TfrmPhysInvPrintOpts dlg(QApplication::activeWindow());
    // When the dialog is cancelled, or closed with no checked entry, index keeps the value it had.
    if (dlg.exec() != QDialog::Accepted || dlg.ChosenIndex() < 0)
        return false;
    index = dlg.ChosenIndex();
    return true;
}

} // namespace PhysInvPrintOpts
