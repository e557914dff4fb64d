/*
 * Builds the log-on dialog in code and drives it. Each attempt, typed, scanned or swiped, goes to
 * the LoginService with the current boxes and connection settings, and the boxes the service
 * rewrote come back into the edits. LoadLoginSettings, SetFormHeight and ShowServerName keep the
 * database panel, the More button and the server fields in step. ShowLogin runs the whole sequence
 * around the modal dialog.
 */
#include "app/logon/LoginForm.h"

#include "core/config/ConfigFile.h"
#include "core/crypto/CardHash.h"
#include "core/db/Database.h"
#include "core/shifts/ShiftQuestions.h"
#include "core/logon/Workstation.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "devices/DeviceHolder.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/touch/TouchPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The configuration section for this dialog's own values: placement, collapsed state and last user
// name.
const QString kLoginSection = QStringLiteral("frmLogin");

// Buttons always get their translation tag, even 0, and a touch-sized minimum.
TVelmorButton* loginButton(QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    agTranslator::SetTextTag(b, tag);
    b->setMinimumSize(88, 34);
    return b;
}
QLabel* loginLabel(QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    // A label given tag 0 gets no text tag and keeps its caption as given.
    if (tag > 0)
        agTranslator::SetTextTag(l, tag);
    return l;
}
} // namespace

