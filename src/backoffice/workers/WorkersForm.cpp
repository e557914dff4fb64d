/*
 * Builds the Workers back-office page on the shared worker list and keeps the list's clash marks
 * current. The constructor attaches the login and unique-log-on hooks, adds the detail fields and
 * binds the grid commands. The clash map is re-read whenever the list resets, returns to Browse,
 * is shown or is imported into, and the login column's delegate paints from that map. Badge and
 * card capture exist only while the page is shown: showEvent creates the handlers and hideEvent
 * destroys them, then moves the list back to the logged-on worker.
 */
#include "backoffice/workers/WorkersForm.h"

#include "backoffice/common/AddressLookups.h"
#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/items/DataImportForm.h"
#include "backoffice/workers/Workers.h"
#include "core/choose/CheckListItems.h"
#include "core/data/DataModule.h"
#include "core/devices/HandlerStack.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {

// Typed or pasted characters outside the login's are dropped; the rest stays.
class LoginValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Always returns Acceptable, so a typed or pasted text is never refused; the characters
    // outside the login's set are stripped instead. The cursor moves back by the number of
    // characters removed before it. Example: "ab c" with pos 3 keeps "ab" of the first three
    // characters, so pos becomes 2 and the input becomes "abc".
    State validate(QString& input, int& pos) const override {
        const QString kept = Workers::FilterLogin(input);
        if (kept != input) {
            pos -= static_cast<int>(input.left(pos).size() - Workers::FilterLogin(input.left(pos)).size());
            input = kept;
        }
        return Acceptable;
    }
};

// The login column: the login and, for a worker the log-on cannot tell from another, its mark on a
// pale red ground.
class LoginMarkDelegate : public QStyledItemDelegate {
public:
    LoginMarkDelegate(std::function<QString(const QString&)> mark, QObject* parent)
        : QStyledItemDelegate(parent), m_mark(std::move(mark)) {}

protected:
    // The mark is looked up with the EditRole value, the stored login, because the clash map is
    // keyed by login. Only the painted text and ground change; the model's data stays as it is.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString mark = m_mark(index.data(Qt::EditRole).toString());
        if (mark.isEmpty())
            return;
        option->text += QLatin1Char(' ') + mark;
        option->backgroundBrush = QColor(0xff, 0xdd, 0xdd);
    }

private:
    std::function<QString(const QString&)> m_mark;
};

// The order of gridFields fixes the grid's columns, and the constructor finds the login column by
// the index of "LOGIN" in this list.
BackOffice::ListPageSpec workersSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = QStringLiteral("frmWorkers");
    spec.className = QStringLiteral("TfrmWorkers");
    spec.caption = Tr(8330, QStringLiteral("Workers"));
    spec.textId = 8330;
    spec.layoutSection = QStringLiteral("Workers");
    spec.gridFields = {QStringLiteral("FNAME"), QStringLiteral("LNAME"), QStringLiteral("LOGIN"),
                       QStringLiteral("ISADMIN")};
    using BackOffice::ListCommand;
    spec.commands = {ListCommand::Add, ListCommand::Edit, ListCommand::Delete, ListCommand::Save};
    return spec;
}

// The list's titles and the administrator flag as "yes" or "no"; the shared list keeps them.
Db::DataSet& workersLabelled(Db::DataSet& workers) {
    workers.setDisplayLabel(QStringLiteral("FNAME"), Tr(8300, QStringLiteral("First Name")));
    workers.setDisplayLabel(QStringLiteral("LNAME"), Tr(8301, QStringLiteral("Last Name")));
    workers.setDisplayLabel(QStringLiteral("LOGIN"), Tr(8302, QStringLiteral("Login")));
    workers.setDisplayLabel(QStringLiteral("ISADMIN"), Tr(8303, QStringLiteral("Is Admin")));
    Db::DisplayRule yesNo;
    // Any value that DM::GetFlag takes as set shows as "yes"; any other value, null included,
    // shows as "no".
    yesNo.text = [](const QVariant& v) {
        return DM::GetFlag(v) ? Tr(8304, QStringLiteral("yes")) : Tr(8305, QStringLiteral("no"));
    };
    workers.setDisplay(QStringLiteral("ISADMIN"), yesNo);
    return workers;
}

} // namespace

