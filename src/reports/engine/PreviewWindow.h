#pragma once
// The report preview: the prepared pages of a report drawn one at a time (the same drawing as print
// and PDF), with page navigation, zoom, find, page setup, print, export (PDF, CSV, HTML, text) and
// "send by e-mail" (the PDF attached to the compose window). The report is prepared in steps while
// the window is open, so the first page shows before a long report is read to its end; print, export
// and mail wait until the last page is laid out.
//
// Callers use ShowModalPreview (report centre, printouts); the window class is public for tests.
// User-interface thread.

#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolBar;

namespace ReportEngine {

class PreviewPageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The report's rows must be bound and stay alive while the window is open.
    PreviewWindow(Report& report, const QString& title, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Starts preparing; false (message shown) when the rows cannot be opened.
    bool Start();

    const PreparedReport& Prepared() const { return m_report.Prepared(); }
    bool Complete() const { return m_report.Prepared().complete; }
    int CurrentPage() const { return m_page; } // 0-based
    double Zoom() const { return m_zoom; }
    // The object the last find stopped at: page, placed band, object; page -1 for none.
    struct Hit {
        int page = -1;
        int band = -1;
        int object = -1;
    };
    Hit FoundAt() const { return m_hit; }

public slots:
    void GoToPage(int page);
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void SetZoom(double zoom); // 1.0 = actual size on the screen
    void ZoomIn();
    void ZoomOut();
    void ZoomPageWidth();
    void ZoomWholePage();
    // The next object holding text (any letter case) after the last one found, wrapping round once;
    // false (status line says so) when there is none.
    bool Find(const QString& text);
    // The page layout changed (page setup): prepared again on the new page.
    void ApplyPageLayout(const QPageLayout& page);
    void PageSetup();
    void Print();
    bool PrintTo(QPrinter& printer);
    void Export(ExportFormat format); // asks for the file
    bool ExportTo(ExportFormat format, const QString& path);
    // Exports the PDF beside the HTML viewer's "report.htm" and opens the compose window with it.
    bool SendByEmail();

signals:
    void firstPageShown(); // the first page was painted
    void preparationFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Step();
    void UpdateState();
    void PagePainted();
    double ScreenDotsPerMm() const;

    Report& m_report;
    QString m_title;
    int m_page = 0;
    double m_zoom = 1.0;
    Hit m_hit;
    QString m_findText;
    bool m_firstShown = false;
    bool m_failed = false;
    QTimer* m_stepTimer;
    PreviewPageView* pgView;
    QScrollArea* scrPages;
    QToolBar* tbPreview;
    QSpinBox* edPage;
    QLabel* lblPages;
    QComboBox* cbxZoom;
    QLineEdit* edFind;
    QStatusBar* StatusBar;
    QAction* actPrint;
    QAction* actPageSetup;
    QAction* actExportPdf;
    QAction* actExportCsv;
    QAction* actExportHtml;
    QAction* actExportText;
    QAction* actSendMail;
    QAction* actFirst;
    QAction* actPrior;
    QAction* actNext;
    QAction* actLast;
    friend class PreviewPageView;
};

// Shows the report in the modal preview until the user closes it; the report is prepared there (its
// rows bound, its value callback set, its layout filled beforehand). Rows that cannot be read show
// their error. The title names the window, the exported files and the mail subject.
void ShowModalPreview(Report& report, const QString& title, QWidget* parent = nullptr);

} // namespace ReportEngine