TfrmLogin::TfrmLogin(DataModule& dataModule, DeviceHolder* devices, QWidget* parent)
    : QDialog(parent), m_dm(dataModule), m_service(dataModule) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Log On"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* top = new QGridLayout;
    lblUserName = loginLabel(this, "lblUserName", QStringLiteral("User Name:"), 56);
    edtUserName = new QLineEdit(QStringLiteral("admin"), this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    lblUserPsw = loginLabel(this, "lblUserPsw", QStringLiteral("Password:"), 57);
    edtUserPsw = new QLineEdit(this);
    edtUserPsw->setObjectName(QStringLiteral("edtUserPsw"));
    edtUserPsw->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {edtUserName, edtUserPsw}) {
        e->setMinimumHeight(30);
        TouchPanel::OpenOnTouch(e);
    }
    top->addWidget(lblUserName, 0, 0);
    top->addWidget(edtUserName, 0, 1);
    top->addWidget(lblUserPsw, 1, 0);
    top->addWidget(edtUserPsw, 1, 1);

    auto* buttons = new QHBoxLayout;
    btnOK = loginButton(this, "btnOK", QStringLiteral("OK"), 45);
    btnOK->SetDefault(true);
    btnCancel = loginButton(this, "btnCancel", QStringLiteral("Cancel"), 42);
    btnCancel->SetCancel(true);
    btnHelp = loginButton(this, "btnHelp", QStringLiteral("Help"), 4);
    btnMore = loginButton(this, "btnMore", QStringLiteral("More >>"), 58);
    for (TVelmorButton* b : {btnOK, btnCancel, btnHelp, btnMore})
        buttons->addWidget(b);

    pnlDatabase = new QWidget(this);
    pnlDatabase->setObjectName(QStringLiteral("pnlDatabase"));
    auto* db = new QGridLayout(pnlDatabase);
    db->setContentsMargins(0, 8, 0, 0);
    lblConfig = loginLabel(pnlDatabase, "lblConfig", QStringLiteral("Configuration:"), 0);
    cbxConfig = new QComboBox(pnlDatabase);
    cbxConfig->setObjectName(QStringLiteral("cbxConfig"));
    lblDBPath = loginLabel(pnlDatabase, "lblDBPath", QStringLiteral("Path to database:"), 60);
    edtPath = new QLineEdit(pnlDatabase);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    btnOpenDBPath = loginButton(pnlDatabase, "btnOpenDBPath", QStringLiteral("..."), 0);
    btnOpenDBPath->setMinimumSize(34, 30);
    btnOpenDBPath->setMaximumWidth(40);
    lblServerType = loginLabel(pnlDatabase, "lblServerType", QStringLiteral("Server Type:"), 813);
    cbxServerType = new QComboBox(pnlDatabase);
    cbxServerType->setObjectName(QStringLiteral("cbxServerType"));
    cbxServerType->addItems({QStringLiteral("Local"), QStringLiteral("Remote")});
    lblServerName = loginLabel(pnlDatabase, "lblServerName", QStringLiteral("Server Name:"), 0);
    edtServerName = new QLineEdit(pnlDatabase);
    edtServerName->setObjectName(QStringLiteral("edtServerName"));
    lblServerPassword = loginLabel(pnlDatabase, "lblServerPassword", QStringLiteral("Server password:"), 7303);
    edtServerPassword = new QLineEdit(pnlDatabase);
    edtServerPassword->setObjectName(QStringLiteral("edtServerPassword"));
    edtServerPassword->setEchoMode(QLineEdit::Password);
    db->addWidget(lblConfig, 0, 0);
    db->addWidget(cbxConfig, 0, 1, 1, 2);
    db->addWidget(lblDBPath, 1, 0, 1, 3);
    db->addWidget(edtPath, 2, 0, 1, 2);
    db->addWidget(btnOpenDBPath, 2, 2);
    db->addWidget(lblServerType, 3, 0);
    db->addWidget(cbxServerType, 3, 1, 1, 2);
    db->addWidget(lblServerName, 4, 0);
    db->addWidget(edtServerName, 4, 1, 1, 2);
    db->addWidget(lblServerPassword, 5, 0);
    db->addWidget(edtServerPassword, 5, 1, 1, 2);
    // Red text that ShowServerName shows only for a remote server with neither a typed nor a
    // stored password.
    lblServerPasswordWarning = new QLabel(Db::BuiltInPasswordWarning(), pnlDatabase);
    lblServerPasswordWarning->setObjectName(QStringLiteral("lblServerPasswordWarning"));
    lblServerPasswordWarning->setWordWrap(true);
    lblServerPasswordWarning->setStyleSheet(QStringLiteral("color: #b00000"));
    db->addWidget(lblServerPasswordWarning, 6, 0, 1, 3);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    main->addWidget(pnlDatabase);
    // The fixed-size constraint makes the dialog shrink and grow as pnlDatabase is hidden and
    // shown.
    main->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(420);

    // OK makes a typed attempt with no extra data; the scan and card handlers below pass their
    // label or card hash instead.
    connect(btnOK, &TVelmorButton::clicked, this, [this] { DoLogin(Login::Mode::Typed, QString()); });
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    connect(btnMore, &TVelmorButton::clicked, this, &TfrmLogin::btnMoreClick);
    connect(btnHelp, &TVelmorButton::clicked, this, [] { POSUtils::OpenHelpPage(QStringLiteral("msgfirststart")); });
    connect(btnOpenDBPath, &TVelmorButton::clicked, this, &TfrmLogin::btnOpenDBPathClick);
    connect(cbxServerType, &QComboBox::activated, this, [this] { cbxServerTypeChange(); });
    connect(cbxConfig, &QComboBox::activated, this, [this] { cbxConfigChange(); });
    connect(edtUserName, &QLineEdit::textChanged, this, [this] { edtUserNameChange(); });
    connect(edtServerPassword, &QLineEdit::textChanged, this, [this] { ShowServerName(); });

    // FormCreate
    const int configs = FillConfigList();
    // The configuration chooser appears only when more than one .cfg file is found.
    cbxConfig->setVisible(configs > 1);
    lblConfig->setVisible(configs > 1);
    const auto prefs = Preferences::Prefs();
    // The scanner and card reader log on only when there is a device holder and the matching
    // preferences are set; the handlers are owned by the dialog and go with it.
    if (devices && prefs->UseBarcodeReader && prefs->LoginEmplBarcodeCard)
        m_scan = std::make_unique<Devices::ScopedScanHandler>(
            devices->POSScanner(), [this](const QString& label) { DoLogin(Login::Mode::Barcode, label); });
    if (devices && prefs->UseMSR && prefs->LoginEmplSwipeCard)
        m_card = std::make_unique<Devices::ScopedCardHandler>(
            devices->POSMSR(),
            [this](const Services::TMSRData& card) {
                // The three tracks are hashed, so the service receives the hash rather than the
                // tracks.
                DoLogin(Login::Mode::Card, EncryptUtils::CardHash(card.Track1, card.Track2, card.Track3));
            },
            [](int, int, int) {});
    btnHelp->setVisible(prefs->ShowHelpButtons);
    m_passwordOnly = false;
}

TfrmLogin::~TfrmLogin() = default;

Login::ConnectionSettings TfrmLogin::connection() const {
    // An unset server type index (-1) counts as 0, the local server; an empty password box sends
    // the stored password.
    return {edtPath->text(), cbxServerType->currentIndex() < 0 ? 0 : cbxServerType->currentIndex(),
            edtServerName->text(),
            edtServerPassword->text().isEmpty() ? m_storedServerPassword : edtServerPassword->text()};
}