// Both hook links are kept as members, so the login checks stay attached only as long as this page
// lives.
TfrmWorkers::TfrmWorkers(DataModule& dm, Services::IPOSScanner* scanner, Services::IPOSMSR* reader, QWidget* parent)
    : TListPage(workersLabelled(dm.qryWorkers), workersSpec(), parent), m_dm(dm), m_scanner(scanner), m_reader(reader),
      m_loginRequired(Workers::AttachLoginRequired(dm.qryWorkers)),
      m_uniqueLogon(Workers::AttachUniqueLogon(dm.qryWorkers)) {
    // Workers the log-on cannot tell apart carry a mark after their login in the list (only there: the
    // login box shows the login itself).
    const int loginColumn = static_cast<int>(Spec().gridFields.indexOf(QStringLiteral("LOGIN")));
    // The delegate is parented to the grid and calls back into this page, so it reads m_clashes at
    // every paint.
    grdList->setItemDelegateForColumn(
        loginColumn, new LoginMarkDelegate([this](const QString& login) { return LoginMark(login); }, grdList));
    connect(&dm.qryWorkers, &Db::DataSet::resetDone, this, &TfrmWorkers::MarkLogonClashes);
    // Posting or cancelling an edit returns the list to Browse, so the marks are re-read after
    // each saved or dropped change.
    connect(&dm.qryWorkers, &Db::DataSet::stateChanged, this, [this](Db::DataSet::State state) {
        if (state == Db::DataSet::State::Browse)
            MarkLogonClashes();
    });
    // Rows are edited in the fields beside the list; a double click edits the row.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grdList, &QAbstractItemView::doubleClicked, this, [this] {
        // The double click follows the Edit button's state, so a row cannot be edited when Edit is
        // disabled.
        if (btnEdit->isEnabled())
            EditClick();
    });

    edtFName = AddTextField(QStringLiteral("edtFName"), QStringLiteral("FNAME"), 8306, QStringLiteral("First Name:"));
    edtLName = AddTextField(QStringLiteral("edtLName"), QStringLiteral("LNAME"), 8307, QStringLiteral("Last Name:"));
    edtLogin = AddTextField(QStringLiteral("edtLogin"), QStringLiteral("LOGIN"), 8308, QStringLiteral("Login:"));
    // The validator is parented to the edit box and is deleted with it.
    edtLogin->setValidator(new LoginValidator(edtLogin));
    edtPassword = AddTextField(QStringLiteral("edtPassword"), QStringLiteral("PWD"), 8309, QStringLiteral("Password:"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    AddTextField(QStringLiteral("edtPhone"), QStringLiteral("PHONE"), 8310, QStringLiteral("Phone:"));
    AddTextField(QStringLiteral("edtStreet1"), QStringLiteral("STREET1"), 8311, QStringLiteral("Street 1:"));
    AddTextField(QStringLiteral("edtStreet2"), QStringLiteral("STREET2"), 8312, QStringLiteral("Street 2:"));
    AddTextField(QStringLiteral("edtZip"), QStringLiteral("ZIP"), 8313, QStringLiteral("Zip:"));
    AddTextField(QStringLiteral("edtCity"), QStringLiteral("CITY"), 8314, QStringLiteral("City:"));
    AddLookupField(QStringLiteral("cbxState"), QStringLiteral("STATEID"), 8315, QStringLiteral("State:"),
                   AddressLookups::StatesSql(), QStringLiteral("STATEID"), QStringLiteral("NAME"));
    AddLookupField(QStringLiteral("cbxCountry"), QStringLiteral("COUNTRYID"), 8316, QStringLiteral("Country:"),
                   AddressLookups::CountriesSql(), QStringLiteral("COUNTRYID"), QStringLiteral("NAME"));
    AddTextField(QStringLiteral("edtEmail"), QStringLiteral("EMAIL"), 8317, QStringLiteral("E-mail:"));
    AddTextField(QStringLiteral("edtCompany"), QStringLiteral("COMPANY"), 8318, QStringLiteral("Company:"));
    edtBarcode =
        AddTextField(QStringLiteral("edtBarcode"), QStringLiteral("BARCODE"), 8319, QStringLiteral("Barcode:"));
    AddTextField(QStringLiteral("edtTipsRate"), QStringLiteral("TIPSRATE"), 8320, QStringLiteral("Tips Rate:"));
    // The security-role box and the admin check box are kept so that showEvent can hide their
    // rows.
    cbxSecRole = AddLookupField(QStringLiteral("cbxSecRole"), QStringLiteral("SECROLEID"), 8321,
                                QStringLiteral("Security Role:"), Workers::SecurityRolesSql(),
                                QStringLiteral("SECROLEID"), QStringLiteral("NAME"));
    chkIsAdmin =
        AddCheckField(QStringLiteral("chkIsAdmin"), QStringLiteral("ISADMIN"), 8322, QStringLiteral("Is admin?"));
    chkIsWaitress = AddCheckField(QStringLiteral("chkIsWaitress"), QStringLiteral("ISWAITRESS"), 8323,
                                  QStringLiteral("Is waitress?"));
    chkIsHostess =
        AddCheckField(QStringLiteral("chkIsHostess"), QStringLiteral("ISHOSTESS"), 8324, QStringLiteral("Is hostess?"));
    chkIsCashier =
        AddCheckField(QStringLiteral("chkIsCashier"), QStringLiteral("ISCASHIER"), 8325, QStringLiteral("Is cashier?"));
    chkIsInvClerk = AddCheckField(QStringLiteral("chkIsInvClerk"), QStringLiteral("ISINVCLERK"), 8326,
                                  QStringLiteral("Is inventory clerk?"));
    chkIsPurchMan = AddCheckField(QStringLiteral("chkIsPurchMan"), QStringLiteral("ISPURCHMAN"), 8327,
                                  QStringLiteral("Is purchasing manager?"));
    AddMemoField(QStringLiteral("mmoNote"), QStringLiteral("NOTE"), 8328, QStringLiteral("Note:"));

    btnImport = AddCommandButton(QStringLiteral("btnImport"), 8329, QStringLiteral("Import..."));
    connect(btnImport, &TVelmorButton::clicked, this, &TfrmWorkers::btnImportClick);
    BackOffice::AddGridCommands(grdList, {{btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnEdit, QKeySequence(Qt::Key_F2)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)},
                                          {btnSave, QKeySequence()},
                                          {btnImport, QKeySequence()}});
    // The list is opened before UpdateCommands so that the command buttons reflect an open list.
    Logic().Open();
    UpdateCommands();
}

