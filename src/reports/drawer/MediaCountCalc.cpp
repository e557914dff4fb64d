/*
 * Runs the dialog that turns a count of each bill or coin into a money total. The constructor
 * builds a three-column grid and a total label. FormActivate fills one row per parsed
 * denomination, and only once. Each edit of a count cell recounts every row and the sum through
 * the Drawer parsing and totalling helpers. m_recounting keeps the grid's cellChanged signals,
 * raised by the code's own item writes, from starting a recount. CountMedia shows the dialog
 * modally with the configured denominations and hands back the total only on OK.
 */
#include "reports/drawer/MediaCountCalc.h"

#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "reports/drawer/DrawerLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmMediaCountCalc::TfrmMediaCountCalc(const QString& denominations, QWidget* parent)
    : QDialog(parent), m_text(denominations) {
    setObjectName(QStringLiteral("frmMediaCountCalc"));
    setWindowTitle(Tr(379, QStringLiteral("Media Count")));
    agTranslator::SetTextTag(this, 379);

    // The grid starts with no rows; FormActivate adds them from the denominations text.
    grdMediaCount = new QTableWidget(0, 3, this);
    grdMediaCount->setObjectName(QStringLiteral("grdMediaCount"));
    grdMediaCount->setHorizontalHeaderLabels(
        {Tr(561, QStringLiteral("Bill/Coin")), Tr(121, QStringLiteral("Count")), Tr(72, QStringLiteral("Total"))});
    grdMediaCount->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdMediaCount->verticalHeader()->setVisible(false);
    grdMediaCount->verticalHeader()->setDefaultSectionSize(36);
    // Any trigger starts editing, but only the Count column can be edited: the Bill/Coin and Total
    // items carry only ItemIsEnabled.
    grdMediaCount->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdMediaCount->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMediaCount->setMinimumSize(360, 300);
    // cellChanged also fires for setItem and setText done by this class, so the handler checks
    // m_recounting first.
    connect(grdMediaCount, &QTableWidget::cellChanged, this, &TfrmMediaCountCalc::grdMediaCountSetEditText);
    TouchPanel::OpenOnTouchInView(grdMediaCount);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetHeaderFont(lblTotal);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdMediaCount, 1);
    layout->addWidget(lblTotal);
    layout->addLayout(buttons);
    // The rows are built here already, so the call from showEvent finds m_filled set and does
    // nothing.
    FormActivate();
}

void TfrmMediaCountCalc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
    grdMediaCount->setFocus();
    if (grdMediaCount->rowCount() > 0)
        grdMediaCount->setCurrentCell(0, 1);
}

void TfrmMediaCountCalc::FormActivate() {
    // Without this guard each later show would rebuild the rows and reset every typed count to 0.
    if (m_filled)
        return;
    m_filled = true;
    // Set while items are inserted, because each setItem raises cellChanged before the row's Total
    // item exists.
    m_recounting = true;
    m_denominations = Drawer::ParseDenominations(m_text);
    grdMediaCount->setRowCount(int(m_denominations.size()));
    for (int row = 0; row < m_denominations.size(); ++row) {
        auto* bill = new QTableWidgetItem(POSUtils::FormatMoney(m_denominations[row]));
        bill->setFlags(Qt::ItemIsEnabled);
        bill->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdMediaCount->setItem(row, 0, bill);
        auto* count = new QTableWidgetItem(QStringLiteral("0"));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdMediaCount->setItem(row, 1, count);
        auto* total = new QTableWidgetItem(QStringLiteral("0"));
        total->setFlags(Qt::ItemIsEnabled);
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdMediaCount->setItem(row, 2, total);
    }
    m_recounting = false;
    lblTotal->setText(POSUtils::FormatMoney(0));
}

void TfrmMediaCountCalc::grdMediaCountSetEditText(int row, int column) {
    // Writes made by this class and changes outside the Count column start no recount, so the
    // Total writes below do not re-enter here.
    if (m_recounting || column != 1)
        return;
    const QTableWidgetItem* cell = grdMediaCount->item(row, column);
    // A cleared cell starts no recount, so the old row totals and sum stay until the next count is
    // typed.
    if (!cell || cell->text().isEmpty())
        return;
    m_recounting = true;
    QList<int> counts;
    for (int r = 0; r < grdMediaCount->rowCount(); ++r) {
        const int n = Drawer::CountCellValue(grdMediaCount->item(r, 1)->text());
        counts << n;
        // Each row total is count times denomination, rounded; for example 3 × 20 gives 60.00.
        // value(r) gives 0 for a row with no denomination.
        grdMediaCount->item(r, 2)->setText(POSUtils::FormatMoney(POSUtils::RoundMoney(n * m_denominations.value(r))));
    }
    // The sum comes from the helper, not from the row texts; for example rows 20 × 3 and 0.5 × 4
    // give 62.00.
    m_total = Drawer::DenominationTotal(m_denominations, counts);
    lblTotal->setText(POSUtils::FormatMoney(m_total));
    m_recounting = false;
}

namespace MediaCountCalc {
// total is written only on OK; on Cancel the caller's value is left as it was.
bool CountMedia(double& total) {
    TfrmMediaCountCalc window(POSUtils::Settings().CurrencyDenominations, QApplication::activeWindow());
    if (window.exec() != QDialog::Accepted)
        return false;
    total = window.Total();
    return true;
}
} // namespace MediaCountCalc