Login::Outcome TfrmLogin::DoLogin(Login::Mode mode, const QString& data) {
    Login::Boxes boxes{edtUserName->text(), edtUserPsw->text()};
    // The service may change the boxes' text; only a box whose text it changed is written back.
    const Login::Outcome outcome = m_service.DoLogin(mode, data, connection(), m_passwordOnly, boxes);
    if (edtUserName->text() != boxes.userName)
        edtUserName->setText(boxes.userName);
    if (edtUserPsw->text() != boxes.password)
        edtUserPsw->setText(boxes.password);
    // The conversion of an Access file may have changed the path.
    if (outcome == Login::Outcome::LoggedOn) {
        const auto saved = Login::LoginService::LoadDbSettings(m_dm.DataFolder());
        edtPath->setText(saved.path);
        accept();
    } else if (outcome == Login::Outcome::UnknownUser) {
        // Focus goes to the box that needs correcting: the user name for an unknown user, the
        // password for a wrong one. Other outcomes leave focus where it is.
        edtUserName->setFocus();
    } else if (outcome == Login::Outcome::WrongPassword) {
        edtUserPsw->setFocus();
    }
    return outcome;
}

int TfrmLogin::FillConfigList() {
    cbxConfig->clear();
    const QDir dir(m_dm.DataFolder());
    const QStringList files = dir.entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        if (f == QLatin1String("billtemp.cfg"))
            continue;
        // The four characters of .cfg are cut, so shop.cfg is listed as shop.
        cbxConfig->addItem(f.left(f.size() - 4));
        // The configuration the data module has open becomes the selected item.
        if (f == m_dm.ConfigFileName())
            cbxConfig->setCurrentIndex(cbxConfig->count() - 1);
    }
    return cbxConfig->count();
}

void TfrmLogin::LoadLoginSettings() {
    const auto c = Login::LoginService::LoadDbSettings(m_dm.DataFolder());
    edtPath->setText(c.path);
    // A stored type outside 0..1 is clamped, so 5 shows as Remote and -1 as Local.
    cbxServerType->setCurrentIndex(qBound(0, c.serverType, 1));
    edtServerName->setText(c.serverName);
    // The stored password is never shown; an empty box keeps it.
    m_storedServerPassword = c.serverPassword;
    edtServerPassword->clear();
    edtServerPassword->setPlaceholderText(
        c.serverPassword.isEmpty() ? QString() : Tr(7304, QStringLiteral("(stored; type to change)")));
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (ini) {
        const int left = ini->ReadInteger(kLoginSection, QStringLiteral("Left"), 0);
        const int top = ini->ReadInteger(kLoginSection, QStringLiteral("Top"), 0);
        // Placement is restored only when a position was stored; 0,0 keeps the default position.
        if (left != 0 || top != 0)
            POSUtils::RestorePlacement(this);
        // The stored ShowMore value holds the collapsed state; collapsed is the default.
        m_collapsed = ini->ReadBool(kLoginSection, QStringLiteral("ShowMore"), true);
        // False hides More >> from every user except admin.
        m_showMoreForNonAdmins = ini->ReadBool(QStringLiteral("Main"), QStringLiteral("ShowMoreForNonAdmins"), true);
        edtUserName->setText(ini->ReadString(kLoginSection, QStringLiteral("LastUserName"), QString()));
        // With password-only log-on, ShowLogin hides the user name row.
        m_passwordOnly = ini->ReadBool(QStringLiteral("Main"), QStringLiteral("LoginByPasswordOnly"), false);
    }
    // Sets the visibility of More >> from the loaded flag and user name before the collapsed state
    // is checked against it.
    edtUserNameChange();
    // A hidden More >> button forces the panel closed, so a non-admin is never left with the
    // database settings open.
    m_collapsed = m_collapsed || btnMore->isHidden();
    SetFormHeight();
    // Runs last, so the server fields follow the loaded type and password.
    ShowServerName();
}

void TfrmLogin::SaveLoginSettings() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        ini->WriteBool(kLoginSection, QStringLiteral("ShowMore"), m_collapsed);
        ini->WriteString(kLoginSection, QStringLiteral("LastUserName"), edtUserName->text());
    }
}

void TfrmLogin::SaveDbSettings() { Login::LoginService::SaveDbSettings(connection()); }

void TfrmLogin::SetFormHeight() {
    // adjustSize, together with the fixed-size layout, fits the dialog to the controls now shown.
    pnlDatabase->setVisible(!m_collapsed);
    // The caption points the way the panel will move: >> when it is closed, << when it is open.
    btnMore->SetCaption(m_collapsed ? Tr(58, QStringLiteral("More >>")) : Tr(59, QStringLiteral("More <<")));
    adjustSize();
}

void TfrmLogin::ShowServerName() {
    const bool remote = cbxServerType->currentIndex() > 0;
    edtServerName->setVisible(remote);
    lblServerName->setVisible(remote);
    edtServerPassword->setVisible(remote);
    lblServerPassword->setVisible(remote);
    // connection() supplies the stored password when the box is empty, so the warning shows only
    // when neither password is set.
    lblServerPasswordWarning->setVisible(remote && connection().serverPassword.isEmpty());
}