TfrmWorkers::~TfrmWorkers() = default;

QString TfrmWorkers::LoginMark(const QString& login) const {
    // Logins missing from the map give 0, which is LogonClash::None, its first enumerator.
    return Workers::ClashMark(static_cast<Workers::LogonClash>(m_clashes.value(login, 0)));
}

// Closed list or failed query leaves the new map empty, so all marks are cleared. A database error
// is only logged and never leaves the page. The viewport is repainted only when the map actually
// changed.
void TfrmWorkers::MarkLogonClashes() {
    Db::DataSet& workers = Data();
    QHash<QString, int> clashes;
    try {
        if (workers.isOpen()) {
            const auto found = Workers::LogonClashes(workers.database(), Preferences::Prefs()->LoginByPasswordOnly);
            for (auto it = found.cbegin(); it != found.cend(); ++it)
                clashes.insert(it.key(), static_cast<int>(it.value()));
        }
    } catch (const Db::SqlError& e) {
        qWarning("%s", qPrintable(e.message()));
    }
    if (clashes == m_clashes)
        return;
    m_clashes = clashes;
    grdList->viewport()->update();
}

// Acts only when the detail panel is laid out by a QFormLayout; hiding the row there hides the
// field's label together with the field.
void TfrmWorkers::setRowVisible(QWidget* field, bool visible) {
    if (auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout()))
        form->setRowVisible(field, visible);
}

