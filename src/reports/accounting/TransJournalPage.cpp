/*
 * Builds the transaction journal page on top of a TTransJournal, which holds all data and rules;
 * the page only shows them and reports what the user does. The grid and the head edits are bound
 * to the journal's two data sets, while the split editors are plain widgets that the page rebuilds
 * on splitsReset and refills on splitChanged. User edits flow back through SetText, KeyPressed,
 * KeyReleased and SetAccount, and the journal answers with the same signals. Commands are enabled
 * again whenever the totals, the splits or the state of the transaction's row change.
 */
#include "reports/accounting/TransJournalPage.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

using Accounting::SplitField;

namespace {

// The section of the configuration file where the grid's layout is read and saved.
const QString kJournalSection = QStringLiteral("Trans");
// These widths are both the fixed widths of the split editors and the minimum widths of their grid
// columns, so titles and editors line up.
constexpr int kJournalNoteWidth = 220;
constexpr int kJournalAccountWidth = 240;
constexpr int kJournalAmountWidth = 110;

// Makes a translated text button of at least 100 by 40 pixels and appends it to the row; the
// caller connects its click.
TVelmorButton* journalButton(QWidget* parent, QHBoxLayout* row, const char* name, int textId, const char* english) {
    TVelmorButton* b = MakeTextButton(parent, QString::fromLatin1(name), textId, QString::fromLatin1(english));
    b->setMinimumSize(100, 40);
    row->addWidget(b);
    return b;
}

QLabel* journalLabel(QWidget* parent, const char* name, int textId, const char* english) {
    return MakeTextLabel(parent, QString::fromLatin1(name), textId, QString::fromLatin1(english));
}

// Amount edits open the touch keyboard on touch and have the width of an amount column.
TAmountEdit* journalAmountEdit(QWidget* parent, const QString& name) {
    auto* e = new TAmountEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(kJournalAmountWidth);
    TouchPanel::OpenOnTouch(e);
    return e;
}

// Texts set by the program never count as typed.
void journalShowText(QLineEdit* edit, const QString& text) {
    // Comparing first leaves an edit whose text is already right untouched, so the cursor and
    // selection in the edit being typed stay where they are. Because only textEdited is connected
    // to the journal, and Qt does not emit it for setText, shown texts never come back as typing.
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

// m_journal is built before any widget, so the data sets taken by reference just below already
// exist.
TfrmTransJournal::TfrmTransJournal(Db::Database& db, QWidget* parent) : QWidget(parent), m_journal(db) {
    setObjectName(QStringLiteral("frmTransJournal"));
    setWindowTitle(QStringLiteral("Transaction Journal"));
    Db::DataSet& trans = m_journal.Trans();
    Db::DataSet& current = m_journal.Current();

    grdTrans = new TVelmorDBGrid(this);
    grdTrans->setObjectName(QStringLiteral("grdTrans"));
    const QStringList fields{QStringLiteral("num"), QStringLiteral("tdate"), QStringLiteral("note"),
                             QStringLiteral("accounts"), QStringLiteral("total")};
    grdTrans->SetColumnFields(fields);
    // One width per field above, in the same order; the array must grow with the field list, since
    // it is indexed by column.
    const int widths[] = {80, 100, 260, 320, 110};
    for (int c = 0; c < fields.size(); ++c)
        grdTrans->SetColumnWidth(c, widths[c]);
    grdTrans->SetDataSet(&trans);
    grdTrans->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTrans->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTrans->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The saved layout, read after the columns are set, replaces these default widths and may
    // carry the sort that showEvent later passes to the journal.
    grdTrans->LoadGridLayout(POSUtils::ConfigIni(), kJournalSection);
    // Keeps the grid's selected row in step with the data set's current row, in both directions.
    VelmorDBGrid::LinkCurrentRow(grdTrans);

    // The transaction's own row.
    auto* head = new QHBoxLayout;
    edtNum = new DbControls::TDBEdit(this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    // The head edits write into the current transaction's row; UpdateCommands disables them while
    // no transaction is current.
    edtNum->DataLink()->SetDataSource(&current);
    edtNum->DataLink()->SetDataField(QStringLiteral("num"));
    edtNum->setFixedWidth(100);
    TouchPanel::OpenOnTouch(edtNum);
    dtpDate = new TDBDateTimePicker(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    dtpDate->SetDataSource(&current);
    dtpDate->SetDataField(QStringLiteral("tdate"));
    edtNote = new DbControls::TDBEdit(this);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    edtNote->DataLink()->SetDataSource(&current);
    edtNote->DataLink()->SetDataField(QStringLiteral("note"));
    TouchPanel::OpenOnTouch(edtNote);
    head->addWidget(journalLabel(this, "lblNum", 11921, "Number:"));
    head->addWidget(edtNum);
    head->addWidget(journalLabel(this, "lblDate", 11922, "Date:"));
    head->addWidget(dtpDate);
    head->addWidget(journalLabel(this, "lblNote", 11916, "Description:"));
    head->addWidget(edtNote, 1);

    // The split editors under their titles, in a panel that scrolls when they do not fit.
    pnlSplits = new QScrollArea(this);
    pnlSplits->setObjectName(QStringLiteral("pnlSplits"));
    pnlSplits->setWidgetResizable(true);
    // Leaves room for the titles and about one split with its second row.
    pnlSplits->setMinimumHeight(174);
    m_splitArea = new QWidget(pnlSplits);
    m_splitArea->setObjectName(QStringLiteral("pnlSplitRows"));
    // Row 0 holds the titles; each split takes two rows below it, filled by RebuildSplits.
    m_splitGrid = new QGridLayout(m_splitArea);
    m_splitGrid->setVerticalSpacing(5);
    m_splitGrid->addWidget(journalLabel(m_splitArea, "lblSplitNote", 11916, "Description:"), 0, 0);
    m_splitGrid->addWidget(journalLabel(m_splitArea, "lblSplitAccount", 11917, "Account:"), 0, 1);
    m_splitGrid->addWidget(journalLabel(m_splitArea, "lblSplitDebit", 11918, "Debit:"), 0, 2);
    m_splitGrid->addWidget(journalLabel(m_splitArea, "lblSplitCredit", 11919, "Credit:"), 0, 3);
    // The titles stand over their columns also while there is no split.
    m_splitGrid->setColumnMinimumWidth(0, kJournalNoteWidth);
    m_splitGrid->setColumnMinimumWidth(1, kJournalAccountWidth);
    m_splitGrid->setColumnMinimumWidth(2, kJournalAmountWidth);
    m_splitGrid->setColumnMinimumWidth(3, kJournalAmountWidth);
    // The column after the credits takes the spare width, so the editors keep their fixed widths
    // at the left.
    m_splitGrid->setColumnStretch(4, 1);
    pnlSplits->setWidget(m_splitArea);

    auto* totals = new QHBoxLayout;
    btnSplitAdd = journalButton(this, totals, "btnSplitAdd", 11913, "Add Split");
    btnSplitSave = journalButton(this, totals, "btnSplitSave", 11914, "Save Splits");
    btnSplitDelete = journalButton(this, totals, "btnSplitDelete", 11915, "Delete Split");
    totals->addStretch(1);
    totals->addWidget(journalLabel(this, "lblTotals", 11923, "Total:"));
    lblTotalDebit = new QLabel(this);
    lblTotalDebit->setObjectName(QStringLiteral("lblTotalDebit"));
    lblTotalCredit = new QLabel(this);
    lblTotalCredit->setObjectName(QStringLiteral("lblTotalCredit"));
    lblTotalDiff = new QLabel(this);
    lblTotalDiff->setObjectName(QStringLiteral("lblTotalDiff"));
    // The difference label acts as a button: its release is caught in eventFilter.
    lblTotalDiff->setCursor(Qt::PointingHandCursor);
    lblTotalDiff->setToolTip(Tr(11924, QStringLiteral("Put the difference into the debit or credit being typed "
                                                      "(Ctrl+D)")));
    // The label is filtered so that a mouse release on it puts the difference into the split being
    // typed.
    lblTotalDiff->installEventFilter(this);
    for (QLabel* l : {lblTotalDebit, lblTotalCredit, lblTotalDiff}) {
        l->setMinimumWidth(kJournalAmountWidth);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(l);
    }

    auto* buttons = new QHBoxLayout;
    btnNew = journalButton(this, buttons, "btnNew", 11910, "New");
    btnSave = journalButton(this, buttons, "btnSave", 41, "Save");
    btnEdit = journalButton(this, buttons, "btnEdit", 52, "Edit");
    btnDelete = journalButton(this, buttons, "btnDelete", 53, "Delete");
    btnDuplicate = journalButton(this, buttons, "btnDuplicate", 11911, "Duplicate");
    btnReverse = journalButton(this, buttons, "btnReverse", 11912, "Reverse");
    btnHelp = journalButton(this, buttons, "btnHelp", 4, "Help");
    buttons->addStretch(1);

    auto* page = new QVBoxLayout(this);
    // The grid and the split panel share the height the page has over what the rows in between
    // need.
    page->addWidget(grdTrans, 1);
    page->addLayout(head);
    page->addWidget(pnlSplits, 1);
    page->addLayout(totals);
    page->addLayout(buttons);

    // The difference by keyboard: the focus stays in the amount being typed.
    auto* takeDifference = new QAction(this);
    takeDifference->setObjectName(QStringLiteral("actTakeDifference"));
    takeDifference->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The shortcut works while the focus is anywhere inside this page, not only in the label.
    takeDifference->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(takeDifference);
    // Ctrl+D and a click on the label take the same path, so both act on whichever split editor
    // has the focus.
    connect(takeDifference, &QAction::triggered, this, &TfrmTransJournal::lblTotalDiffClick);

    connect(btnNew, &TVelmorButton::clicked, this, &TfrmTransJournal::btnNewClick);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmTransJournal::btnSaveClick);
    connect(btnEdit, &TVelmorButton::clicked, this, &TfrmTransJournal::btnEditClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmTransJournal::btnDeleteClick);
    connect(btnDuplicate, &TVelmorButton::clicked, this, &TfrmTransJournal::btnDuplicateClick);
    connect(btnReverse, &TVelmorButton::clicked, this, &TfrmTransJournal::btnReverseClick);
    connect(btnSplitAdd, &TVelmorButton::clicked, this, &TfrmTransJournal::btnSplitAddClick);
    connect(btnSplitSave, &TVelmorButton::clicked, this, &TfrmTransJournal::btnSplitSaveClick);
    connect(btnSplitDelete, &TVelmorButton::clicked, this, &TfrmTransJournal::btnSplitDeleteClick);
    connect(btnHelp, &TVelmorButton::clicked, this, [] { POSUtils::OpenHelpPage(QStringLiteral("accounting")); });
    // A new sort by a column title is passed to the journal and saved with the layout at once.
    connect(grdTrans, &TVelmorDBGrid::OnSortByColumn, this, [this] {
        m_journal.SetSort(grdTrans->SortFieldName(), grdTrans->SortFieldOrder() == VelmorDBGrid::sfoAsc);
        SaveLayout();
    });
    // Resized columns and changes made through the title menu are saved as they happen.
    connect(grdTrans->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SaveLayout(); });
    connect(grdTrans->TitleMenu(), &QMenu::triggered, this, [this] { SaveLayout(); });
    connect(&m_journal, &Accounting::TTransJournal::splitsReset, this, &TfrmTransJournal::RebuildSplits);
    connect(&m_journal, &Accounting::TTransJournal::splitChanged, this, &TfrmTransJournal::ShowSplit);
    connect(&m_journal, &Accounting::TTransJournal::totalsChanged, this, &TfrmTransJournal::ShowTotals);
    // Each change of state of the transaction's row (browse, edit, insert) enables or disables the
    // commands again.
    connect(&current, &Db::DataSet::stateChanged, this, [this] { UpdateCommands(); });
    // Shows the starting totals before any transaction is read.
    ShowTotals();
    UpdateCommands();
}

// Saves the grid's layout a last time, so that changes not caught by the signals above are kept
// too.
TfrmTransJournal::~TfrmTransJournal() { SaveLayout(); }

void TfrmTransJournal::SaveLayout() {
    // Without a configuration file the layout is simply not saved.
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        grdTrans->SaveGridLayout(ini, kJournalSection);
}

void TfrmTransJournal::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The sort must be set before Show, which opens the list in that sort.
    m_journal.SetSort(grdTrans->SortFieldName(), grdTrans->SortFieldOrder() == VelmorDBGrid::sfoAsc);
    m_journal.Show();
    UpdateCommands();
}

void TfrmTransJournal::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Posts a pending edit of the transaction's row when the page is left.
    m_journal.Hide();
}

