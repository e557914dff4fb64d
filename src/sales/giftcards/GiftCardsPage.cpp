/*
 * Builds the Gift Cards page's widgets and wires them to a TGiftCardsLogic over the data set given
 * at construction. Values flow from the data set to the line edits through showRow, on row, reset
 * and row-change signals. Typing flows back through fieldEdited, which puts the row into edit and
 * writes the field; m_showing and m_typing keep these two paths from overwriting each other. Every
 * command's result goes through checked, which shows a refusal and refreshes the buttons.
 * ShowGiftCards passes its mode in file-level pending values, which either showEvent or
 * ShowGiftCards itself consumes before Activate sets the mode and reloads the list.
 */
#include "sales/giftcards/GiftCardsPage.h"

#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/button/TextButton.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QFormLayout>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace GiftCards {

namespace {
// Pending mode, line and flag: set by ShowGiftCards and taken by whichever of showEvent or
// ShowGiftCards reaches them first.
int g_gcPendingMode = 0;
int g_gcPendingLine = 0;
bool g_gcPending = false;
// Index into the worker's rights that shows New and Delete.
const int kGcRightNewDelete = 17;
} // namespace

void RegisterGiftCardsPage() {
    // The registry builds the page on demand, always over the data module's qryGiftCards.
    PageRegistry::RegisterPage(QString::fromLatin1(kGiftCardsPageId),
                               [] { return new TfrmGiftCards(frmDM().qryGiftCards); });
}

void ShowGiftCards(int mode, int lineId) {
    // Set before OpenPage, because opening may show the page and its showEvent reads these values
    // during that call.
    g_gcPendingMode = mode;
    g_gcPendingLine = lineId;
    g_gcPending = true;
    QWidget* page =
        PageRegistry::OpenPage(QString::fromLatin1(kGiftCardsPageId), Tr(6209, QStringLiteral("Gift Cards")), 6209);
    // Already the current page: it was not shown again, so it takes the mode here.
    if (auto* cards = qobject_cast<TfrmGiftCards*>(page); cards && g_gcPending) {
        // The flag is still set only when no showEvent ran, meaning the page was already current.
        g_gcPending = false;
        cards->Activate(mode, lineId);
    }
    // Cleared in every case, so a later plain show gets mode 0 rather than this call's mode. That
    // matters when OpenPage returns some other widget.
    g_gcPending = false;
}

} // namespace GiftCards

namespace {
TVelmorButton* gcButton(QWidget* parent, const QString& name, int id, const QString& text) {
    auto* b = MakeTextButton(parent, name, id, text);
    b->setMinimumSize(110, 40);
    return b;
}
} // namespace

