/*
 * A modal window for the pole settings. It has a grid of events with a check box for the current
 * event's "useevent" column, and a grid of messages with a record navigator and edits for the
 * current message's cursor row, cursor column and blink flag. Both data sets come from m_logic,
 * which the constructor opens after the grids are attached. The small bound widgets below read and
 * write the current row through a TDataControlLink. Close posts pending edits and closes only when
 * that succeeds, while Escape or closing the window cancels them.
 */
#include "devices/display/PoleDetailsForm.h"

#include "core/data/DataModule.h"
#include "core/db/DataSetModel.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DataControlLink.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A check box of a "1"/"0" column of the current row.
class PoleDBCheckBox : public QCheckBox {
public:
    // The link is a child of the box, so it is deleted together with the widget.
    PoleDBCheckBox(Db::DataSet& ds, const QString& field, QWidget* parent)
        : QCheckBox(parent), m_link(new TDataControlLink(this)) {
        m_link->SetDataSource(&ds);
        m_link->SetDataField(field);
        connect(m_link, &TDataControlLink::DataChange, this, [this] {
            // Only "1", after trimming blanks, checks the box; "0", an empty text or a null value
            // leave it unchecked.
            setChecked(m_link->Value().toString().trimmed() == QLatin1String("1"));
            // The box is disabled when the field is missing or there is no current value, for
            // example on an empty data set.
            setEnabled(m_link->HasField() && m_link->Value().isValid());
        });
        // clicked() comes from the user only.
        connect(this, &QCheckBox::clicked, this,
                [this](bool on) { m_link->Write(on ? QStringLiteral("1") : QStringLiteral("0")); });
        // Emitted once by hand so that the box shows the current row at once, before the data set
        // signals any change.
        emit m_link->DataChange();
    }

private:
    TDataControlLink* m_link;
};

// A whole number of the current row; empty is no value (the text goes at the cursor).
class PoleDBNumberEdit : public QLineEdit {
public:
    PoleDBNumberEdit(Db::DataSet& ds, const QString& field, QWidget* parent)
        : QLineEdit(parent), m_link(new TDataControlLink(this)) {
        // Values from 0 to 255 fit in the single byte that the serial command sets send for a row
        // or column.
        setValidator(new QIntValidator(0, 255, this)); // one byte on a serial display
        m_link->SetDataSource(&ds);
        m_link->SetDataField(field);
        connect(m_link, &TDataControlLink::DataChange, this, [this] {
            const QVariant v = m_link->Value();
            // Null or invalid shows an empty box; anything else goes through toInt, so a value
            // that is not a number shows as 0.
            const QString shown = v.isNull() || !v.isValid() ? QString() : QString::number(v.toInt());
            // Setting the same text again would move the cursor to the end while the user types,
            // when the write echoes back through DataChange.
            if (shown != text())
                setText(shown);
            // Disabled when the field is missing or there is no current row.
            setEnabled(m_link->HasField() && v.isValid());
        });
        connect(this, &QLineEdit::textEdited, this,
                [this](const QString& t) { m_link->Write(t.isEmpty() ? QVariant() : QVariant(t.toInt())); });
        emit m_link->DataChange();
    }

private:
    TDataControlLink* m_link;
};

// Makes a group box whose title is the translation of textId, with the English text as fallback,
// and tags it with that id.
QGroupBox* pdGroup(QWidget* parent, const QString& name, int textId, const QString& english) {
    auto* g = new QGroupBox(Tr(textId, english), parent);
    g->setObjectName(name);
    agTranslator::SetTextTag(g, textId);
    return g;
}

void pdTag(QWidget* w, const QString& name, int textId, const QString& english) {
    w->setObjectName(name);
    // Only check boxes get their caption here; other widgets are just named and tagged.
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setText(Tr(textId, english));
    agTranslator::SetTextTag(w, textId);
}

} // namespace

// ---- Navigator

