/*
 * Shows the Access-to-Firebird converter and runs one conversion at a time on a TDbConvRun thread.
 * The constructor builds the widgets and grid, and Convert starts a run with the two read-only
 * paths and the upgrade step. The run's signals drive the status log and the two bars, and its
 * queued runFinished collects the outcome and frees the thread. Closing during a run asks first,
 * requests a stop and closes only once runFinished arrives. ConvertAccessDatabase shows the dialog
 * modally for one file, and the service wraps that call for the log-on.
 */
#include "exchange/access/DbConvForm.h"

#include "core/services/Subsystems.h"
#include "core/services/YesNo.h"
#include "core/state/Clock.h"
#include "core/text/Tr.h"
#include "exchange/access/DbConvRun.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

namespace {

// Used for both the window title and the stop-and-close question.
QString title() { return Tr(14000, QStringLiteral("MS Access to Firebird Converter")); }

// The caption is only the fallback text for the tag; the tag is also set on the label through
// agTranslator.
QLabel* convLabel(QWidget* parent, const char* name, const char* caption, int tag) {
    auto* l = new QLabel(Tr(tag, QString::fromLatin1(caption)), parent);
    l->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(l, tag);
    return l;
}

QLineEdit* pathEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The paths are the log-on's: the converted file must be the one it switches to.
    e->setReadOnly(true);
    e->setMinimumHeight(30);
    return e;
}

// With this format a bar of maximum 49 at value 12 reads "12 / 49".
QProgressBar* convBar(QWidget* parent, const char* name, int maximum) {
    auto* b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, maximum);
    b->setValue(0);
    b->setMinimumHeight(24);
    b->setFormat(QStringLiteral("%v / %m"));
    return b;
}

class AccessConversionService : public Services::IAccessConversion {
public:
    bool available() const override { return true; }
    // Calls the modal converter with its default parent and upgrade step. False covers every run
    // that did not end in Done, including a window closed without converting; the message is
    // written only when error is non-null.
    bool ConvertAccessDatabase(const QString& mdbPath, QString* error) override {
        if (DBConv::ConvertAccessDatabase(mdbPath))
            return true;
        if (error)
            *error = Tr(14035, QStringLiteral("The Access database was not converted, so the log-on goes on with "
                                              "its path and opens nothing."));
        return false;
    }
};

} // namespace

namespace DBConv {

// The form lives on the stack, so it is freed on every return path. The Firebird path is derived
// from the Access path by FirebirdPathOf.
bool ConvertAccessDatabase(const QString& accessPath, QWidget* parent, AccessUpgradeStep upgrade) {
    TfrmDBConv form(parent, std::move(upgrade));
    form.edtAccessFilePath->setText(accessPath);
    form.edtFirebirdFilePath->setText(FirebirdPathOf(accessPath));
    form.exec();
    return form.Succeeded();
}

// A function-local static, so one service is created on first use and shared by every caller.
Services::IAccessConversion& TheAccessConversionService() {
    static AccessConversionService service;
    return service;
}

} // namespace DBConv

TfrmDBConv::TfrmDBConv(QWidget* parent, DBConv::AccessUpgradeStep upgrade)
    : QDialog(parent), m_upgrade(std::move(upgrade)) {
    setObjectName(QStringLiteral("frmDBConv"));
    setWindowTitle(title());
    agTranslator::SetTextTag(this, 14000);

    lblAccessFilePath = convLabel(this, "lblAccessFilePath", "Access File Path:", 14001);
    edtAccessFilePath = pathEdit(this, "edtAccessFilePath");
    lblAccessFilePath->setBuddy(edtAccessFilePath);
    lblFirebirdFilePath = convLabel(this, "lblFirebirdFilePath", "Firebird File Path:", 14002);
    edtFirebirdFilePath = pathEdit(this, "edtFirebirdFilePath");
    lblFirebirdFilePath->setBuddy(edtFirebirdFilePath);
    lblInfo = convLabel(this, "lblInfo",
                        "Please click on Convert button to start conversion process. The process may take from few "
                        "minutes up to several hours. Do not interrupt the process.",
                        14006);
    lblInfo->setWordWrap(true);

    btnConvert = new TVelmorButton(this);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    btnConvert->SetCaption(Tr(14003, QStringLiteral("Convert")));
    agTranslator::SetTextTag(btnConvert, 14003);
    btnConvert->setMinimumSize(110, 40);

    lblProgress = convLabel(this, "lblProgress", "Overall progress", 14004);
    // StepDone adds one per conversion step, capped at 49. barTable's range of 50 is restored at
    // each Convert.
    barProgress = convBar(this, "barProgress", 49);
    lblTable = convLabel(this, "lblTable", "Single table conversion progress", 14005);
    barTable = convBar(this, "barTable", 50);

    mmoStatus = new QPlainTextEdit(this);
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    mmoStatus->setReadOnly(true);
    mmoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only, but the user must be able to select and copy the log to send it.
    mmoStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(6);
    grid->addWidget(lblAccessFilePath, 0, 0);
    grid->addWidget(edtAccessFilePath, 0, 1);
    grid->addWidget(lblFirebirdFilePath, 1, 0);
    grid->addWidget(edtFirebirdFilePath, 1, 1);
    grid->addWidget(lblInfo, 2, 0, 1, 2);
    grid->addWidget(btnConvert, 3, 1, Qt::AlignRight);
    grid->addWidget(lblProgress, 4, 0, 1, 2);
    grid->addWidget(barProgress, 5, 0, 1, 2);
    grid->addWidget(lblTable, 6, 0, 1, 2);
    grid->addWidget(barTable, 7, 0, 1, 2);
    grid->addWidget(mmoStatus, 8, 0, 1, 2);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(edtAccessFilePath, edtFirebirdFilePath);
    setTabOrder(edtFirebirdFilePath, btnConvert);
    setTabOrder(btnConvert, mmoStatus);
    btnConvert->setFocus();
    resize(640, 520);

    connect(btnConvert, &TVelmorButton::clicked, this, &TfrmDBConv::btnConvertClick);
}

