/*
 * Provides the order screen's two discount dialogs and the functions that run them.
 * TfrmAskForDiscount edits a DiscountState as a percent or currency amount and closes with
 * kEntered or kChooseDiscount. TfrmChooseDiscount lists the order discounts from the data module's
 * qryOrderDiscs. AskForDiscount maps the first dialog's result to 0 (entered, discount updated), 1
 * (pick from the list instead) or 2 (cancelled). ChooseDiscount reuses one kept
 * TfrmChooseDiscount, refreshes or opens the data set, preselects the current discount and keeps
 * the data set's row in step with the grid while the dialog is open.
 */
#include "sales/orderdialogs/AskForDiscount.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "sales/orderdialogs/KeptDialogs.h"
#include "sales/orderdialogs/OrderDialogsLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString afdText(const char* text) { return QString::fromLatin1(text); }
// A QPointer becomes null when the kept dialog is destroyed, so frmChooseDiscount then builds a
// new one.
QPointer<TfrmChooseDiscount> g_chooseDiscount;
} // namespace

TfrmAskForDiscount::TfrmAskForDiscount(const Totals::DiscountState& discount, QWidget* parent)
    : QDialog(parent), m_discount(discount) {
    setObjectName(afdText("frmAskForDiscount"));
    setWindowTitle(Tr(217, afdText("Discount")));
    agTranslator::SetTextTag(this, 217);
    const auto prefs = Preferences::Prefs();

    lblDiscountType = MakeTextLabel(this, afdText("lblDiscountType"), 9204, afdText("Discount Type"));
    cbxDiscountType = new QComboBox(this);
    cbxDiscountType->setObjectName(afdText("cbxDiscountType"));
    cbxDiscountType->addItem(Tr(9205, afdText("Percent")));
    cbxDiscountType->addItem(Tr(9206, afdText("Currency")));
    // Type 1 selects Currency; any other type shows Percent.
    cbxDiscountType->setCurrentIndex(discount.type == 1 ? 1 : 0);
    cbxDiscountType->setMinimumHeight(32);
    // When hidden, the combo still holds the index taken from discount.type, and that index is
    // what btnOKClick passes to ApplyDiscountText.
    lblDiscountType->setVisible(prefs->AllowCurrencyDiscounts);
    cbxDiscountType->setVisible(prefs->AllowCurrencyDiscounts);

    edtDiscount = new QLineEdit(this);
    edtDiscount->setObjectName(afdText("edtDiscount"));
    edtDiscount->setAlignment(Qt::AlignRight);
    edtDiscount->setMinimumHeight(34);
    edtDiscount->setText(OrderDialogsLogic::DiscountBoxText(discount));
    edtDiscount->installEventFilter(this);
    TouchPanel::OpenOnTouch(edtDiscount);

    btnChooseDiscount = MakeTextButton(this, afdText("btnChooseDiscount"), 413, afdText("Choose Discount"));
    btnChooseDiscount->setMinimumSize(140, 44);
    btnChooseDiscount->setVisible(prefs->ShowChooseDiscount);
    // Ends the dialog without touching m_discount; AskForDiscount turns this result into 1.
    connect(btnChooseDiscount, &TVelmorButton::clicked, this, [this] { done(kChooseDiscount); });

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmAskForDiscount::btnOKClick);
    // Put at position 0 so it sits before the OK and Cancel buttons.
    buttons->insertWidget(0, btnChooseDiscount);

    auto* grid = new QGridLayout;
    grid->addWidget(lblDiscountType, 0, 0);
    grid->addWidget(cbxDiscountType, 0, 1);
    grid->addWidget(MakeTextLabel(this, afdText("lblDiscount"), 217, afdText("Discount")), 1, 0);
    grid->addWidget(edtDiscount, 1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(buttons);
    resize(420, 180);
    // With the text selected, the first digit typed replaces the whole shown discount.
    edtDiscount->setFocus();
    edtDiscount->selectAll();
}