TPoleNavigator::TPoleNavigator(Db::DataSet& dataSet, QWidget* parent) : QWidget(parent), m_ds(dataSet) {
    struct Look {
        const char* name;
        const char* glyph;
        int hintId;
        const char* hint;
    };
    // Entry i is used for the button whose enum value is i, so this table must follow the Button
    // enum's order and cover nbFirst to nbRefresh.
    static const Look looks[] = {
        {"nbFirst", "|<", 8520, "First record"},     {"nbPrior", "<", 8521, "Prior record"},
        {"nbNext", ">", 8522, "Next record"},        {"nbLast", ">|", 8523, "Last record"},
        {"nbInsert", "+", 8524, "Insert record"},    {"nbDelete", "-", 8525, "Delete record"},
        {"nbEdit", "^", 8526, "Edit record"},        {"nbPost", "\u2714", 8527, "Post edit"},
        {"nbCancel", "\u2716", 8528, "Cancel edit"}, {"nbRefresh", "\u21BB", 8529, "Refresh data"},
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i <= nbRefresh; ++i) {
        auto* b = new TVelmorButton(this);
        b->setObjectName(QLatin1String(looks[i].name));
        b->SetCaption(QString::fromUtf8(looks[i].glyph));
        b->setToolTip(Tr(looks[i].hintId, QLatin1String(looks[i].hint)));
        b->setMinimumSize(44, 40); // touch
        // The index is captured by value, so each button reports its own enum value.
        connect(b, &TVelmorButton::clicked, this, [this, i] { Click(Button(i)); });
        Buttons[i] = b;
        row->addWidget(b);
    }
    row->addStretch(1);
    // Every change of state, row, contents or current position updates which buttons are usable.
    connect(&m_ds, &Db::DataSet::resetDone, this, &TPoleNavigator::UpdateButtons);
    connect(&m_ds, &Db::DataSet::stateChanged, this, &TPoleNavigator::UpdateButtons);
    connect(&m_ds, &Db::DataSet::currentRowChanged, this, &TPoleNavigator::UpdateButtons);
    connect(&m_ds, &Db::DataSet::rowsInserted, this, &TPoleNavigator::UpdateButtons);
    connect(&m_ds, &Db::DataSet::rowsRemoved, this, &TPoleNavigator::UpdateButtons);
    connect(&m_ds, &Db::DataSet::fieldChanged, this, &TPoleNavigator::UpdateButtons);
    // Sets the starting state, since the data set may already be open.
    UpdateButtons();
}

void TPoleNavigator::Click(Button button) {
    Db::RowEditor editor(m_ds);
    // Nothing happens on a closed data set, and then the buttons are not updated either.
    if (!m_ds.isOpen())
        return;
    switch (button) {
    case nbFirst: m_ds.first(); break;
    case nbPrior: m_ds.prior(); break;
    case nbNext: m_ds.next(); break;
    case nbLast: m_ds.last(); break;
    case nbInsert: editor.insert(); break;
    case nbDelete:
        // Delete only runs after the user confirms with OK.
        if (Services::Prompt().askOkCancel(QString(), Tr(8530, QStringLiteral("Delete this message?"))))
            editor.remove();
        break;
    case nbEdit: editor.edit(); break;
    case nbPost: editor.post(); break;
    case nbCancel: editor.cancel(); break;
    case nbRefresh:
        // Refresh runs only when postIfEditing reports success, so an edit that cannot be posted
        // is not thrown away by the reload.
        if (editor.postIfEditing())
            m_ds.refresh();
        break;
    }
    // A refused move (the row left could not be posted) has left its message in the data set.
    if (!m_ds.errorToShow().isEmpty() && (button <= nbLast))
        Services::Prompt().error(QString(), m_ds.errorToShow());
    UpdateButtons();
}

void TPoleNavigator::UpdateButtons() {
    const bool open = m_ds.isOpen();
    const bool editing = m_ds.isEditing();
    // A row exists only when the set is open and the current row index is 0 or more.
    const bool row = open && m_ds.currentRow() >= 0;
    const bool writable = open && !m_ds.isReadOnly();
    // First and Prior share the bof test, and Next and Last share the eof test: on the first row
    // only Next and Last stay usable.
    Buttons[nbFirst]->setEnabled(row && !m_ds.bof());
    Buttons[nbPrior]->setEnabled(row && !m_ds.bof());
    Buttons[nbNext]->setEnabled(row && !m_ds.eof());
    Buttons[nbLast]->setEnabled(row && !m_ds.eof());
    // On a read-only set, Insert, Delete and Edit are off while moving still works.
    Buttons[nbInsert]->setEnabled(writable);
    Buttons[nbDelete]->setEnabled(writable && row);
    // Edit is off while an edit is running; Post and Cancel are usable only then.
    Buttons[nbEdit]->setEnabled(writable && row && !editing);
    Buttons[nbPost]->setEnabled(editing);
    Buttons[nbCancel]->setEnabled(editing);
    Buttons[nbRefresh]->setEnabled(open);
}

