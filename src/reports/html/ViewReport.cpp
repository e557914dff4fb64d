/*
 * Shows an HTML page in a modal dialog whose buttons send printing, preview, saving and mailing
 * through a replaceable output object. ShowHtmlReport and ShowLinkedHtmlReport first write the
 * page to the mail attachment path, then load that file into the dialog's browser, so relative
 * images resolve against its folder. The linked variant rewrites the same file each time a link
 * yields a new page. The dialog keeps the HTML text separately for Save, while Print and Preview
 * use the browser's loaded document. g_viewOutput points at the dialog implementation unless
 * SetOutput installs another.
 */
#include "reports/html/ViewReport.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "reports/mail/SendMail.h"
#include "reports/mail/SendMailWindow.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace ViewReport {

namespace {

DialogReportOutput g_viewDialogOutput;
// Never null: SetOutput maps nullptr back to the dialog implementation, so Output can always
// dereference it.
IReportOutput* g_viewOutput = &g_viewDialogOutput;

} // namespace

void DialogReportOutput::Print(QTextDocument& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        document.print(&printer);
}

// The lambda holds document by reference, which is valid because exec blocks until the dialog
// closes; paintRequested can fire several times as the preview re-renders.
void DialogReportOutput::Preview(QTextDocument& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* p) { document.print(p); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

QString DialogReportOutput::SaveFileName(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Tr(6003, QStringLiteral("HTML file (*.htm)")));
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // A rejected dialog and an empty selection both give the empty string, which callers treat as
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void DialogReportOutput::SendMail(QWidget* parent) { SendMail::ShowSendMail(parent); }

IReportOutput& Output() { return *g_viewOutput; }

// Returns the previous pointer as stored, so a caller can put it back afterwards.
IReportOutput* SetOutput(IReportOutput* output) {
    IReportOutput* previous = g_viewOutput;
    g_viewOutput = output ? output : &g_viewDialogOutput;
    return previous;
}

bool WriteReportFile(const QString& path, const QString& html, QString* error) {
    return VelmorFileUtils::SaveTextToFile(path, html, VelmorFileUtils::TextEncoding::Utf8, error);
}

bool ShowHtmlReport(const QString& html, bool printAndClose, QWidget* parent) {
    const QString path = SendMail::ReportAttachmentPath();
    QString error;
    // The file is written before the dialog is built, so a write failure shows the error and
    // returns without opening any window.
    if (!WriteReportFile(path, html, &error)) {
        Services::Prompt().error(Tr(5690, QStringLiteral("Error")), error);
        return false;
    }
    // The form gets the HTML text for Save and the file path for display; exec blocks until the
    // user closes it.
    TfrmViewReport form(html, printAndClose, parent);
    form.LoadFile(path);
    form.exec();
    return true;
}

bool ShowLinkedHtmlReport(const QString& html, const std::function<QString(const QString& target)>& follow,
                          QWidget* parent) {
    const QString path = SendMail::ReportAttachmentPath();
    QString error;
    if (!WriteReportFile(path, html, &error)) {
        Services::Prompt().error(Tr(5690, QStringLiteral("Error")), error);
        return false;
    }
    TfrmViewReport form(html, false, parent);
    // The lambda captures form and follow by reference, which stays valid because it only runs
    // during the exec below; path is captured by copy.
    QObject::connect(form.Browser(), &QTextBrowser::anchorClicked, &form, [&form, &follow, path](const QUrl& url) {
        QString page;
        try {
            // A relative link goes to follow as written; an absolute one goes by its file name
            // only.
            page = follow(url.isRelative() ? url.toString() : url.fileName());
        } catch (const std::exception& e) {
            Services::Prompt().error(Tr(5690, QStringLiteral("Error")), QString::fromUtf8(e.what()));
            return;
        }
        // An empty result leaves both the shown page and the file untouched.
        if (page.isEmpty())
            return;
        QString why;
        if (!WriteReportFile(path, page, &why)) {
            Services::Prompt().error(Tr(5690, QStringLiteral("Error")), why);
            return;
        }
        // SetHtml keeps Save in step with the new page. The history is cleared because every page
        // lives in the same file, and reload makes the browser read the rewritten file again.
        form.SetHtml(page);
        form.Browser()->clearHistory();
        form.LoadFile(path);
        form.Browser()->reload();
    });
    form.LoadFile(path);
    form.exec();
    return true;
}

} // namespace ViewReport