void TfrmTransJournal::RebuildSplits() {
    // Deleting the old widgets also cuts their connections, whose lambdas captured split indexes
    // that might no longer exist.
    for (SplitEditor& ed : m_editors)
        for (QWidget* w : std::initializer_list<QWidget*>{ed.note, ed.account, ed.debit, ed.credit, ed.rateLabel,
                                                          ed.rate, ed.currency, ed.accDebit, ed.accCredit})
            delete w;
    m_editors.clear();
    // Only the row under the last split takes the spare height.
    for (int r = 0; r < m_splitGrid->rowCount(); ++r)
        m_splitGrid->setRowStretch(r, 0);
    const auto& splits = m_journal.Splits();
    for (size_t i = 0; i < splits.size(); ++i) {
        // Object names count splits from 1: the first split's debit edit is edtSplitDebit1.
        const QString n = QString::number(i + 1);
        SplitEditor ed;
        ed.note = new QLineEdit(m_splitArea);
        ed.note->setObjectName(QStringLiteral("edtSplitNote") + n);
        ed.note->setFixedWidth(kJournalNoteWidth);
        TouchPanel::OpenOnTouch(ed.note);
        auto* picker = new TRVComboBox(m_splitArea);
        picker->setEditable(false);
        picker->setObjectName(QStringLiteral("cbxSplitAccount") + n);
        picker->setFixedWidth(kJournalAccountWidth);
        picker->setMinimumHeight(32);
        // Each picker lists every account entry; item data is the account id, which ShowSplit
        // finds again with findData.
        for (const Accounting::TAccountEntry& entry : m_journal.AccountEntries())
            picker->addItem(entry.text, entry.accountid);
        ed.account = picker;
        ed.debit = journalAmountEdit(m_splitArea, QStringLiteral("edtSplitDebit") + n);
        ed.credit = journalAmountEdit(m_splitArea, QStringLiteral("edtSplitCredit") + n);
        ed.rateLabel = journalLabel(m_splitArea, "lblRate", 11920, "Exchange rate:");
        ed.rateLabel->setObjectName(QStringLiteral("lblSplitRate") + n);
        ed.rateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ed.rate = journalAmountEdit(m_splitArea, QStringLiteral("edtSplitRate") + n);
        ed.currency = new QLabel(m_splitArea);
        ed.currency->setObjectName(QStringLiteral("lblSplitCurrency") + n);
        ed.accDebit = journalAmountEdit(m_splitArea, QStringLiteral("edtSplitAccDebit") + n);
        ed.accCredit = journalAmountEdit(m_splitArea, QStringLiteral("edtSplitAccCredit") + n);

        // Split i takes rows 1 + 2i and 2 + 2i: split 0 uses rows 1 and 2, split 1 rows 3 and 4;
        // the second row carries the rate and the amounts in the account's currency.
        const int row = 1 + 2 * static_cast<int>(i);
        m_splitGrid->addWidget(ed.note, row, 0);
        m_splitGrid->addWidget(ed.account, row, 1);
        m_splitGrid->addWidget(ed.debit, row, 2);
        m_splitGrid->addWidget(ed.credit, row, 3);
        auto* rateBox = new QHBoxLayout;
        m_splitGrid->addWidget(ed.rateLabel, row + 1, 0);
        rateBox->addWidget(ed.rate);
        rateBox->addWidget(ed.currency);
        rateBox->addStretch(1);
        m_splitGrid->addLayout(rateBox, row + 1, 1);
        m_splitGrid->addWidget(ed.accDebit, row + 1, 2);
        m_splitGrid->addWidget(ed.accCredit, row + 1, 3);

        // The rate label and currency label are left out: they never take focus or keys.
        for (QWidget* w : std::initializer_list<QWidget*>{ed.note, ed.account, ed.debit, ed.credit, ed.rate,
                                                          ed.accDebit, ed.accCredit})
            w->installEventFilter(this);
        // The index is copied into each lambda, so each editor reports its own split until the
        // next rebuild replaces it.
        const int index = static_cast<int>(i);
        connect(ed.note, &QLineEdit::textEdited, this,
                [this, index](const QString& t) { m_journal.SetText(index, SplitField::Note, t); });
        // activated fires only for a choice made by the user, not for setCurrentIndex in
        // ShowSplit, so showing a split never reports an account choice.
        connect(picker, &QComboBox::activated, this,
                [this, index, picker](int at) { m_journal.SetAccount(index, picker->itemData(at).toInt()); });
        const std::pair<TAmountEdit*, SplitField> amounts[] = {{ed.debit, SplitField::Debit},
                                                               {ed.credit, SplitField::Credit},
                                                               {ed.accDebit, SplitField::AccDebit},
                                                               {ed.accCredit, SplitField::AccCredit},
                                                               {ed.rate, SplitField::Rate}};
        // All five amount fields, the rate among them, report their typed text and then a release,
        // which is the only release the touch keyboard gives.
        for (const auto& [edit, field] : amounts) {
            const SplitField f = field;
            connect(edit, &QLineEdit::textEdited, this, [this, index, f](const QString& t) {
                m_journal.SetText(index, f, t);
                // Keys typed by the touch keyboard come without a release.
                m_journal.KeyReleased(index, f);
            });
        }
        m_editors.push_back(ed);
        // Fills the new editors from the split's texts at once.
        ShowSplit(index);
    }
    // The row under the last split takes the spare height, keeping the editors at the top of the
    // panel.
    m_splitGrid->setRowStretch(m_splitGrid->rowCount(), 1);
    UpdateCommands();
}

