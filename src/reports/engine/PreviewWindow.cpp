/*
 * Shows a report preview that is prepared in steps while the window stays usable. Start begins a
 * fresh preparation, and a zero-interval timer calls Step, which prepares batches of rows within a
 * time budget. After each step UpdateState refreshes the page box, the page count, the navigation
 * buttons and the output actions. PreviewPageView reads the window's zoom, current page and last
 * find hit, paints the page and reports the first painted page back. Print, export and mail are
 * enabled only after preparation completes without failure, and a page setup change restarts
 * preparation through Start.
 */
#include "reports/engine/PreviewWindow.h"

#include "core/services/Prompt.h"
#include "core/state/ReportMail.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "reports/mail/SendMailWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QVBoxLayout>

namespace ReportEngine {

namespace {

constexpr int kPageGap = 12; // pixels of grey round the page
// The number of rows handed to each PrepareMore call. Step repeats calls until the time budget
// runs out.
constexpr int kRowsPerStep = 200;
constexpr qint64 kStepBudgetMs = 40; // the window stays responsive while a long report is read
// The combo box's fixed zoom factors. They are in ascending order, which ZoomIn and ZoomOut rely
// on when they scan for the next step.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

// Draws the current page at the window's zoom.
class PreviewPageView : public QWidget {
public:
    // Opaque painting is declared because paintEvent fills its whole rectangle, so Qt need not
    // clear the background first.
    explicit PreviewPageView(PreviewWindow* window) : QWidget(window), m_window(window) {
        setObjectName(QStringLiteral("pgView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Screen dots per millimetre at the current zoom: at 96 dpi and 150 % that is 96 / 25.4 * 1.5
    // ≈ 5.67.
    double DotsPerMm() const { return m_window->m_zoom * m_window->ScreenDotsPerMm(); }
    // The full paper size, margins included, in screen pixels: a 210 mm wide page at 100 % and 96
    // dpi is about 794 pixels.
    QSize PageSize() const {
        const QSizeF mm = m_window->m_report.layout().page.fullRect(QPageLayout::Millimeter).size();
        return QSize(qRound(mm.width() * DotsPerMm()), qRound(mm.height() * DotsPerMm()));
    }
    void Relayout() {
        // The widget is fixed to the page plus the grey gap on each side, which gives the scroll
        // area its scroll range. Every zoom change ends here.
        setFixedSize(PageSize() + QSize(2 * kPageGap, 2 * kPageGap));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const PreparedReport& report = m_window->m_report.Prepared();
        const QRect page(QPoint(kPageGap, kPageGap), PageSize());
        painter.fillRect(page.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(page, Qt::white);
        const int index = m_window->m_page;
        // Until the current page is finished only a placeholder text is drawn, and PagePainted is
        // not called, so firstPageShown waits for real content.
        if (index >= report.FinishedPages()) {
            painter.setPen(Qt::gray);
            painter.drawText(page, Qt::AlignCenter, Tr(10124, QStringLiteral("Preparing the report...")));
            return;
        }
        const double dpm = DotsPerMm();
        const QMarginsF margins = report.layout->page.margins(QPageLayout::Millimeter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The origin moves to the printable area's corner, so the millimetre rects of the prepared
        // objects land inside the margins.
        painter.translate(page.left() + margins.left() * dpm, page.top() + margins.top() * dpm);
        const PreviewWindow::Hit hit = m_window->m_hit;
        // The find hit is filled before RenderPage, so the object's text is drawn on top of the
        // yellow.
        if (hit.page == index) {
            const QRectF r = ObjectRect(report, hit.page, hit.band, hit.object);
            painter.fillRect(QRectF(r.left() * dpm, r.top() * dpm, r.width() * dpm, r.height() * dpm),
                             QColor(0xff, 0xe0, 0x60));
        }
        RenderPage(report, index, painter, dpm);
        painter.end();
        m_window->PagePainted();
    }

private:
    PreviewWindow* m_window;
};

PreviewWindow::PreviewWindow(Report& report, const QString& title, QWidget* parent)
    : QDialog(parent), m_report(report), m_title(title) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The window takes 85 % of the primary screen's available area, or 1000 by 760 when no screen
    // is reported.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    else
        resize(1000, 760);

    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets a translated text from its id, a shortcut only when the key sequence is not
    // empty, and its slot.
    auto action = [this](const char* name, int id, const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(Tr(id, text), this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actPrint = action("actPrint", 10105, QStringLiteral("Print..."), QKeySequence::Print, [this] { Print(); });
    actPageSetup = action("actPageSetup", 10106, QStringLiteral("Page Setup..."), {}, [this] { PageSetup(); });
    actExportPdf = action("actExportPdf", 10108, QStringLiteral("PDF..."), {}, [this] { Export(ExportFormat::Pdf); });
    actExportCsv = action("actExportCsv", 10109, QStringLiteral("CSV..."), {}, [this] { Export(ExportFormat::Csv); });
    actExportHtml =
        action("actExportHtml", 10110, QStringLiteral("HTML..."), {}, [this] { Export(ExportFormat::Html); });
    actExportText =
        action("actExportText", 10111, QStringLiteral("Text..."), {}, [this] { Export(ExportFormat::Text); });
    actSendMail = action("actSendMail", 10112, QStringLiteral("Send by E-mail..."), {}, [this] { SendByEmail(); });
    actFirst = action("actFirst", 10113, QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                      [this] { FirstPage(); });
    actPrior =
        action("actPrior", 10114, QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp), [this] { PriorPage(); });
    actNext = action("actNext", 10115, QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown), [this] { NextPage(); });
    actLast =
        action("actLast", 10116, QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { LastPage(); });
    QAction* actZoomIn =
        action("actZoomIn", 10118, QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] { ZoomIn(); });
    QAction* actZoomOut =
        action("actZoomOut", 10119, QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] { ZoomOut(); });
    QAction* actFind =
        action("actFind", 10122, QStringLiteral("Find"), QKeySequence::FindNext, [this] { Find(edFind->text()); });
    QAction* actClose = action("actClose", 10123, QStringLiteral("Close"), {}, [this] { reject(); });

    tbPreview->addAction(actPrint);
    tbPreview->addAction(actPageSetup);
    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    exportMenu->addAction(actExportPdf);
    exportMenu->addAction(actExportCsv);
    exportMenu->addAction(actExportHtml);
    exportMenu->addAction(actExportText);
    auto* btnExport = new QToolButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setText(Tr(10107, QStringLiteral("Export")));
    btnExport->setMenu(exportMenu);
    btnExport->setPopupMode(QToolButton::InstantPopup);
    tbPreview->addWidget(btnExport);
    tbPreview->addAction(actSendMail);
    tbPreview->addSeparator();
    tbPreview->addAction(actFirst);
    tbPreview->addAction(actPrior);
    // The page box starts at 1 to 1, and UpdateState widens it as pages finish. With keyboard
    // tracking off, a typed number jumps to its page only when committed, not on each digit.
    edPage = new QSpinBox(this);
    edPage->setObjectName(QStringLiteral("edPage"));
    edPage->setRange(1, 1);
    edPage->setKeyboardTracking(false);
    tbPreview->addWidget(edPage);
    lblPages = new QLabel(this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    lblPages->setMinimumWidth(60);
    tbPreview->addWidget(lblPages);
    tbPreview->addAction(actNext);
    tbPreview->addAction(actLast);
    tbPreview->addSeparator();
    tbPreview->addAction(actZoomOut);
    cbxZoom = new QComboBox(this);
    cbxZoom->setObjectName(QStringLiteral("cbxZoom"));
    // Each fixed step is listed as a percentage carrying its factor as item data. The two fit
    // modes carry -1 and -2, which the activated handler below tells apart.
    for (double z : kZoomSteps)
        cbxZoom->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    cbxZoom->addItem(Tr(10120, QStringLiteral("Page width")), -1.0);
    cbxZoom->addItem(Tr(10121, QStringLiteral("Whole page")), -2.0);
    tbPreview->addWidget(cbxZoom);
    tbPreview->addAction(actZoomIn);
    tbPreview->addSeparator();
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(Tr(10122, QStringLiteral("Find")));
    edFind->setMaximumWidth(180);
    tbPreview->addWidget(edFind);
    tbPreview->addAction(actFind);
    tbPreview->addSeparator();
    tbPreview->addAction(actClose);

    scrPages = new QScrollArea(this);
    scrPages->setObjectName(QStringLiteral("scrPages"));
    scrPages->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPages->setBackgroundRole(QPalette::Dark);
    pgView = new PreviewPageView(this);
    scrPages->setWidget(pgView);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbPreview);
    layout->addWidget(scrPages, 1);
    layout->addWidget(StatusBar);

    // The box is 1-based and pages are 0-based. UpdateState blocks this signal while it sets the
    // box, so only changes made by the user arrive here.
    connect(edPage, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { GoToPage(v - 1); });
    // activated fires only on the user's choice, so SetZoom's own setCurrentIndex does not loop
    // back into this handler.
    connect(cbxZoom, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const double z = cbxZoom->itemData(i).toDouble();
        if (z == -1.0)
            ZoomPageWidth();
        else if (z == -2.0)
            ZoomWholePage();
        else
            SetZoom(z);
    });
    connect(edFind, &QLineEdit::returnPressed, this, [this] { Find(edFind->text()); });

    m_stepTimer = new QTimer(this);
    // With interval 0 the timer runs Step whenever the event loop is idle, interleaving
    // preparation with painting and input.
    m_stepTimer->setInterval(0);
    connect(m_stepTimer, &QTimer::timeout, this, &PreviewWindow::Step);
    // SetZoom uses cbxZoom and pgView, so it can only run after both exist.
    SetZoom(1.0);
}

PreviewWindow::~PreviewWindow() = default;

// Logical horizontal dpi over 25.4 mm per inch: 96 dpi gives about 3.78 dots per mm.
double PreviewWindow::ScreenDotsPerMm() const { return logicalDpiX() / 25.4; }

// Resets the page, the find hit and the failure and first-shown flags before a fresh preparation.
// If preparation cannot begin, it shows the error, leaves the timer stopped, updates the controls
// and returns false.
bool PreviewWindow::Start() {
    m_failed = false;
    m_firstShown = false;
    m_hit = Hit{};
    m_page = 0;
    if (!m_report.BeginPrepare()) {
        m_failed = true;
        Services::Prompt().error(
            QString(), Tr(10127, QStringLiteral("The report could not be prepared: %1")).arg(m_report.error()));
        UpdateState();
        return false;
    }
    m_stepTimer->start();
    UpdateState();
    pgView->Relayout();
    return true;
}

// Calls PrepareMore in batches of kRowsPerStep until preparation stops running or 40 ms have
// passed, and at least one batch always runs. While no page is finished, the loop breaks as soon
// as the first one is, so it shows without waiting out the budget.
void PreviewWindow::Step() {
    QElapsedTimer budget;
    budget.start();
    const bool waitingForFirst = m_report.Prepared().FinishedPages() == 0;
    PrepareState state = PrepareState::Running;
    while (state == PrepareState::Running && budget.elapsed() < kStepBudgetMs) {
        state = m_report.PrepareMore(kRowsPerStep);
        // The first page goes on the screen as soon as it is laid out.
        if (waitingForFirst && m_report.Prepared().FinishedPages() > 0)
            break;
    }
    // Done and Failed both stop the timer; only Failed sets m_failed and shows the error.
    if (state != PrepareState::Running) {
        m_stepTimer->stop();
        if (state == PrepareState::Failed) {
            m_failed = true;
            Services::Prompt().error(
                QString(), Tr(10127, QStringLiteral("The report could not be prepared: %1")).arg(m_report.error()));
        }
    }
    UpdateState();
    // The view is showing the placeholder, so it must repaint once the first page exists.
    if (waitingForFirst && m_report.Prepared().FinishedPages() > 0)
        pgView->update();
    if (state == PrepareState::Done) {
        pgView->update(); // "[TOTALPAGES#]" is known now
        emit preparationFinished();
    }
}

void PreviewWindow::PagePainted() {
    if (!m_firstShown) {
        m_firstShown = true;
        emit firstPageShown();
    }
}

void PreviewWindow::UpdateState() {
    const PreparedReport& r = m_report.Prepared();
    const int finished = r.FinishedPages();
    // A failed run never counts as complete, whatever the prepared report's own flag says.
    const bool complete = r.complete && !m_failed;
    {
        const QSignalBlocker block(edPage);
        edPage->setRange(1, std::max(1, finished));
        edPage->setValue(m_page + 1);
    }
    // While pages are still being laid out the count gets a plus sign: 12 finished pages show as
    // "of 12+".
    lblPages->setText(complete ? Tr(10117, QStringLiteral("of %1")).arg(finished)
                               : Tr(10117, QStringLiteral("of %1")).arg(QString::number(finished) + QLatin1Char('+')));
    actFirst->setEnabled(m_page > 0);
    actPrior->setEnabled(m_page > 0);
    actNext->setEnabled(m_page + 1 < finished);
    // Last stays enabled while preparation is incomplete, because LastPage finishes preparing
    // first.
    actLast->setEnabled(m_page + 1 < finished || !complete);
    for (QAction* a : {actPrint, actExportPdf, actExportCsv, actExportHtml, actExportText, actSendMail})
        a->setEnabled(complete);
    // While a find hit is set (m_hit.page >= 0) the status line keeps the message Find wrote.
    if (m_failed)
        StatusBar->clearMessage();
    else if (!r.complete)
        StatusBar->showMessage(Tr(10125, QStringLiteral("Preparing the report: %1 pages...")).arg(finished));
    else if (m_hit.page < 0)
        StatusBar->showMessage(Tr(10126, QStringLiteral("Page %1 of %2")).arg(m_page + 1).arg(finished));
}

void PreviewWindow::GoToPage(int page) {
    const int finished = m_report.Prepared().FinishedPages();
    // Only finished pages can be reached: with 5 finished, page 7 becomes 4, and with none
    // finished the result is 0. A real page change scrolls back to the top.
    page = std::clamp(page, 0, std::max(0, finished - 1));
    if (page != m_page) {
        m_page = page;
        scrPages->verticalScrollBar()->setValue(0);
    }
    UpdateState();
    pgView->update();
}

void PreviewWindow::FirstPage() { GoToPage(0); }
void PreviewWindow::PriorPage() { GoToPage(m_page - 1); }
void PreviewWindow::NextPage() { GoToPage(m_page + 1); }

void PreviewWindow::LastPage() {
    // The last page is known only at the end: finish preparing first (the status line counts on).
    while (m_report.Preparing() && !m_failed)
        Step();
    // If preparation failed, this goes to the last page finished before the failure.
    GoToPage(m_report.Prepared().FinishedPages() - 1);
}

void PreviewWindow::SetZoom(double zoom) {
    // The zoom is clamped to 10 %–800 %. findData matches only a listed factor; any other, such as
    // a fitted 0.87, clears the selection and shows "87%" as placeholder text.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    const int index = cbxZoom->findData(m_zoom);
    if (index >= 0) {
        cbxZoom->setCurrentIndex(index);
    } else {
        cbxZoom->setCurrentIndex(-1);
        cbxZoom->setPlaceholderText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    }
    pgView->Relayout();
}

void PreviewWindow::ZoomIn() {
    for (double z : kZoomSteps)
        if (z > m_zoom + 1e-6) {
            SetZoom(z);
            return;
        }
}

void PreviewWindow::ZoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_zoom - 1e-6) {
            SetZoom(*it);
            return;
        }
}

void PreviewWindow::ZoomPageWidth() {
    const double widthMm = m_report.layout().page.fullRect(QPageLayout::Millimeter).width();
    // The page will be taller than the window: leave room for the vertical scroll bar.
    const int room =
        scrPages->contentsRect().width() - scrPages->verticalScrollBar()->sizeHint().width() - 2 * kPageGap - 4;
    // Available pixels over the page width in pixels at 100 %: 794 pixels of room for a 210 mm
    // page at 96 dpi give about 1.0.
    SetZoom(room / (widthMm * ScreenDotsPerMm()));
}

void PreviewWindow::ZoomWholePage() {
    const QSizeF mm = m_report.layout().page.fullRect(QPageLayout::Millimeter).size();
    // The width and height ratios are both computed and the smaller is used, so the page fits in
    // both directions.
    const QSize room = scrPages->viewport()->size() - QSize(2 * kPageGap + 4, 2 * kPageGap + 4);
    SetZoom(
        std::min(room.width() / (mm.width() * ScreenDotsPerMm()), room.height() / (mm.height() * ScreenDotsPerMm())));
}

// Searches the prepared texts of visible objects, ignoring case, through finished pages only,
// going round once. Repeating the same text continues after the last hit; a new text starts at the
// top of the current page. A hit moves to its page, highlights the object and scrolls it into
// view. No hit clears the highlight and reports that the text was not found.
bool PreviewWindow::Find(const QString& text) {
    if (text.isEmpty())
        return false;
    const PreparedReport& r = m_report.Prepared();
    const int pages = r.FinishedPages();
    // From the object after the last hit, or from the top of the current page for a new text.
    Hit from = (text == m_findText && m_hit.page >= 0) ? m_hit : Hit{std::min(m_page, pages - 1), 0, -1};
    m_findText = text;
    auto matches = [&](int page, int band, int object) {
        const PlacedBand& placed = r.pages[page].bands[band];
        const Band& b = r.layout->bands[placed.band];
        return b.objects[object].visible && placed.texts.value(object).contains(text, Qt::CaseInsensitive);
    };
    // Every page once from the start point, then the start page again up to the start point.
    const std::pair<int, int> start{from.band, from.object};
    for (int step = 0; pages > 0 && step <= pages; ++step) {
        const int page = (from.page + step) % pages;
        const PreparedPage& p = r.pages[page];
        for (int band = 0; band < p.bands.size(); ++band) {
            for (int object = 0; object < int(p.bands[band].texts.size()); ++object) {
                const std::pair<int, int> at{band, object};
                // Step 0 skips objects up to and including the start. The last step revisits the
                // start page only up to and including it, so a lone match is found again. With 3
                // pages from page 1, the steps visit pages 1, 2, 0 and 1.
                if ((step == 0 && at <= start) || (step == pages && at > start))
                    continue;
                if (!matches(page, band, object))
                    continue;
                m_hit = Hit{page, band, object};
                m_page = page;
                UpdateState();
                const QRectF mm = ObjectRect(r, page, band, object);
                const double dpm = pgView->DotsPerMm();
                const QMarginsF margins = r.layout->page.margins(QPageLayout::Millimeter);
                // The object's centre in view pixels: gap plus (margin + centre) times dots per
                // mm, with 50 by 80 pixels of room kept around it.
                scrPages->ensureVisible(int(kPageGap + (margins.left() + mm.center().x()) * dpm),
                                        int(kPageGap + (margins.top() + mm.center().y()) * dpm), 50, 80);
                pgView->update();
                // The status message is set after UpdateState, so it replaces whatever UpdateState
                // showed.
                StatusBar->showMessage(Tr(10126, QStringLiteral("Page %1 of %2")).arg(page + 1).arg(pages));
                return true;
            }
        }
    }
    m_hit = Hit{};
    pgView->update();
    StatusBar->showMessage(Tr(10128, QStringLiteral("\"%1\" was not found.")).arg(text));
    return false;
}

// The layout is stored in millimetres, the unit the view and zoom code read, and Start lays out
// the pages again for the new paper.
void PreviewWindow::ApplyPageLayout(const QPageLayout& page) {
    QPageLayout mm = page;
    mm.setUnits(QPageLayout::Millimeter);
    m_report.layout().page = mm;
    Start();
}

void PreviewWindow::PageSetup() {
    // This printer only carries the layout into the dialog and back out; nothing is printed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.layout().page);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyPageLayout(printer.pageLayout());
}

void PreviewWindow::Print() {
    if (!Complete())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    printer.setPageLayout(m_report.layout().page);
    // The range defaults to all prepared pages, and the dialog allows no page outside them.
    printer.setFromTo(1, Prepared().PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, Prepared().PageCount());
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

bool PreviewWindow::PrintTo(QPrinter& printer) {
    QString why;
    if (!PrintReport(Prepared(), printer, &why)) {
        Services::Prompt().error(QString(), Tr(10129, QStringLiteral("The report could not be printed: %1")).arg(why));
        return false;
    }
    return true;
}

void PreviewWindow::Export(ExportFormat format) {
    if (!Complete())
        return;
    // The suggested name is the title, or "report" when there is none, with the format's suffix,
    // placed in the home folder.
    const QString name =
        (m_title.isEmpty() ? QStringLiteral("report") : m_title) + QLatin1Char('.') + ExportSuffix(format);
    const QString path = QFileDialog::getSaveFileName(this, Tr(10107, QStringLiteral("Export")),
                                                      QDir::home().filePath(name), ExportFilter(format));
    if (!path.isEmpty())
        ExportTo(format, path);
}

bool PreviewWindow::ExportTo(ExportFormat format, const QString& path) {
    QString why;
    // Complete is checked here too because SendByEmail calls ExportTo directly.
    if (!Complete() || !ExportToFile(Prepared(), format, path, &why, m_title)) {
        Services::Prompt().error(QString(), Tr(10130, QStringLiteral("The report could not be exported: %1")).arg(why));
        return false;
    }
    return true;
}

bool PreviewWindow::SendByEmail() {
    if (!Complete())
        return false;
    // The mail attachment is a PDF at a fixed path under the app data folder; mkpath creates its
    // folder before the export.
    const QString path =
        QDir(VelmorFileUtils::GetAppDataFolder()).filePath(QStringLiteral("Velmor Counterline 14/report.pdf"));
    QDir().mkpath(QFileInfo(path).path());
    if (!ExportTo(ExportFormat::Pdf, path))
        return false;
    // The mail subject is the report title, set before the mail window opens.
    SendMail::SetReportMailSubject(m_title);
    SendMail::ShowSendMail(this, path);
    return true;
}

// Page keys also reach the window when its page shortcuts are not active (offscreen, no focus).
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageDown) {
        NextPage();
        return;
    }
    if (event->key() == Qt::Key_PageUp) {
        PriorPage();
        return;
    }
    // Ctrl+F puts the cursor in the find box with its text selected. Other keys go to QDialog,
    // which treats Escape as reject.
    if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
        edFind->setFocus();
        edFind->selectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus on the scroll area lets the keys scroll the page at once.
    scrPages->setFocus();
}

// Nothing is shown when preparation cannot begin, and the error from Start is the only feedback.
// The window lives on the stack until exec returns.
void ShowModalPreview(Report& report, const QString& title, QWidget* parent) {
    PreviewWindow window(report, title, parent);
    if (!window.Start())
        return;
    window.exec();
}

} // namespace ReportEngine