namespace {

// Creates a button parented to the panel. Its caption is translated by id, it is tagged with the
// same id for the form translator, and it takes focus by both tab and click.
TVelmorButton* makeViewButton(QWidget* parent, const char* name, int textId, const QString& caption) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(Tr(textId, caption));
    agTranslator::SetTextTag(b, textId);
    b->resize(110, 40); // room for a finger
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

TfrmViewReport::TfrmViewReport(const QString& html, bool printAndClose, QWidget* parent)
    : QDialog(parent), m_html(html), m_printAndClose(printAndClose) {
    setObjectName(QStringLiteral("frmViewReport"));
    setWindowTitle(Tr(6000, QStringLiteral("View Report")));
    agTranslator::SetTextTag(this, 6000);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 650);
    setWindowState(windowState() | Qt::WindowMaximized);

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(50);
    pnlButtons->ControlsSizing()->SetLayout(TControlsSizing::cslLeftToRight);
    pnlButtons->ControlsSizing()->SetHorizontalSpacing(5);
    btnPrint = makeViewButton(pnlButtons, "btnPrint", 643, QStringLiteral("Print"));
    btnPreview = makeViewButton(pnlButtons, "btnPreview", 6001, QStringLiteral("Preview"));
    btnSave = makeViewButton(pnlButtons, "btnSave", 6002, QStringLiteral("Save"));
    btnSendMail = makeViewButton(pnlButtons, "btnSendMail", 5685, QStringLiteral("Send Mail"));

    vwReport = new QTextBrowser(this);
    vwReport->setObjectName(QStringLiteral("vwReport"));
    // A document is looked at, not browsed: links of the web pages lead nowhere here.
    vwReport->setOpenLinks(false);
    vwReport->setOpenExternalLinks(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlButtons);
    layout->addWidget(vwReport, 1);
    layout->addWidget(StatusBar1);

    setTabOrder(btnPrint, btnPreview);
    setTabOrder(btnPreview, btnSave);
    setTabOrder(btnSave, btnSendMail);
    setTabOrder(btnSendMail, vwReport);

    connect(btnPrint, &TVelmorButton::clicked, this, &TfrmViewReport::btnPrintClick);
    connect(btnPreview, &TVelmorButton::clicked, this, &TfrmViewReport::btnPreviewClick);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmViewReport::btnSaveClick);
    connect(btnSendMail, &TVelmorButton::clicked, this, &TfrmViewReport::btnSendMailClick);
    // Each finished load of a source reaches vwReportNavigateComplete2, which is where
    // print-and-close mode starts.
    connect(vwReport, &QTextBrowser::sourceChanged, this, &TfrmViewReport::vwReportNavigateComplete2);
}

void TfrmViewReport::LoadFile(const QString& path) {
    vwReport->setSearchPaths({QFileInfo(path).absolutePath()});
    vwReport->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), QTextDocument::HtmlResource);
}

void TfrmViewReport::vwReportNavigateComplete2() {
    // m_printQueued makes sure the print is queued only once, even if the source changes again.
    if (!m_printAndClose || m_printQueued)
        return;
    m_printQueued = true;
    // Runs once the modal loop is going, so the print dialog opens over the shown page.
    QMetaObject::invokeMethod(
        this,
        [this] {
            btnPrintClick();
            // close runs whatever the print dialog answered, since btnPrintClick does not report
            // the outcome.
            close();
        },
        Qt::QueuedConnection);
}

void TfrmViewReport::btnPrintClick() { ViewReport::Output().Print(*vwReport->document(), this); }

void TfrmViewReport::btnPreviewClick() { ViewReport::Output().Preview(*vwReport->document(), this); }

// Save writes m_html, the text handed in or last set by SetHtml, not the browser's document, so
// the saved file holds the page's own markup.
void TfrmViewReport::btnSaveClick() {
    const QString path = ViewReport::Output().SaveFileName(this);
    if (path.isEmpty())
        return;
    QString error;
    if (!ViewReport::WriteReportFile(path, m_html, &error))
        Services::Prompt().error(Tr(5690, QStringLiteral("Error")), error);
}

void TfrmViewReport::btnSendMailClick() { ViewReport::Output().SendMail(this); }