void TfrmTransJournal::ShowSplit(int index) {
    // Nothing is shown for an index outside the editors or outside the journal's splits, which can
    // differ while a rebuild is under way.
    if (index < 0 || index >= static_cast<int>(m_editors.size()) ||
        index >= static_cast<int>(m_journal.Splits().size()))
        return;
    const Accounting::TSplit& s = m_journal.Splits()[index];
    SplitEditor& ed = m_editors[index];
    journalShowText(ed.note, s.note);
    // An account id of 0, or one not found among the entries, gives index -1, so the picker shows
    // no choice.
    ed.account->setCurrentIndex(s.accountid != 0 ? ed.account->findData(s.accountid) : -1);
    journalShowText(ed.debit, s.debit);
    journalShowText(ed.credit, s.credit);
    journalShowText(ed.accDebit, s.accDebit);
    journalShowText(ed.accCredit, s.accCredit);
    journalShowText(ed.rate, s.rate);
    ed.currency->setText(s.currencyCode);
    for (QWidget* w : std::initializer_list<QWidget*>{ed.note, ed.account, ed.debit, ed.credit})
        w->setVisible(true);
    // The second row is shown only for an account kept in another currency than the home currency.
    for (QWidget* w : std::initializer_list<QWidget*>{ed.rateLabel, ed.rate, ed.currency, ed.accDebit, ed.accCredit})
        w->setVisible(s.crossCurrency);
}