// m_logic attaches its card hooks to the data set here, before the grid or any edit is connected
// to it.
TfrmGiftCards::TfrmGiftCards(Db::DataSet& cards, QWidget* parent) : QWidget(parent), m_logic(cards) {
    setObjectName(QStringLiteral("frmGiftCards"));
    setWindowTitle(Tr(6209, QStringLiteral("Gift Cards")));
    agTranslator::SetTextTag(this, 6209);

    auto* lblSearch = MakeTextLabel(this, QStringLiteral("lblSearch"), 6210, QStringLiteral("Search:"));
    cbxFindText = new TRVComboBox(this);
    cbxFindText->setObjectName(QStringLiteral("cbxFindText"));
    cbxFindText->setMinimumSize(220, 34);
    btnFindNow = gcButton(this, QStringLiteral("btnFindNow"), 257, QStringLiteral("Find Now"));
    btnClear = gcButton(this, QStringLiteral("btnClear"), 258, QStringLiteral("Clear"));
    connect(btnFindNow, &TVelmorButton::clicked, this, &TfrmGiftCards::btnFindNowClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmGiftCards::btnClearClick);
    // Enter in the search box is Find Now.
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this, &TfrmGiftCards::btnFindNowClick);

    Db::DataSet& ds = m_logic.Cards();
    // Labels and the money rule below are set on the data set itself, not on the grid.
    ds.setDisplayLabel(QStringLiteral("CODE"), Tr(6202, QStringLiteral("Code")));
    ds.setDisplayLabel(QStringLiteral("AMOUNT"), Tr(6211, QStringLiteral("Initial Amount")));
    ds.setDisplayLabel(QStringLiteral("BALANCE"), Tr(6212, QStringLiteral("Balance")));
    ds.setDisplayLabel(QStringLiteral("CDATE"), Tr(6213, QStringLiteral("Creation Date")));
    ds.setDisplayLabel(QStringLiteral("SDATE"), Tr(6203, QStringLiteral("Sales Date")));
    Db::DisplayRule money;
    // A null amount shows as empty rather than as a formatted zero.
    money.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatAmount(v.toDouble()); };
    ds.setDisplay(QStringLiteral("AMOUNT"), money);
    ds.setDisplay(QStringLiteral("BALANCE"), money);
    grdGiftCards = new TVelmorDBGrid(this);
    grdGiftCards->setObjectName(QStringLiteral("grdGiftCards"));
    // Column widths below go by this order: 0 is CODE, 3 is CDATE, 4 is SDATE.
    grdGiftCards->SetColumnFields({QStringLiteral("CODE"), QStringLiteral("AMOUNT"), QStringLiteral("BALANCE"),
                                   QStringLiteral("CDATE"), QStringLiteral("SDATE")});
    grdGiftCards->SetDataSet(&ds);
    grdGiftCards->SetColumnWidth(0, 180);
    grdGiftCards->SetColumnWidth(3, 160);
    grdGiftCards->SetColumnWidth(4, 160);
    // Cards are edited in the General tab, where the initial amount follows the card's state.
    grdGiftCards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGiftCards->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGiftCards->setSelectionMode(QAbstractItemView::SingleSelection);
    // The initial sort is CDATE, the same column the logic falls back to.
    grdGiftCards->SetSortFieldName(QStringLiteral("CDATE"));
    // A sort click on the grid re-runs the query with the grid's new field and order.
    connect(grdGiftCards, &TVelmorDBGrid::OnSortByColumn, this, &TfrmGiftCards::refreshList);
    // Arrow keys and touches move the page's row alike.
    if (QItemSelectionModel* selection = grdGiftCards->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
            // The data set is moved only when its row differs. Otherwise its currentRowChanged,
            // which selects the grid row, would feed back into this handler.
            if (index.isValid() && index.row() != m_logic.Cards().currentRow())
                m_logic.Cards().moveTo(index.row());
            UpdateButtons();
        });
    // A click on the row already current still refreshes the buttons.
    connect(grdGiftCards, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_logic.Cards().moveTo(index.row());
        UpdateButtons();
    });
    connect(&ds, &Db::DataSet::currentRowChanged, this, [this](int row) {
        // Selects only rows the grid's model has; showRow and the buttons update regardless.
        if (row >= 0 && grdGiftCards->model() && row < grdGiftCards->model()->rowCount())
            grdGiftCards->selectRow(row);
        showRow();
        UpdateButtons();
    });
    connect(&ds, &Db::DataSet::resetDone, this, [this] {
        showRow();
        UpdateButtons();
    });
    connect(&ds, &Db::DataSet::stateChanged, this, [this] { UpdateButtons(); });
    // A change to some other row does not refill the edits.
    connect(&ds, &Db::DataSet::rowChanged, this, [this](int row) {
        if (row == m_logic.Cards().currentRow())
            showRow();
    });

    pgcGiftCard = new QTabWidget(this);
    pgcGiftCard->setObjectName(QStringLiteral("pgcGiftCard"));
    tshGeneral = new QWidget(pgcGiftCard);
    tshGeneral->setObjectName(QStringLiteral("tshGeneral"));
    tshPayments = new QWidget(pgcGiftCard);
    tshPayments->setObjectName(QStringLiteral("tshPayments"));
    pgcGiftCard->addTab(tshGeneral, Tr(6214, QStringLiteral("General")));
    pgcGiftCard->addTab(tshPayments, Tr(6215, QStringLiteral("Payments")));

    auto makeEdit = [this](const QString& name, const QString& field) {
        auto* edit = new QLineEdit(tshGeneral);
        edit->setObjectName(name);
        edit->setMinimumHeight(30);
        // m_typing marks this edit while its text is written. When the write makes the data set
        // signal rowChanged, showRow then leaves this edit's text alone. For example, "12." typed
        // into the amount is not replaced by the formatted amount.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString& text) {
            m_typing = edit;
            fieldEdited(field, text);
            m_typing = nullptr;
        });
        TouchPanel::OpenOnTouch(edit);
        return edit;
    };
    edtAmount = makeEdit(QStringLiteral("edtAmount"), QStringLiteral("AMOUNT"));
    edtAmount->setAlignment(Qt::AlignRight);
    edtBalance = makeEdit(QStringLiteral("edtBalance"), QStringLiteral("BALANCE"));
    // The balance is shown only; the post hook is what sets it.
    edtBalance->setReadOnly(true);
    edtBalance->setAlignment(Qt::AlignRight);
    edtNote = makeEdit(QStringLiteral("edtNote"), QStringLiteral("NOTE"));
    edtNote->setMaxLength(150);
    edtCode = makeEdit(QStringLiteral("edtCode"), QStringLiteral("CODE"));
    edtCode->setMaxLength(50);
    auto* form = new QFormLayout(tshGeneral);
    form->addRow(Tr(6211, QStringLiteral("Initial Amount")), edtAmount);
    form->addRow(Tr(6212, QStringLiteral("Balance")), edtBalance);
    form->addRow(Tr(6216, QStringLiteral("Note")), edtNote);
    form->addRow(Tr(6202, QStringLiteral("Code")), edtCode);

    btnChoose = gcButton(this, QStringLiteral("btnChoose"), 0, QStringLiteral("Choose for Order"));
    btnChoose->setMinimumWidth(160);
    btnNew = gcButton(this, QStringLiteral("btnNew"), 267, QStringLiteral("New"));
    btnSave = gcButton(this, QStringLiteral("btnSave"), 41, QStringLiteral("Save"));
    btnEdit = gcButton(this, QStringLiteral("btnEdit"), 52, QStringLiteral("Edit"));
    btnDelete = gcButton(this, QStringLiteral("btnDelete"), 53, QStringLiteral("Delete"));
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmGiftCards::btnChooseClick);
    connect(btnNew, &TVelmorButton::clicked, this, &TfrmGiftCards::btnNewClick);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmGiftCards::btnSaveClick);
    connect(btnEdit, &TVelmorButton::clicked, this, &TfrmGiftCards::btnEditClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmGiftCards::btnDeleteClick);

    auto* search = new QHBoxLayout;
    search->addWidget(lblSearch);
    search->addWidget(cbxFindText);
    search->addWidget(btnFindNow);
    search->addWidget(btnClear);
    search->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnChoose);
    buttons->addStretch();
    buttons->addWidget(btnNew);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdGiftCards, 3);
    layout->addWidget(pgcGiftCard, 1);
    layout->addLayout(buttons);
    // Sets the buttons before any list has been loaded.
    UpdateButtons();
}

