/*
 * Builds the Notes page's widgets and wires them to the TNotesLogic member, which owns the notes
 * data set and does the database work. The grid and the title and keyword edits are bound straight
 * to that data set, while the body is a plain text editor that showBody fills from BODY and
 * bodyChanged writes back, converting between CR LF and "\n". Each body command asks a Notes
 * function for the new text and applies it through setBody or replaceSelection, so the edit
 * reaches the record by the same textChanged path as typing. The m_loading flag marks editor fills
 * made by the code so they are not taken as changes. Showing the page lists every note again,
 * hiding it closes the logic, and the list's width is kept in the config file.
 */
#include "backoffice/notes/NotesForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/Clock.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "platform/shell/Shell.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/touch/TouchPanel.h"

#include <QAction>
#include <QFormLayout>
#include <QGestureEvent>
#include <QTapAndHoldGesture>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
// Config section and key under which the list's width is kept between runs.
const QString kNotesSection = QStringLiteral("Notes");
const QString kNotesListWidth = QStringLiteral("List_Width");
// List width used when there is no config file or no stored value.
constexpr int kDesignedNotesListWidth = 273;

// Makes a command button whose caption is translated through tag, registers the tag with
// agTranslator, and gives it a touch-sized minimum of 100 by 40.
TVelmorButton* notesButton(QWidget* parent, const char* name, int tag, const QString& caption) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(Tr(tag, caption));
    agTranslator::SetTextTag(b, tag);
    b->setMinimumSize(100, 40);
    return b;
}

// The body is kept with CR LF; the editor holds "\n".
QString NotesToEditor(const QString& stored) {
    // Example: "a\r\nb" becomes "a\nb"; a lone "\r" is left as it is.
    return QString(stored).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
// Every "\n" becomes "\r\n", so "a\nb" is stored as "a\r\nb"; a stored body with bare "\n" breaks
// comes back with CR LF after its first change.
QString NotesToStored(const QString& shown) { return QString(shown).replace(QLatin1Char('\n'), QLatin1String("\r\n")); }
} // namespace

void TfrmNotes::RegisterPage() {
    // The page is created on demand with the application's data module.
    PageRegistry::RegisterPage(QStringLiteral("Notes"), [] { return new TfrmNotes(frmDM()); });
}