void TfrmTransJournal::ShowTotals() {
    lblTotalDebit->setText(POSUtils::FormatAmount(m_journal.TotalDebit()));
    lblTotalCredit->setText(POSUtils::FormatAmount(m_journal.TotalCredit()));
    lblTotalDiff->setText(POSUtils::FormatAmount(m_journal.Difference()));
    // Any difference other than exactly zero shows red; a balanced transaction shows green.
    lblTotalDiff->setStyleSheet(m_journal.Difference() != 0 ? QStringLiteral("color: red;")
                                                            : QStringLiteral("color: green;"));
    UpdateCommands();
}

void TfrmTransJournal::UpdateCommands() {
    // A transaction id of 0 or less means no transaction is current.
    const bool onTrans = m_journal.CurrentTransId() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{edtNum, dtpDate, edtNote})
        w->setEnabled(onTrans);
    btnEdit->setEnabled(onTrans);
    btnDelete->setEnabled(onTrans);
    btnDuplicate->setEnabled(onTrans);
    btnReverse->setEnabled(onTrans);
    btnSplitAdd->setEnabled(onTrans);
    // Saving splits needs at least one split to store.
    btnSplitSave->setEnabled(onTrans && !m_journal.Splits().empty());
    // A split can be deleted only while there are more than two, so at least two splits remain.
    btnSplitDelete->setEnabled(onTrans && m_journal.Splits().size() > 2);
}