void TfrmGiftCards::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows raised by the window system, such as restoring a minimised window, keep the current
    // mode, list and pending edit.
    if (event->spontaneous())
        return;
    // The main window's command shows the page for keeping cards; the item adding asks for mode 1.
    const int mode = GiftCards::g_gcPending ? GiftCards::g_gcPendingMode : 0;
    const int line = GiftCards::g_gcPending ? GiftCards::g_gcPendingLine : 0;
    // Consumed here, so the check in ShowGiftCards sees that the page has already taken the mode.
    GiftCards::g_gcPending = false;
    Activate(mode, line);
}

void TfrmGiftCards::Activate(int mode, int lineId) {
    m_logic.SetChooseMode(mode, lineId);
    // The Payments tab is hidden on every activation.
    pgcGiftCard->setTabVisible(pgcGiftCard->indexOf(tshPayments), false);
    btnChoose->SetCaption(QStringLiteral("Choose for Order"));
    // Any unsaved change is dropped before the list is reloaded.
    m_logic.Cards().cancel();
    refreshList();
}

void TfrmGiftCards::refreshList() {
    // An exception from the query is shown as an error. The edits and buttons are refreshed
    // afterwards either way.
    try {
        m_logic.RefreshList(grdGiftCards->SortFieldName(),
                            VelmorDBGrid::SortOrderToText(grdGiftCards->SortFieldOrder()));
    } catch (const std::exception& e) {
        Services::Prompt().error(windowTitle(), QString::fromUtf8(e.what()));
    }
    showRow();
    UpdateButtons();
}