// TDbConvRun's destructor requests a stop and waits, so this blocks until a live run ends. After
// runFinished, m_run is null and this does nothing.
TfrmDBConv::~TfrmDBConv() {
    // The program ends mid-run: the run stops, throws its file away and is waited for.
    delete m_run;
}

void TfrmDBConv::AddStatus(const QString& message) {
    // Each line is stamped with the locale's short date and time. Scrolling to the maximum keeps
    // the newest line in view.
    mmoStatus->appendPlainText(QLocale().toString(Clock::Now(), QLocale::ShortFormat) + QStringLiteral(": ") + message);
    mmoStatus->verticalScrollBar()->setValue(mmoStatus->verticalScrollBar()->maximum());
}

void TfrmDBConv::StepDone() {
    // The cap holds the bar at its maximum if more steps are reported than the 49 it was given.
    barProgress->setValue(std::min(barProgress->value() + 1, barProgress->maximum()));
    AddStatus(Tr(14007, QStringLiteral("Done")));
}

// Rows are counted in hundreds to fit the bar's int range. For count 250000 and row 1234, the
// range becomes 0..2500 and the value 12. A count below 100 gives range 0..1, and the value stays
// 0.
void TfrmDBConv::ShowRowProgress(qint64 row, qint64 count) {
    const int maximum = static_cast<int>(std::max<qint64>(1, count / 100));
    barTable->setRange(0, maximum);
    barTable->setValue(static_cast<int>(std::min<qint64>(row / 100, maximum)));
}

void TfrmDBConv::btnConvertClick() {
    if (m_run)
        return; // one conversion at a time
    // These resets let a retry after a failed run start from empty bars.
    m_success = false;
    barProgress->setValue(0);
    barTable->setRange(0, 50);
    barTable->setValue(0);
    m_run = new DBConv::TDbConvRun(edtAccessFilePath->text(), edtFirebirdFilePath->text(), m_upgrade);
    connect(m_run, &DBConv::TDbConvRun::statusAdded, this, &TfrmDBConv::AddStatus);
    connect(m_run, &DBConv::TDbConvRun::stepDone, this, &TfrmDBConv::StepDone);
    connect(m_run, &DBConv::TDbConvRun::rowProgress, this, &TfrmDBConv::ShowRowProgress);
    // runFinished is emitted on the run's thread, and the handler deletes that thread object.
    // Queuing makes the handler run on the window's thread, after the emit has returned.
    connect(m_run, &DBConv::TDbConvRun::runFinished, this, &TfrmDBConv::runFinished, Qt::QueuedConnection);
    btnConvert->setEnabled(false);
    setCursor(Qt::BusyCursor);
    mmoStatus->setFocus();
    m_run->start();
}

void TfrmDBConv::runFinished() {
    if (!m_run)
        return;
    // runFinished is the run's last act, but the thread may still be exiting. wait ensures run()
    // has returned before the delete.
    m_run->wait();
    m_success = m_run->Result() == DBConv::Outcome::Done;
    delete m_run;
    m_run = nullptr;
    unsetCursor();
    // After a success there is nothing left to convert; after a failure the user may try again.
    btnConvert->setEnabled(!m_success);
    emit convertFinished();
    // A close asked for during the run is carried out only now, after the run has stopped.
    if (m_closeWhenStopped) {
        m_closeWhenStopped = false;
        QDialog::reject();
    }
}

bool TfrmDBConv::mayClose() {
    if (!m_run)
        return true;
    // A second close while a stop is pending does not ask again. Every close during a run returns
    // false, so the window waits for runFinished.
    if (!m_closeWhenStopped &&
        Services::YesNo().AskYesNo(title(), Tr(14034, QStringLiteral("The conversion is still running. Stop it and "
                                                                     "close the window? Nothing of the new database "
                                                                     "will be kept.")))) {
        // The window closes once the run has rolled back and removed its file.
        m_closeWhenStopped = true;
        m_run->RequestStop();
    }
    return false;
}

// Escape and the window's close both land here, so neither can bypass mayClose.
void TfrmDBConv::reject() {
    if (mayClose())
        QDialog::reject();
}
