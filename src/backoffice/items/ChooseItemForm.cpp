/*
 * Builds the modal item picker: an editable search combo with Find Now and Clear, a one-column
 * grid of item names over the dialog's own read-only qryItems, and OK and Cancel. Each search runs
 * ChooseItem::Search with the kind the caller set, then makes the first row current. Enter in the
 * search box searches, while Enter or a double click in the grid accepts. SelectItem sets the text
 * and kind, runs the first search before the dialog is shown, and reads the chosen ITEMID after
 * OK. InstallItemChooser registers one static ItemChooserService that wraps SelectItem.
 */
#include "backoffice/items/ChooseItemForm.h"

#include "backoffice/items/ChooseItem.h"
#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/text/ExSysUtils.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/touch/TouchPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmChooseItem::TfrmChooseItem(Db::Database& db, QWidget* parent)
    : QDialog(parent), qryItems(db, QStringLiteral("qryItems")) {
    setObjectName(QStringLiteral("frmChooseItem"));
    setWindowTitle(Tr(812, QStringLiteral("Choose Item")));
    agTranslator::SetTextTag(this, 812);
    resize(520, 560);

    cbxSearchText = new QComboBox(this);
    cbxSearchText->setObjectName(QStringLiteral("cbxSearchText"));
    cbxSearchText->setEditable(true);
    // With NoInsert, typed searches are not added to the combo's entries.
    cbxSearchText->setInsertPolicy(QComboBox::NoInsert);
    cbxSearchText->setMinimumHeight(36);
    btnFind = MakeTextButton(this, QStringLiteral("btnFind"), 257, QStringLiteral("Find Now"));
    btnClear = MakeTextButton(this, QStringLiteral("btnClear"), 258, QStringLiteral("Clear"));
    for (TVelmorButton* b : {btnFind, btnClear})
        b->setMinimumSize(100, 36);
    connect(btnFind, &TVelmorButton::clicked, this, &TfrmChooseItem::btnFindClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmChooseItem::btnClearClick);
    // The filter is installed on both the line edit and the combo, so Enter is caught whichever of
    // them has focus.
    cbxSearchText->lineEdit()->installEventFilter(this);
    cbxSearchText->installEventFilter(this);
    TouchPanel::OpenOnTouch(cbxSearchText);
    // The isVisible check keeps SelectItem's setEditText, which runs before SetKind and before the
    // dialog is shown, from starting a search with the wrong kind.
    connect(cbxSearchText, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (isVisible() && Preferences::Prefs()->AutoSearchItem)
            Search(text);
    });

    qryItems.setReadOnly(true);
    qryItems.setDisplayLabel(QStringLiteral("NAME"), Tr(8111, QStringLiteral("Name")));
    grdItems = new TVelmorDBGrid(this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->SetColumnFields({QStringLiteral("NAME")});
    grdItems->SetDataSet(&qryItems);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItems->horizontalHeader()->setStretchLastSection(true);
    grdItems->installEventFilter(this);
    // A double click outside any row gives an invalid index and is ignored.
    connect(grdItems, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            btnOKClick();
    });

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmChooseItem::btnOKClick);

    auto* search = new QHBoxLayout;
    search->addWidget(cbxSearchText, 1);
    search->addWidget(btnFind);
    search->addWidget(btnClear);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdItems, 1);
    layout->addLayout(buttons);
}

// Making the first row current lets OK pick the top item without a click.
void TfrmChooseItem::Search(const QString& text) {
    ChooseItem::Search(qryItems, m_kind, text);
    if (!qryItems.isEmpty())
        grdItems->setCurrentIndex(grdItems->model()->index(0, 0));
}

// The data set is moved to the grid's current row, or to row 0 when there is none, to read ITEMID.
// A closed or empty set, or a failed move, gives nullopt.
std::optional<int> TfrmChooseItem::CurrentItemId() {
    if (!qryItems.isOpen() || qryItems.isEmpty())
        return std::nullopt;
    const QModelIndex index = grdItems->currentIndex();
    if (!qryItems.moveTo(index.isValid() ? index.row() : 0))
        return std::nullopt;
    return qryItems.value(QStringLiteral("ITEMID")).toInt();
}

// A database error is shown and the dialog stays open.
void TfrmChooseItem::btnFindClick() {
    try {
        Search(cbxSearchText->currentText());
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}

// An empty text lists every item of the current kind.
void TfrmChooseItem::btnClearClick() {
    try {
        Search(QString()); // the box keeps its text
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}

void TfrmChooseItem::btnOKClick() { accept(); }

// The stored font is applied at each show. An empty setting keeps the grid's font, and focus goes
// to the search box.
void TfrmChooseItem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QString font = Preferences::Prefs()->ChooseItemFont;
    if (!font.isEmpty()) {
        try {
            grdItems->setFont(ExSysUtils::StrToFont(font).toQFont());
        } catch (const std::exception&) {
            // a stored font that cannot be read leaves the list's own font
        }
    }
    cbxSearchText->setFocus();
}

// Return and keypad Enter are consumed here, which keeps the dialog's default button from also
// acting on them. In the grid they accept; in the search box they search.
bool TfrmChooseItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == grdItems) {
                btnOKClick();
                return true;
            }
            if (watched == cbxSearchText || watched == cbxSearchText->lineEdit()) {
                btnFindClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace ChooseItem {

// Returns false, leaving itemId unchanged, on Cancel or when no item is current after OK.
bool SelectItem(const QString& searchText, int& itemId, int kind) {
    TfrmChooseItem window(frmDM().co(), QApplication::activeWindow());
    window.cbxSearchText->setEditText(searchText);
    window.SetKind(kind);
    window.Search(searchText); // a database error goes to the caller
    if (window.exec() != QDialog::Accepted)
        return false;
    const std::optional<int> id = window.CurrentItemId();
    if (!id)
        return false;
    itemId = *id;
    return true;
}

std::optional<int> ItemChooserService::SelectItem(const QString& search, int kind) {
    int itemId = 0;
    if (!ChooseItem::SelectItem(search, itemId, kind))
        return std::nullopt;
    return itemId;
}

// The static service lives until the program exits, so the pointer handed to SetItemChooser stays
// valid, and repeated calls register the same object.
void InstallItemChooser() {
    static ItemChooserService service;
    Services::SetItemChooser(&service);
}

} // namespace ChooseItem