// ---- Window

TfrmPoleDetails::TfrmPoleDetails(DataModule& dm, QWidget* parent) : QDialog(parent), m_logic(dm) {
    setObjectName(QStringLiteral("frmPoleDetails"));
    setWindowTitle(Tr(8510, QStringLiteral("Pole Settings")));
    agTranslator::SetTextTag(this, 8510);
    // Both data sets belong to m_logic; the widgets only refer to them.
    Db::DataSet& events = m_logic.Events();
    Db::DataSet& messages = m_logic.Messages();

    gbEvents = pdGroup(this, QStringLiteral("gbEvents"), 8511, QStringLiteral("Events"));
    grdPoleEvents = new TVelmorDBGrid(gbEvents);
    grdPoleEvents->setObjectName(QStringLiteral("grdPoleEvents"));
    // Events are not edited in the grid; useevent is changed only through the check box below.
    grdPoleEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPoleEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPoleEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPoleEvents->SetColumnFields({QStringLiteral("name"), QStringLiteral("useeventlabel")});
    grdPoleEvents->verticalHeader()->setDefaultSectionSize(32);
    grdPoleEvents->horizontalHeader()->setStretchLastSection(true);
    // Bound to the current event row, so it follows the selection in the events grid.
    chkUseEvent = new PoleDBCheckBox(events, QStringLiteral("useevent"), gbEvents);
    pdTag(chkUseEvent, QStringLiteral("chkUseEvent"), 8512, QStringLiteral("Use Event?"));
    chkUseEvent->setMinimumHeight(32);
    auto* eventsLayout = new QVBoxLayout(gbEvents);
    eventsLayout->addWidget(grdPoleEvents, 1);
    eventsLayout->addWidget(chkUseEvent);

    gbPoleMessages = pdGroup(this, QStringLiteral("gbPoleMessages"), 8513, QStringLiteral("Pole Messages"));
    navPoleMsg = new TPoleNavigator(messages, gbPoleMessages);
    navPoleMsg->setObjectName(QStringLiteral("navPoleMsg"));
    grdPoleMsgs = new TVelmorDBGrid(gbPoleMessages);
    grdPoleMsgs->setObjectName(QStringLiteral("grdPoleMsgs"));
    grdPoleMsgs->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPoleMsgs->setSelectionMode(QAbstractItemView::SingleSelection);
    // Messages are edited in place, and typing any key starts an edit.
    grdPoleMsgs->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    grdPoleMsgs->SetColumnFields({QStringLiteral("ptext")});
    grdPoleMsgs->horizontalHeader()->setStretchLastSection(true);
    grdPoleMsgs->verticalHeader()->setDefaultSectionSize(32);
    lblRow = MakeTextLabel(gbPoleMessages, QStringLiteral("lblRow"), 8514, QStringLiteral("Row"));
    // Cursor row and column are bound to the current message and limited to 0-255 by the edit's
    // validator.
    edtRow = new PoleDBNumberEdit(messages, QStringLiteral("cursorrow"), gbPoleMessages);
    edtRow->setObjectName(QStringLiteral("edtRow"));
    lblColumn = MakeTextLabel(gbPoleMessages, QStringLiteral("lblColumn"), 8515, QStringLiteral("Column"));
    edtColumn = new PoleDBNumberEdit(messages, QStringLiteral("cursorcolumn"), gbPoleMessages);
    edtColumn->setObjectName(QStringLiteral("edtColumn"));
    chkBlink = new PoleDBCheckBox(messages, QStringLiteral("blink"), gbPoleMessages);
    pdTag(chkBlink, QStringLiteral("chkBlink"), 8516, QStringLiteral("Blink"));
    for (QLineEdit* e : {edtRow, edtColumn}) {
        e->setMinimumHeight(32);
        e->setMaximumWidth(80);
    }
    // A tap opens the on-screen keyboard in touch mode, also on a message being edited in the grid.
    TouchPanel::OpenOnTouch(edtRow);
    TouchPanel::OpenOnTouch(edtColumn);
    TouchPanel::OpenOnTouchInView(grdPoleMsgs);
    lblRow->setBuddy(edtRow);
    lblColumn->setBuddy(edtColumn);
    auto* position = new QHBoxLayout;
    position->addWidget(lblRow);
    position->addWidget(edtRow);
    position->addSpacing(12);
    position->addWidget(lblColumn);
    position->addWidget(edtColumn);
    position->addSpacing(12);
    position->addWidget(chkBlink);
    position->addStretch(1);
    auto* messagesLayout = new QVBoxLayout(gbPoleMessages);
    messagesLayout->addWidget(navPoleMsg);
    messagesLayout->addWidget(grdPoleMsgs, 1);
    messagesLayout->addLayout(position);

    btnShowMessage = MakeTextButton(this, QStringLiteral("btnShowMessage"), 8517, QStringLiteral("Show Message"));
    btnShowMessage->setMinimumSize(140, 44);
    connect(btnShowMessage, &TVelmorButton::clicked, this, &TfrmPoleDetails::btnShowMessageClick);
    btnClose = MakeTextButton(this, QStringLiteral("btnClose"), 5006, QStringLiteral("Close"));
    btnClose->setMinimumSize(110, 44);
    btnClose->SetCancel(false);
    connect(btnClose, &TVelmorButton::clicked, this, &TfrmPoleDetails::btnCloseClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnShowMessage);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbEvents, 1);
    layout->addWidget(gbPoleMessages, 1);
    layout->addLayout(buttons);

    events.setDisplayLabel(QStringLiteral("name"), Tr(8518, QStringLiteral("Event Name")));
    events.setDisplayLabel(QStringLiteral("useeventlabel"), Tr(8512, QStringLiteral("Use Event?")));
    messages.setDisplayLabel(QStringLiteral("ptext"), Tr(8519, QStringLiteral("Message")));
    // The grids take the data sets first, so that opening reads a screenful for them at once.
    grdPoleEvents->SetDataSet(&events);
    grdPoleMsgs->SetDataSet(&messages);
    grdPoleEvents->SetColumnWidth(0, 300);
    VelmorDBGrid::LinkCurrentRow(grdPoleEvents);
    VelmorDBGrid::LinkCurrentRow(grdPoleMsgs);
    try {
        // An SQL error while opening is shown as a message, and the window still opens with
        // whatever was read.
        m_logic.Open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }

    // Tab moves from the events to the message controls and then to the buttons, in the order of
    // the layout.
    setTabOrder(grdPoleEvents, chkUseEvent);
    setTabOrder(chkUseEvent, navPoleMsg);
    setTabOrder(navPoleMsg, grdPoleMsgs);
    setTabOrder(grdPoleMsgs, edtRow);
    setTabOrder(edtRow, edtColumn);
    setTabOrder(edtColumn, chkBlink);
    setTabOrder(chkBlink, btnShowMessage);
    setTabOrder(btnShowMessage, btnClose);
    resize(560, 680);
    // Focus starts on the events grid.
    grdPoleEvents->setFocus();
}

// The showing itself is done by m_logic.
void TfrmPoleDetails::btnShowMessageClick() { m_logic.ShowMessage(); }

void TfrmPoleDetails::btnCloseClick() {
    // When posting fails the window stays open, so the user can correct the row.
    if (m_logic.PostEdits())
        accept();
}

// Escape or closing the window throws away pending edits, unlike Close, which posts them.
void TfrmPoleDetails::reject() {
    m_logic.CancelEdits();
    QDialog::reject();
}

namespace PoleDetails {
bool ShowPoleDetails(QWidget* parent) {
    // Without a data module, or with its connection closed, the window is not shown and false is
    // returned.
    if (!HasDataModule() || !frmDM().co().isOpen())
        return false;
    TfrmPoleDetails window(frmDM(), parent);
    // True only when the window was closed through Close after a successful post.
    return window.exec() == QDialog::Accepted;
}
} // namespace PoleDetails