bool TfrmAskForDiscount::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtDiscount && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Backspace resets the field to "0" instead of deleting one character, and the key is
        // consumed.
        if (key->key() == Qt::Key_Backspace) {
            edtDiscount->setText(afdText("0"));
            return true;
        }
        const QString text = key->text();
        // Of the printable keys, only a single digit or the locale's decimal separator reaches the
        // field. With a comma locale "," passes while "." and "-" are swallowed. Non-printable
        // keys such as arrows or Enter go on to QDialog.
        if (!text.isEmpty() && text[0].isPrint()) {
            const QString sep = QLocale().decimalPoint();
            const bool passes = text.size() == 1 && (text[0].isDigit() || text == sep);
            return !passes;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAskForDiscount::btnOKClick() {
    // Works on a copy, so rejected text leaves m_discount as it was; the error is shown and focus
    // returns to the field.
    Totals::DiscountState entered = m_discount;
    const QString error =
        OrderDialogsLogic::ApplyDiscountText(cbxDiscountType->currentIndex(), edtDiscount->text(), entered);
    if (!error.isEmpty()) {
        Services::Prompt().error(QString(), error);
        edtDiscount->setFocus();
        return;
    }
    m_discount = entered;
    done(kEntered);
}

TfrmChooseDiscount::TfrmChooseDiscount(QWidget* parent) : QDialog(parent) {
    setObjectName(afdText("frmChooseDiscount"));
    setWindowTitle(Tr(413, afdText("Choose Discount")));
    agTranslator::SetTextTag(this, 413);
    grdDiscounts = new TVelmorDBGrid(this);
    grdDiscounts->setObjectName(afdText("grdDiscounts"));
    grdDiscounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDiscounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDiscounts->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDiscounts->SetColumnFields({afdText("disclabel"), afdText("disc_name"), afdText("disc_note")});
    grdDiscounts->SetColumnVisible(2, false);
    // Column layout is read from the config ini under "ChooseDiscount" and written back there by
    // the destructor.
    grdDiscounts->LoadGridLayout(POSUtils::ConfigIni(), afdText("ChooseDiscount"));
    connect(grdDiscounts, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnChoose, &btnCancel);
    btnChoose->setObjectName(afdText("btnChoose"));
    btnChoose->SetCaption(Tr(176, afdText("Choose")));
    agTranslator::SetTextTag(btnChoose, 176);
    btnChoose->SetDefault(true);
    connect(btnChoose, &TVelmorButton::clicked, this, [this] { accept(); });
    auto* main = new QVBoxLayout(this);
    main->addWidget(grdDiscounts, 1);
    main->addLayout(buttons);
    resize(520, 420);
}

TfrmChooseDiscount::~TfrmChooseDiscount() {
    grdDiscounts->SaveGridLayout(POSUtils::ConfigIni(), afdText("ChooseDiscount"));
}

namespace AskForDiscount {

// 1 when the list was asked for, 2 on any other result but kEntered; only on 0 is discount
// overwritten.
int AskForDiscount(Totals::DiscountState& discount) {
    TfrmAskForDiscount window(discount);
    const int result = window.exec();
    if (result == TfrmAskForDiscount::kChooseDiscount)
        return 1;
    if (result != TfrmAskForDiscount::kEntered)
        return 2;
    discount = window.Discount();
    return 0;
}

TfrmChooseDiscount& frmChooseDiscount() {
    if (!g_chooseDiscount) {
        // Created once without a parent and handed to KeepDialog; later calls reuse it.
        g_chooseDiscount = new TfrmChooseDiscount;
        OrderDialogs::KeepDialog(g_chooseDiscount);
    }
    return *g_chooseDiscount;
}

std::optional<int> ChooseDiscount(int orderDiscId) {
    TfrmChooseDiscount& window = frmChooseDiscount();
    Db::DataSet& discs = frmDM().qryOrderDiscs;
    // An open data set is refreshed so that a reused dialog shows current rows.
    if (discs.isOpen())
        discs.refresh();
    else
        discs.open();
    discs.setDisplayLabel(afdText("disclabel"), Tr(217, afdText("Discount")));
    discs.setDisplayLabel(afdText("disc_name"), Tr(9210, afdText("Name")));
    window.grdDiscounts->SetDataSet(&discs);
    // An id of 0, or one no longer in the list, falls back to the first row.
    if (orderDiscId == 0 || !discs.locate(afdText("orderdiscid"), orderDiscId))
        discs.first();
    // An empty list leaves currentRow below 0, and then no row is selected.
    if (discs.currentRow() >= 0)
        window.grdDiscounts->selectRow(discs.currentRow());
    // Connected for this call only and disconnected after exec, so repeated calls on the kept
    // dialog do not add a connection each time.
    auto sync = QObject::connect(window.grdDiscounts->selectionModel(), &QItemSelectionModel::currentRowChanged,
                                 &window, [&discs](const QModelIndex& current) {
                                     if (current.isValid())
                                         discs.moveTo(current.row());
                                 });
    const int result = window.exec();
    QObject::disconnect(sync);
    // Cancelled, or accepted with no current row, gives no discount; otherwise the orderdiscid of
    // the data set's current row.
    if (result != QDialog::Accepted || discs.currentRow() < 0)
        return std::nullopt;
    return discs.value(afdText("orderdiscid")).toInt();
}

} // namespace AskForDiscount