void TfrmLogin::btnMoreClick() {
    m_collapsed = !m_collapsed;
    SetFormHeight();
    if (!m_collapsed) {
        edtPath->setFocus();
        // Opening the panel puts the cursor at the end of the path, without selecting it.
        edtPath->end(false);
    }
}

void TfrmLogin::cbxServerTypeChange() {
    ShowServerName();
    // Any index above 0 is Remote, and the reminder appears each time Remote is chosen.
    if (cbxServerType->currentIndex() > 0)
        Services::Prompt().information(
            QString(), QStringLiteral("Please make sure that Firebird database server is installed on remove server "
                                      "computer."));
}

void TfrmLogin::edtUserNameChange() {
    // Visible for everyone unless the setting is off; then only the exact user name admin shows
    // it.
    btnMore->setVisible(m_showMoreForNonAdmins || edtUserName->text() == QLatin1String("admin"));
}

void TfrmLogin::cbxConfigChange() {
    if (cbxConfig->count() == 0)
        return;
    // The chosen item gets its .cfg back, so shop becomes shop.cfg.
    m_dm.SetConfigFileName(cbxConfig->currentText() + QStringLiteral(".cfg"));
    QString error;
    if (POSUtils::LoadSettingsFile(m_dm.ConfigFilePath(), &error)) {
        // On success the dialog's fields are refilled from the new file and the listener is told.
        LoadLoginSettings();
        if (onConfigurationChanged)
            onConfigurationChanged();
    } else {
        Services::Prompt().error(QString(), Tr(521, QStringLiteral("Configuration file is corrupted.")));
        // A corrupted file rejects the dialog, so ShowLogin reports no log-on and the program
        // ends.
        done(QDialog::Rejected);
    }
}

void TfrmLogin::btnOpenDBPathClick() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpenDBPath"));
    // Only an existing file can be picked; the filters offer Firebird and Access files.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Firebird Database Files (*.fdb)"), QStringLiteral("Microsoft Access Database Files (*.mdb)")});
    dialog.setDefaultSuffix(QStringLiteral("fdb"));
    dialog.setDirectory(QFileInfo(edtPath->text()).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        edtPath->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
        // A picked path is saved and confirmed at once, before any log-on succeeds.
        SaveDbSettings();
        POSUtils::SettingsConfirmed();
    }
}

namespace Login {

namespace {
// A shift question that fails on the database is shown; the log-on itself goes on.
void AskShiftQuestion(const std::function<void()>& ask) {
    // Only database errors are caught here; any other exception leaves the caller.
    try {
        ask();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}
} // namespace

// The order matters: clock-out comes before the dialog, settings load before visibility is set,
// and configure runs last so it can change anything the defaults set.
bool ShowLogin(bool relogin, DataModule& dataModule, DeviceHolder* devices, std::function<void(TfrmLogin&)> configure) {
    // A worker logging off is offered the clock-out before the dialog shows.
    if (relogin)
        AskShiftQuestion([&] { DBLogic::AskClockOut(dataModule.co()); });
    auto* form = new TfrmLogin(dataModule, devices);
    form->SetRelogin(relogin);
    form->LoadLoginSettings();
    form->lblDBPath->setText(Tr(60, QStringLiteral("Path to database:")));
    // Password-only log-on hides the user name row, leaving the password box as the only entry.
    form->edtUserName->setVisible(!form->PasswordOnly());
    form->lblUserName->setVisible(!form->PasswordOnly());
    if (relogin && !form->PasswordOnly()) {
        form->edtUserName->selectAll();
        form->edtUserName->setFocus();
    } else {
        form->edtUserPsw->setFocus();
    }
    if (configure)
        configure(*form);
    auto& state = POSUtils::LogOn();
    bool ok = false;
    // Any exception during the dialog counts as a failed log-on instead of leaving this function.
    try {
        ok = form->exec() == QDialog::Accepted;
    } catch (...) {
        ok = false;
    }
    // LoggedIn is set for both outcomes, so a failed re-log-on clears an earlier log-on.
    state.LoggedIn = ok;
    // The user name and collapsed state are saved even after a cancel.
    form->SaveLoginSettings();
    if (ok)
        POSUtils::SettingsConfirmed(); // the database settings, the server password, the user name
    if (ok) {
        try {
            // A database error while registering is shown but does not undo the log-on; clock-in
            // stays pending.
            POSUtils::RegisterWorkstation(dataModule.co());
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
        state.ClockInPending = true;
    }
    POSUtils::CloseFormWithPlacement(form, true);
    // Clock-in is asked only after the dialog is closed, so its question appears on its own.
    if (ok)
        AskShiftQuestion([&] { DBLogic::AskClockIn(dataModule.co()); });
    return ok;
}

} // namespace Login