void TfrmWorkers::showEvent(QShowEvent* e) {
    TListPage::showEvent(e);
    MarkLogonClashes();
    const POSUtils::LogOnState& logOn = POSUtils::LogOn();
    const int flavour = POSUtils::ProductFlavour();
    // The waitress flag is offered only for product flavours 0 and 1.
    setRowVisible(chkIsWaitress, flavour == 0 || flavour == 1);
    // The admin flag and the security role are offered only to a logged-on administrator or a
    // worker holding right 1.
    const bool setsAdmin = logOn.IsAdmin || logOn.WorkerRights[1];
    setRowVisible(chkIsAdmin, setsAdmin);
    setRowVisible(cbxSecRole, setsAdmin);
    btnImport->show();

    const auto prefs = Preferences::Prefs();
    // Each handler is created only when its device exists, both of its preferences are on and no
    // handler is already held. A repeated show therefore adds no second capture. Each capture
    // writes into the list's current row.
    if (m_scanner && prefs->UseBarcodeReader && prefs->LoginEmplBarcodeCard && !m_scan)
        m_scan = std::make_unique<Devices::ScopedScanHandler>(
            *m_scanner, [this](const QString& label) { Workers::StoreBadge(Data(), label); });
    if (m_reader && prefs->UseMSR && prefs->LoginEmplSwipeCard && !m_card)
        m_card = std::make_unique<Devices::ScopedCardHandler>(
            *m_reader, [this](const Services::TMSRData& card) { Workers::StoreSwipeCard(Data(), card); },
            [](int, int, int) {});
}

void TfrmWorkers::hideEvent(QHideEvent* e) {
    TListPage::hideEvent(e);
    // Releasing the handlers ends the badge and card capture as soon as the page is hidden.
    m_scan.reset();
    m_card.reset();
    // The bill's worker tags read the list's current row: it goes back to the worker logged on.
    Db::DataSet& workers = Data();
    const int me = POSUtils::LogOn().CurrentWorkerId;
    // The list is not moved while a row is being edited, so an unsaved edit stays put; a worker id
    // of 0 moves nothing.
    if (me != 0 && workers.isOpen() && !workers.isEditing())
        workers.locateKey(me);
}

void TfrmWorkers::NewClick() {
    TListPage::NewClick();
    // The focus moves only when the base actually started an insert, since it may refuse one.
    if (Data().isEditing())
        edtFName->setFocus();
}

void TfrmWorkers::DeleteClick() {
    Workers::DeleteCurrentWorker(m_dm, [this](const QString& question) {
        // An ask set through SetAsk replaces the yes/no dialog; text 62 gives that dialog's title.
        return m_ask ? m_ask(question) : Services::AskYesNo(Tr(62, QString()), question);
    });
    // Called whatever the outcome, since a delete or a dropped insert changes what the commands
    // allow.
    UpdateCommands();
}

void TfrmWorkers::btnImportClick() {
    // A form label gives its text without colons, so "Login:" becomes "Login". A button or check
    // box gives its own text, and any other widget gives an empty caption.
    const auto caption = [](QWidget* w) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text().remove(QLatin1Char(':'));
        return QString();
    };
    const auto label = [&](const char* field) {
        // The field's label in the form is preferred and its own text is the fallback. A field
        // name not found in the panel yields an empty caption.
        QWidget* w = pnlDetail->findChild<QWidget*>(QLatin1String(field));
        auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout());
        QWidget* l = w && form ? form->labelForField(w) : nullptr;
        return caption(l ? l : w);
    };
    Workers::ImportCaptions c;
    c.login = label("edtLogin");
    c.password = label("edtPassword");
    c.firstName = label("edtFName");
    c.lastName = label("edtLName");
    c.isAdmin = label("chkIsAdmin");
    c.isWaitress = label("chkIsWaitress");
    c.isHostess = label("chkIsHostess");
    c.isCashier = label("chkIsCashier");
    c.street1 = label("edtStreet1");
    c.street2 = label("edtStreet2");
    c.zip = label("edtZip");
    c.city = label("edtCity");
    c.note = label("mmoNote");
    c.tipsRate = label("edtTipsRate");
    TCheckBoxListItems columns;
    Workers::BuildImportColumns(columns, c);
    // The list is shown again only after a successful import.
    if (DataImport::ImportData(QStringLiteral("Worker"), columns))
        Logic().Show();
    // Imported rows may share logins with existing workers, so the marks are re-read after every
    // import attempt.
    MarkLogonClashes();
    UpdateCommands();
}

namespace WorkersPage {

void RegisterPage(std::function<Services::IPOSScanner*()> scanner, std::function<Services::IPOSMSR*()> reader) {
    PageRegistry::RegisterPage(QStringLiteral("Workers"), [scanner, reader] {
        // Both factories are called each time the page is made. An empty factory gives nullptr,
        // and that device is then not captured.
        return new TfrmWorkers(frmDM(), scanner ? scanner() : nullptr, reader ? reader() : nullptr);
    });
}

} // namespace WorkersPage