// The logic gets the data module's database and takes its time stamps from Clock::Now.
TfrmNotes::TfrmNotes(DataModule& dm, QWidget* parent) : QWidget(parent), m_logic(dm.co(), [] { return Clock::Now(); }) {
    setObjectName(QStringLiteral("frmNotes"));
    setWindowTitle(Tr(11700, QStringLiteral("Notes")));
    agTranslator::SetTextTag(this, 11700);
    Db::DataSet& notes = m_logic.Data();
    notes.setDisplayLabel(QStringLiteral("TITLE"), Tr(11704, QStringLiteral("Title")));

    // The search bar.
    pnlTop = new TVelmorPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->SetRole(QStringLiteral("topbuttons"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(6, 4, 6, 4);
    top->addWidget(MakeTextLabel(pnlTop, QStringLiteral("lblSearch"), 11703, QStringLiteral("Search:")));
    cbxFindText = new TRVComboBox(pnlTop);
    cbxFindText->setObjectName(QStringLiteral("cbxFindText"));
    cbxFindText->setMinimumWidth(260);
    cbxFindText->setMinimumHeight(36);
    TouchPanel::OpenOnTouch(cbxFindText);
    btnFind = notesButton(pnlTop, "btnFind", 257, QStringLiteral("Find Now"));
    btnClear = notesButton(pnlTop, "btnClear", 258, QStringLiteral("Clear"));
    top->addWidget(cbxFindText, 1);
    top->addWidget(btnFind);
    top->addWidget(btnClear);
    top->addStretch(1);

    // The list and the note.
    splNotes = new QSplitter(Qt::Horizontal, this);
    splNotes->setObjectName(QStringLiteral("splNotes"));
    splNotes->setChildrenCollapsible(false);
    pnlList = new QWidget(splNotes);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    grdNotes = new TVelmorDBGrid(pnlList);
    grdNotes->setObjectName(QStringLiteral("grdNotes"));
    // The grid shows only TITLE, read-only, one row at a time; the row picked here becomes the
    // current note, whose body showBody puts on the right.
    grdNotes->SetColumnFields({QStringLiteral("TITLE")});
    grdNotes->SetDataSet(&notes);
    grdNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VelmorDBGrid::LinkCurrentRow(grdNotes);
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(grdNotes);

    auto* right = new QWidget(splNotes);
    right->setObjectName(QStringLiteral("pnlNote"));
    auto* form = new QFormLayout(right);
    edtTitle = new DbControls::TDBEdit(right);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    // Title and keywords are read and written through their data links, not through bodyChanged.
    edtTitle->DataLink()->SetDataSource(&notes);
    edtTitle->DataLink()->SetDataField(QStringLiteral("TITLE"));
    edtTitle->setMaxLength(200);
    edtKeywords = new DbControls::TDBEdit(right);
    edtKeywords->setObjectName(QStringLiteral("edtKeywords"));
    edtKeywords->DataLink()->SetDataSource(&notes);
    edtKeywords->DataLink()->SetDataField(QStringLiteral("KEYWORDS"));
    edtKeywords->setMaxLength(200);
    mmoBody = new QPlainTextEdit(right);
    mmoBody->setObjectName(QStringLiteral("mmoBody"));
    mmoBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A custom menu policy lets popBody replace the editor's own context menu (see the
    // customContextMenuRequested connection below).
    mmoBody->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QWidget* field :
         {static_cast<QWidget*>(edtTitle), static_cast<QWidget*>(edtKeywords), static_cast<QWidget*>(mmoBody)})
        TouchPanel::OpenOnTouch(field);
    form->addRow(MakeTextLabel(right, QStringLiteral("lblTitle"), 11704, QStringLiteral("Title")), edtTitle);
    form->addRow(MakeTextLabel(right, QStringLiteral("lblKeywords"), 11705, QStringLiteral("Keywords")), edtKeywords);
    form->addRow(MakeTextLabel(right, QStringLiteral("lblBody"), 11706, QStringLiteral("Body")), mmoBody);
    splNotes->addWidget(pnlList);
    splNotes->addWidget(right);
    // Only the note side grows when the page widens.
    splNotes->setStretchFactor(1, 1);

    // The commands.
    pnlItemButtons = new TVelmorPanel(this);
    pnlItemButtons->setObjectName(QStringLiteral("pnlItemButtons"));
    pnlItemButtons->SetRole(QStringLiteral("bottombuttons"));
    auto* bottom = new QHBoxLayout(pnlItemButtons);
    bottom->setContentsMargins(6, 4, 6, 4);
    btnAdd = notesButton(pnlItemButtons, "btnAdd", 51, QStringLiteral("Add"));
    btnSave = notesButton(pnlItemButtons, "btnSave", 41, QStringLiteral("Save"));
    btnEdit = notesButton(pnlItemButtons, "btnEdit", 52, QStringLiteral("Edit"));
    btnDelete = notesButton(pnlItemButtons, "btnDelete", 53, QStringLiteral("Delete"));
    for (TVelmorButton* b : {btnAdd, btnSave, btnEdit, btnDelete})
        bottom->addWidget(b);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(pnlTop);
    page->addWidget(splNotes, 1);
    page->addWidget(pnlItemButtons);

    popBody = new QMenu(this);
    popBody->setObjectName(QStringLiteral("popBody"));
    // Each addMenuCommand entry is both in popBody and a page-wide shortcut.
    actAdd = addMenuCommand("actAdd", 11707, QStringLiteral("New Note"), QKeySequence(QStringLiteral("Ctrl+N")),
                            &TfrmNotes::actAddExecute);
    actSave = addMenuCommand("actSave", 11708, QStringLiteral("Save Note"), QKeySequence(QStringLiteral("Ctrl+S")),
                             &TfrmNotes::actSaveExecute);
    actDelete = addMenuCommand("actDelete", 11709, QStringLiteral("Delete Note"),
                               QKeySequence(QStringLiteral("Ctrl+Alt+D")), &TfrmNotes::actDeleteExecute);
    addMenuCommand("mniFind", 11710, QStringLiteral("Find"), QKeySequence(QStringLiteral("Ctrl+F")),
                   &TfrmNotes::mniFindClick);
    addMenuCommand("mniFindNext", 11711, QStringLiteral("Find Next"), QKeySequence(QStringLiteral("F3")),
                   &TfrmNotes::mniFindNextClick);
    addMenuCommand("mniEvaluate", 11712, QStringLiteral("Evaluate"), QKeySequence(QStringLiteral("Ctrl+E")),
                   &TfrmNotes::mniEvaluateClick);
    addMenuCommand("mniInsertLineSeparator", 11713, QStringLiteral("Insert Line Separator"),
                   QKeySequence(QStringLiteral("Ctrl+L")), &TfrmNotes::mniInsertLineSeparatorClick);
    addMenuCommand("mniInsertDate", 11714, QStringLiteral("Insert Date"), QKeySequence(QStringLiteral("Alt+D")),
                   &TfrmNotes::mniInsertDateClick);
    addMenuCommand("mniDeleteLine", 11715, QStringLiteral("Delete Line"), QKeySequence(QStringLiteral("Ctrl+Y")),
                   &TfrmNotes::mniDeleteLineClick);
    addMenuCommand("mniDeleteUntilEndOfLine", 11716, QStringLiteral("Delete Until End of Line"),
                   QKeySequence(QStringLiteral("Ctrl+K")), &TfrmNotes::mniDeleteUntilEndOfLineClick);
    addMenuCommand("mniDuplicateLine", 11717, QStringLiteral("Duplicate Line"), QKeySequence(QStringLiteral("Ctrl+D")),
                   &TfrmNotes::mniDuplicateLineClick);
    // The case commands have no shortcut and are not added to the page, so they work only from
    // this submenu.
    QMenu* changeCase = popBody->addMenu(Tr(11718, QStringLiteral("Change Case...")));
    changeCase->setObjectName(QStringLiteral("mniChangeCase"));
    agTranslator::SetTextTag(changeCase->menuAction(), 11718);
    // Captures changeCase and this by reference; it is only called within the constructor.
    const auto caseCommand = [&](const char* name, int id, const QString& english, void (TfrmNotes::*slot)()) {
        QAction* a = changeCase->addAction(Tr(id, english));
        a->setObjectName(QString::fromLatin1(name));
        agTranslator::SetTextTag(a, id);
        connect(a, &QAction::triggered, this, slot);
    };
    caseCommand("mniUpperCase", 11719, QStringLiteral("Upper Case"), &TfrmNotes::mniUpperCaseClick);
    caseCommand("mniLowerCase", 11720, QStringLiteral("Lower Case"), &TfrmNotes::mniLowerCaseClick);
    caseCommand("mniCapitalCase", 11721, QStringLiteral("Capital Case"), &TfrmNotes::mniCapitalCaseClick);
    addMenuCommand("mniBulletedList", 11722, QStringLiteral("Create Bulleted List"),
                   QKeySequence(QStringLiteral("Shift+F12")), &TfrmNotes::mniBulletedListClick);
    addMenuCommand("mniNumberedList", 11723, QStringLiteral("Create Numbered List"),
                   QKeySequence(QStringLiteral("F12")), &TfrmNotes::mniNumberedListClick);
    // Navigate Back has no key, so it is reached only from the menu.
    addMenuCommand("mniNavigateBack", 11724, QStringLiteral("Navigate Back"), QKeySequence(),
                   &TfrmNotes::mniNavigateBackClick);
    // actEdit is in neither the menu nor the page and has no key; the Edit button calls
    // actEditExecute directly.
    actEdit = new QAction(Tr(52, QStringLiteral("Edit")), this);
    actEdit->setObjectName(QStringLiteral("actEdit"));
    connect(actEdit, &QAction::triggered, this, &TfrmNotes::actEditExecute);

    connect(btnFind, &TVelmorButton::clicked, this, &TfrmNotes::btnFindClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmNotes::btnClearClick);
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmNotes::actAddExecute);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmNotes::actSaveExecute);
    connect(btnEdit, &TVelmorButton::clicked, this, &TfrmNotes::actEditExecute);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmNotes::actDeleteExecute);
    // Enter in the search box runs Find, and resizing the list panel refits the title column.
    cbxFindText->installEventFilter(this);
    pnlList->installEventFilter(this);
    // Ctrl+Alt+D is Delete Note here, before the main window's own command of the same keys.
    for (QWidget* w :
         {static_cast<QWidget*>(grdNotes), static_cast<QWidget*>(edtTitle), static_cast<QWidget*>(edtKeywords),
          static_cast<QWidget*>(mmoBody), static_cast<QWidget*>(cbxFindText)})
        w->installEventFilter(this);
    // Mouse presses, double clicks and gestures go to the viewport, not the editor, so it needs
    // its own filter.
    mmoBody->viewport()->installEventFilter(this);
    // On a touch screen the body's menu opens by holding a finger on the text.
    mmoBody->viewport()->grabGesture(Qt::TapAndHoldGesture);
    // The menu's position is given in editor coordinates and mapped to the screen.
    connect(mmoBody, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popBody->popup(mmoBody->mapToGlobal(at)); });
    // textChanged fires for typing, commands and fills alike; bodyChanged tells them apart by
    // m_loading.
    connect(mmoBody, &QPlainTextEdit::textChanged, this, &TfrmNotes::bodyChanged);
    connect(&notes, &Db::DataSet::currentRowChanged, this, [this] { showBody(); });
    connect(&notes, &Db::DataSet::resetDone, this, [this] { showBody(); });
    connect(&notes, &Db::DataSet::stateChanged, this, [this](Db::DataSet::State state) {
        // Browse state covers a cancelled edit as well as a posted one.
        if (state == Db::DataSet::State::Browse)
            showBody(); // a cancelled edit shows the stored body again
    });
    // The width is saved on every drag and again in the destructor.
    connect(splNotes, &QSplitter::splitterMoved, this, [this] { saveLayout(); });

    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    const int listWidth =
        ini ? ini->ReadInteger(kNotesSection, kNotesListWidth, kDesignedNotesListWidth) : kDesignedNotesListWidth;
    // A stored width below 80 is raised to 80, so a list squeezed to nothing is shown again.
    splNotes->setSizes({qMax(80, listWidth), 700});
}