void TfrmGiftCards::UpdateButtons() {
    const bool right = POSUtils::LogOn().WorkerRights[GiftCards::kGcRightNewDelete];
    const GiftCards::PageButtons b = m_logic.Buttons(right);
    btnNew->setVisible(b.newVisible);
    btnDelete->setVisible(b.deleteVisible);
    btnChoose->setVisible(b.chooseVisible);
    // The amount is read-only for a sold card.
    edtAmount->setReadOnly(!b.amountEditable);
}

void TfrmGiftCards::showRow() {
    Db::DataSet& ds = m_logic.Cards();
    const bool hasRow = ds.isOpen() && ds.currentRow() >= 0;
    // While this is true, fieldEdited ignores anything raised as the edits are filled.
    m_showing = true;
    auto money = [&](const QString& field) {
        // No row or a null value gives an empty text.
        return hasRow && !ds.isNull(field) ? POSUtils::FormatAmount(ds.value(field).toDouble()) : QString();
    };
    // The field being typed in keeps its text (an amount is not reformatted under the cashier's fingers).
    auto put = [this](QLineEdit* edit, const QString& text) {
        if (edit != m_typing)
            edit->setText(text);
    };
    put(edtAmount, money(QStringLiteral("AMOUNT")));
    put(edtBalance, money(QStringLiteral("BALANCE")));
    put(edtNote, hasRow ? ds.value(QStringLiteral("NOTE")).toString() : QString());
    put(edtCode, hasRow ? ds.value(QStringLiteral("CODE")).toString() : QString());
    m_showing = false;
}

void TfrmGiftCards::fieldEdited(const QString& field, const QString& text) {
    if (m_showing)
        return;
    Db::DataSet& ds = m_logic.Cards();
    if (!ds.isOpen() || ds.currentRow() < 0)
        return;
    // The first keystroke puts the row into edit. If that is refused, the error is shown and
    // nothing is written.
    if (!checked(m_logic.Edit()))
        return;
    QVariant value = text;
    if (field == QLatin1String("AMOUNT")) {
        try {
            // Text that ParseMoney cannot parse leaves the stored amount as it was.
            value = POSUtils::ParseMoney(text);
        } catch (...) {
            return; // half-typed; the amount stays until the text is a number
        }
    }
    if (!ds.setValue(field, value))
        Services::Prompt().error(windowTitle(), ds.lastError());
}

bool TfrmGiftCards::checked(bool ok) {
    if (!ok)
        Services::Prompt().error(windowTitle(), m_logic.LastError());
    UpdateButtons();
    return ok;
}

void TfrmGiftCards::btnFindNowClick() {
    // An empty search does nothing and keeps the current list; Clear is what lists all cards.
    if (!m_logic.SetFindText(cbxFindText->currentText()))
        return;
    cbxFindText->AddValue(m_logic.FindText());
    cbxFindText->setFocus();
    refreshList();
}

void TfrmGiftCards::btnClearClick() {
    m_logic.ClearFindText();
    // Index -1 drops the selected history entry; the edit text is then cleared as well.
    cbxFindText->setCurrentIndex(-1);
    cbxFindText->setEditText(QString());
    cbxFindText->setFocus();
    refreshList();
}

void TfrmGiftCards::btnNewClick() {
    // The edits are refilled for the new row, and the code field takes focus.
    if (checked(m_logic.New())) {
        showRow();
        edtCode->setFocus();
    }
}

void TfrmGiftCards::btnSaveClick() {
    // The row is shown again even when the post is refused, so the edits match the data set.
    checked(m_logic.Save());
    showRow();
}

void TfrmGiftCards::btnEditClick() {
    if (checked(m_logic.Edit()))
        edtNote->setFocus();
}

void TfrmGiftCards::btnDeleteClick() {
    Db::DataSet& ds = m_logic.Cards();
    // The question is asked only when there is a row to delete.
    if (!ds.isOpen() || ds.currentRow() < 0)
        return;
    if (!Services::AskYesNo(windowTitle(), Tr(915, QStringLiteral("Are you sure you want to delete this gift card?"))))
        return;
    checked(m_logic.Delete());
}

void TfrmGiftCards::btnChooseClick() {
    if (!checked(m_logic.ChooseForOrder()))
        return;
    showRow();
    // Goes back to the order page after a sale, if there is one.
    if (QWidget* order = POSUtils::OrderPage())
        POSUtils::ShowPage(order);
}