// Finds the split and field of a watched widget, looking at each split's editors in order; false
// for any other widget. The account picker is reported as Note, so it sets the current split on
// focus but gets no key handling.
bool TfrmTransJournal::Locate(QObject* control, int* index, SplitField* field) const {
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const SplitEditor& ed = m_editors[i];
        const std::pair<QObject*, SplitField> all[] = {
            {ed.note, SplitField::Note},     {ed.account, SplitField::Note},      {ed.debit, SplitField::Debit},
            {ed.credit, SplitField::Credit}, {ed.accDebit, SplitField::AccDebit}, {ed.accCredit, SplitField::AccCredit},
            {ed.rate, SplitField::Rate},
        };
        for (const auto& [w, f] : all) {
            if (w == control) {
                *index = static_cast<int>(i);
                *field = f;
                return true;
            }
        }
    }
    return false;
}

bool TfrmTransJournal::eventFilter(QObject* watched, QEvent* event) {
    // The difference label's event is always passed on unchanged after a release is handled.
    if (watched == lblTotalDiff) {
        if (event->type() == QEvent::MouseButtonRelease)
            lblTotalDiffClick();
        return QWidget::eventFilter(watched, event);
    }
    int index = -1;
    SplitField field = SplitField::Note;
    if (!Locate(watched, &index, &field))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // The split whose editor gets the focus becomes the journal's current split.
    case QEvent::FocusIn: m_journal.SetCurrentSplit(index); break;
    case QEvent::KeyPress: {
        // Key handling applies only to the four amount fields; the note, the picker (reported as
        // Note) and the rate are left out.
        if (field == SplitField::Note || field == SplitField::Rate)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = static_cast<QLineEdit*>(watched);
        const QString t = key->text();
        // Only Backspace, or a key whose text the amount edit would accept at its present text and
        // selection, counts as typing; arrows, Tab and refused characters leave the other side as
        // it is.
        const bool typing = key->key() == Qt::Key_Backspace ||
                            (!t.isEmpty() && TAmountEdit::AcceptsKey(t, edit->text(), edit->selectedText()));
        if (typing)
            m_journal.KeyPressed(index, field);
        break;
    }
    case QEvent::KeyRelease:
        // Auto-repeated releases are skipped, so a held key is followed through only once when it
        // is let go.
        if (field != SplitField::Note && field != SplitField::Rate && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_journal.KeyReleased(index, field);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTransJournal::btnNewClick() {
    // The focus goes to the first split's description, the first field of a new transaction.
    if (m_journal.New() && !m_editors.empty())
        m_editors.front().note->setFocus();
}

void TfrmTransJournal::btnSaveClick() { m_journal.Save(); }

void TfrmTransJournal::btnEditClick() {
    // The focus goes to the description of the transaction's own row once it is in edit.
    if (m_journal.Edit())
        edtNote->setFocus();
}

void TfrmTransJournal::btnDeleteClick() { m_journal.Delete(); }

void TfrmTransJournal::btnDuplicateClick() { m_journal.Duplicate(); }

void TfrmTransJournal::btnReverseClick() { m_journal.Reverse(); }

void TfrmTransJournal::btnSplitAddClick() {
    // The focus goes to the new split, which is the last one.
    if (m_journal.AddSplit() && !m_editors.empty())
        m_editors.back().note->setFocus();
}

void TfrmTransJournal::btnSplitSaveClick() { m_journal.SaveSplits(); }

void TfrmTransJournal::btnSplitDeleteClick() { m_journal.DeleteSplit(); }

// Acts on the split editor that has the focus; a click on the label does not move the focus away
// from the amount being typed. With the focus outside every split editor nothing happens.
void TfrmTransJournal::lblTotalDiffClick() {
    int index = -1;
    SplitField field = SplitField::Note;
    if (Locate(QApplication::focusWidget(), &index, &field))
        m_journal.TakeDifference(index, field);
}

namespace TransJournalPage {

void RegisterPage() {
    // Registers a factory that makes a new page on the database returned by frmDM().co() each time
    // the page is opened.
    PageRegistry::RegisterPage(QStringLiteral("TransJournal"), [] { return new TfrmTransJournal(frmDM().co()); });
}

} // namespace TransJournalPage