// Keeps the last splitter position for the next run.
TfrmNotes::~TfrmNotes() { saveLayout(); }

QAction* TfrmNotes::addMenuCommand(const char* name, int textId, const QString& english, const QKeySequence& key,
                                   void (TfrmNotes::*slot)()) {
    auto* a = new QAction(Tr(textId, english), this);
    a->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(a, textId);
    a->setShortcut(key);
    // With this context the key works while the focus is anywhere on the page, not only in the
    // body.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a); // the shortcut works anywhere on the page
    popBody->addAction(a);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

void TfrmNotes::saveLayout() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Only a positive width is written, so a splitter that is not laid out yet (sizes 0) does not
    // overwrite the stored width.
    if (ini && !splNotes->sizes().isEmpty() && splNotes->sizes().first() > 0)
        ini->WriteInteger(kNotesSection, kNotesListWidth, splNotes->sizes().first());
}

void TfrmNotes::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Each showing starts from an empty search and the full list.
    btnClearClick();
}

void TfrmNotes::hideEvent(QHideEvent* e) {
    // Close saves a note still being edited; a failure is reported before the page goes.
    m_logic.Close();
    showError();
    QWidget::hideEvent(e);
}

bool TfrmNotes::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Alt+D arrives first as ShortcutOverride; accepting it keeps it from becoming a shortcut
    // elsewhere, and the delete runs only on the KeyPress, so one press deletes once.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_D)) {
            if (event->type() == QEvent::KeyPress)
                actDeleteExecute();
            event->accept();
            return true;
        }
    }
    if (watched == pnlList && event->type() == QEvent::Resize)
        grdNotes->SetColumnWidth(0, qMax(40, grdNotes->width() - 3)); // the title fills the list
    if (watched == cbxFindText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnFindClick();
            // Consumed, so the combo box does not handle Enter itself.
            return true;
        }
    }
    if (watched == mmoBody->viewport()) {
        if (event->type() == QEvent::Gesture) {
            auto* hold =
                static_cast<QTapAndHoldGesture*>(static_cast<QGestureEvent*>(event)->gesture(Qt::TapAndHoldGesture));
            // The menu opens only when the hold has finished, not while the finger is still down.
            if (hold && hold->state() == Qt::GestureFinished) {
                popBody->popup(hold->position().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Ctrl and a press follows a link at the character under the pointer and is consumed
            // so the caret stays; a plain press goes on to the editor.
            if (me->modifiers() & Qt::ControlModifier) {
                FollowLinkAt(mmoBody->cursorForPosition(me->position().toPoint()).position());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QString address =
                Notes::WebAddressAt(bodyText(), mmoBody->cursorForPosition(me->position().toPoint()).position());
            // Only a web address is opened; on any other word the editor's own double click goes
            // on.
            if (!address.isEmpty()) {
                ShellOpen(address);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The editor's text with "\n" line breaks, the form the Notes functions expect.
QString TfrmNotes::bodyText() const { return mmoBody->toPlainText(); }

void TfrmNotes::showError() {
    // Called after every command, so each failure the logic records is shown once the command is
    // done.
    if (!m_logic.LastError().isEmpty())
        Services::Prompt().error(QString(), m_logic.LastError());
}

void TfrmNotes::showBody() {
    Db::DataSet& notes = m_logic.Data();
    // Editing counts even on an empty list, so a note being added has a body to type in; with no
    // note the editor is emptied and disabled.
    const bool hasNote = notes.isOpen() && (notes.isEditing() || !notes.isEmpty());
    const QString body = hasNote ? NotesToEditor(notes.value(QStringLiteral("BODY")).toString()) : QString();
    mmoBody->setEnabled(hasNote);
    // Skipping an equal text keeps the caret and the undo history and raises no textChanged.
    if (body == mmoBody->toPlainText())
        return;
    m_loading = true;
    mmoBody->setPlainText(body);
    m_loading = false;
}

// Whatever changes the body (typing or a command) puts the note into edit state and into the record.
void TfrmNotes::bodyChanged() {
    // A fill made by showBody or putIntoEdit is not a change of the user's.
    if (m_loading)
        return;
    Db::DataSet& notes = m_logic.Data();
    // With no note there is no record to write into.
    if (!notes.isOpen() || (!notes.isEditing() && notes.isEmpty()))
        return;
    // When edit state cannot be reached, the typed text stays in the editor but never reaches the
    // record.
    if (!putIntoEdit())
        return;
    // Each change writes the whole body back in its stored CR LF form.
    notes.setValue(QStringLiteral("BODY"), NotesToStored(mmoBody->toPlainText()));
}

// Whatever Edit causes to be shown in the editor is not taken as a change, and the caret is put
// back where it was before Edit.
bool TfrmNotes::putIntoEdit() {
    if (m_logic.Data().isEditing())
        return true;
    const QTextCursor keep = mmoBody->textCursor();
    m_loading = true;
    const bool ok = m_logic.Edit();
    m_loading = false;
    mmoBody->setTextCursor(keep);
    if (!ok)
        showError();
    return ok;
}

void TfrmNotes::setBody(const Notes::BodyEdit& edit) {
    if (!mmoBody->isEnabled())
        return;
    // setPlainText clears the editor's undo history; its textChanged runs bodyChanged with
    // m_loading false, so the new text is stored.
    mmoBody->setPlainText(edit.text);
    QTextCursor c = mmoBody->textCursor();
    // The caret is kept inside the text: a caret of 12 on a 10-character text lands at 10.
    c.setPosition(qBound(0, edit.caret, int(edit.text.size())));
    mmoBody->setTextCursor(c);
    mmoBody->setFocus();
}

void TfrmNotes::replaceSelection(const std::function<QString(const QString&)>& change) {
    QTextCursor c = mmoBody->textCursor();
    // Does nothing without a selection or when edit state fails, so no command works on an empty
    // selection.
    if (!mmoBody->isEnabled() || !c.hasSelection() || !putIntoEdit())
        return;
    // Read again because putIntoEdit restores the cursor.
    c = mmoBody->textCursor();
    const int start = c.selectionStart();
    // Qt gives line breaks inside a selection as U+2029; they are turned back into "\n" so change
    // sees lines as the Notes functions expect.
    const QString selected = c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString replaced = change(selected);
    c.insertText(replaced);
    c.setPosition(start);
    // The new text stays selected: "a\nb" at 5 turned into "* a\n* b" selects 5 to 12.
    c.setPosition(start + int(replaced.size()), QTextCursor::KeepAnchor);
    mmoBody->setTextCursor(c);
}

void TfrmNotes::btnFindClick() {
    m_logic.Search(cbxFindText->currentText());
    // Only a non-empty search goes into the combo box's list of earlier searches.
    if (!m_logic.SearchText().isEmpty())
        cbxFindText->AddValue(m_logic.SearchText());
    showError();
}

void TfrmNotes::btnClearClick() {
    cbxFindText->setEditText(QString());
    m_logic.Clear();
    showError();
}

void TfrmNotes::actAddExecute() {
    // The title is focused only when a new note was really started.
    if (m_logic.Add())
        edtTitle->setFocus();
    showError();
}

void TfrmNotes::actSaveExecute() {
    // Posting can refill the editor, so the caret is put back after it.
    const QTextCursor keep = mmoBody->textCursor();
    m_logic.Save();
    showError();
    mmoBody->setTextCursor(keep);
}

void TfrmNotes::actEditExecute() {
    m_logic.Edit();
    showError();
}

void TfrmNotes::actDeleteExecute() {
    // The question from the logic is set aside; the page asks its own translated one, or the
    // test's m_ask when set.
    m_logic.Delete([this](const QString&) {
        const QString question = Tr(11701, QStringLiteral("Delete note?"));
        return m_ask ? m_ask(question) : Services::AskYesNo(Tr(11702, QStringLiteral("Warning")), question);
    });
    showError();
}

void TfrmNotes::mniFindClick() {
    const QString what =
        m_askFind ? m_askFind()
                  : QInputDialog::getText(this, Tr(11710, QStringLiteral("Find")),
                                          Tr(11725, QStringLiteral("Find text:")), QLineEdit::Normal, m_findText);
    // A cancelled or empty answer keeps the previous search text.
    if (what.isEmpty())
        return;
    m_findText = what;
    mniFindNextClick();
}

void TfrmNotes::mniFindNextClick() {
    const QTextCursor c = mmoBody->textCursor();
    // After a match, which is left selected, the search goes on behind it; with only a caret it
    // starts at the top. Example: "ab" in "ab ab" finds 0, then 3, then nothing, since it does not
    // wrap around.
    const int found = Notes::FindNext(bodyText(), m_findText, c.hasSelection() ? c.selectionEnd() : 0);
    if (found < 0)
        return;
    QTextCursor select = mmoBody->textCursor();
    select.setPosition(found);
    select.setPosition(found + int(m_findText.size()), QTextCursor::KeepAnchor);
    mmoBody->setTextCursor(select);
    mmoBody->setFocus();
}

void TfrmNotes::mniEvaluateClick() {
    QTextCursor c = mmoBody->textCursor();
    const QString formula = c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString suffix = Notes::EvaluateSuffix(formula, [] { return Clock::Now(); });
    // The formula is evaluated before the enabled check, but nothing is written on a disabled
    // editor or an empty result.
    if (suffix.isEmpty() || !mmoBody->isEnabled())
        return;
    const int end = c.selectionEnd();
    // The selection is dropped and the value goes behind it: if the suffix for "2+3" is "=5", the
    // line reads "2+3=5".
    c.setPosition(end);
    c.insertText(suffix);
    mmoBody->setTextCursor(c); // the caret stands behind the written value
}

void TfrmNotes::mniInsertLineSeparatorClick() {
    if (mmoBody->isEnabled())
        mmoBody->textCursor().insertText(Notes::LineSeparator());
}

void TfrmNotes::mniInsertDateClick() {
    if (mmoBody->isEnabled())
        mmoBody->textCursor().insertText(QLocale().toString(Clock::Today(), QLocale::ShortFormat));
}

// The line commands rebuild the whole text around the caret's position and hand it to setBody.
void TfrmNotes::mniDeleteLineClick() { setBody(Notes::DeleteLine(bodyText(), mmoBody->textCursor().position())); }

void TfrmNotes::mniDeleteUntilEndOfLineClick() {
    setBody(Notes::DeleteUntilEndOfLine(bodyText(), mmoBody->textCursor().position()));
}

void TfrmNotes::mniDuplicateLineClick() { setBody(Notes::DuplicateLine(bodyText(), mmoBody->textCursor().position())); }

void TfrmNotes::mniUpperCaseClick() {
    // Case follows the current locale's rules.
    replaceSelection([](const QString& s) { return QLocale().toUpper(s); });
}

void TfrmNotes::mniLowerCaseClick() {
    replaceSelection([](const QString& s) { return QLocale().toLower(s); });
}

void TfrmNotes::mniCapitalCaseClick() {
    replaceSelection([](const QString& s) { return ExSysUtils::CapitalizeWords(s); });
}

// The Notes function is passed as the replacement directly, getting the selection with "\n" line
// breaks.
void TfrmNotes::mniBulletedListClick() { replaceSelection(&Notes::BulletedList); }

void TfrmNotes::mniNumberedListClick() { replaceSelection(&Notes::NumberedList); }

void TfrmNotes::FollowLinkAt(int position) {
    const QString title = Notes::LinkTitleAt(bodyText(), position);
    if (title.isEmpty())
        return;
    m_logic.NavigateTo(title);
    // The search box shows the title of the note followed.
    cbxFindText->setEditText(title);
    showError();
}

void TfrmNotes::mniNavigateBackClick() {
    if (m_logic.NavigateBack())
        cbxFindText->setEditText(m_logic.SearchText());
    showError();
}
