#pragma once
// "View Report": the one window in which a user looks at an HTML document. The caller renders the
// page (TReport::Render) and hands the text to ViewReport::ShowHtmlReport, which writes it to
// report.htm (the file the mail dialog attaches) and shows it modally with Print, Preview, Save and
// Send Mail. In print-and-close mode the page is printed as soon as it is loaded and the window
// closes, whatever the print dialog answered.
//
// The page is shown by a QTextBrowser and printed from its QTextDocument. QTextBrowser renders a
// subset of HTML 4 and CSS: tables, colours, borders, padding and alignment show, while box-shadow,
// sticky or fixed positioning and form controls (the date form of the web pages) do not.
//
// Printing, preview, the save file name and the mail dialog go through IReportOutput, so tests
// replace the dialogs (for example by a QPrinter in PDF mode).

#include <QDialog>
#include <QString>

#include <functional>

class QStatusBar;
class QTextBrowser;
class QTextDocument;
class TVelmorButton;
class TVelmorPanel;

namespace ViewReport {

class IReportOutput {
public:
    virtual ~IReportOutput() = default;
    // Asks for a printer and prints the document; a cancelled dialog prints nothing.
    virtual void Print(QTextDocument& document, QWidget* parent) = 0;
    virtual void Preview(QTextDocument& document, QWidget* parent) = 0;
    // The file to save to, "HTML file (*.htm)", default extension "htm"; empty when cancelled.
    virtual QString SaveFileName(QWidget* parent) = 0;
    // The compose dialog that mails report.htm.
    virtual void SendMail(QWidget* parent) = 0;
};

// The real dialogs: QPrintDialog, QPrintPreviewDialog, the save dialog and TfrmSendMail.
class DialogReportOutput : public IReportOutput {
public:
    void Print(QTextDocument& document, QWidget* parent) override;
    void Preview(QTextDocument& document, QWidget* parent) override;
    QString SaveFileName(QWidget* parent) override;
    void SendMail(QWidget* parent) override;
};

IReportOutput& Output();
// Installs an output (not owned); nullptr restores the dialogs. Returns the previous one.
IReportOutput* SetOutput(IReportOutput* output);

// Writes the page as the viewer does: lines with CR LF ends, through a temporary file in the same
// folder renamed over the old file, the folder created when missing. False with a translated
// message in *error.
bool WriteReportFile(const QString& path, const QString& html, QString* error);

// Writes html to report.htm and shows it modally until the window is closed. When the file cannot
// be written the error is shown and no window opens (false).
bool ShowHtmlReport(const QString& html, bool printAndClose = false, QWidget* parent = nullptr);

// As ShowHtmlReport, with the page's links followed: a clicked link's target (a report server path
// such as "salesbyitem") goes to follow, and the page it returns replaces the shown one (in
// report.htm and for Save). An empty page leaves the shown one; an exception out of follow is shown
// as an error and the shown page stays.
bool ShowLinkedHtmlReport(const QString& html, const std::function<QString(const QString& target)>& follow,
                          QWidget* parent = nullptr);

} // namespace ViewReport

class TfrmViewReport : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmViewReport")
public:
    TfrmViewReport(const QString& html, bool printAndClose, QWidget* parent = nullptr);

    // Shows the file in the browser; its folder is the search path of relative images.
    void LoadFile(const QString& path);
    const QString& Html() const { return m_html; }
    // The page that Save writes (when a followed link replaced the shown page).
    void SetHtml(const QString& html) { m_html = html; }
    QTextBrowser* Browser() const { return vwReport; }

public slots:
    void btnPrintClick();
    void btnPreviewClick();
    void btnSaveClick();
    void btnSendMailClick();

private:
    void vwReportNavigateComplete2();

    QString m_html;
    bool m_printAndClose = false;
    bool m_printQueued = false;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnPrint;
    TVelmorButton* btnPreview;
    TVelmorButton* btnSave;
    TVelmorButton* btnSendMail;
    QTextBrowser* vwReport;
    QStatusBar* StatusBar1;
};
