/*
 * Shows a report's text in a modal, read-only dialog that looks like the receipt printer's page:
 * black on white, no line wrapping, and the bill font from the configuration or a fixed-pitch
 * fallback. The dialog is widened to fit the longest line. It keeps its own copy of the text, so
 * Print sends exactly the text it was given through PrintReportText, and Close rejects the dialog.
 * ShowReportPreview is the default preview of the output hooks and parents the dialog to the
 * active window.
 */
#include "reports/xzout/XZOutPreview.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "reports/xzout/XZOutReports.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// The bill font of the configuration, else a fixed-pitch one, so that the columns stay aligned.
QFont xzpBillFont() {
    // The fallback is built first: the system fixed font, then a monospaced family at 10 points. A
    // configured BillFont replaces it only when the entry is not blank and converts.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QStringLiteral("Liberation Mono"));
    font.setPointSize(10);
    if (const TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        const QString text = ini->ReadString(QStringLiteral("frmBillConfig"), QStringLiteral("BillFont"), QString());
        if (!text.trimmed().isEmpty()) {
            try {
                // A BillFont string that fails to convert leaves the fallback font in place
                // instead of failing the preview.
                font = ExSysUtils::StrToFont(text).toQFont();
            } catch (const ExSysUtils::ConvertError&) {}
        }
    }
    return font;
}
} // namespace

TfrmReportPreview::TfrmReportPreview(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), m_text(text) {
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(title);
    setModal(true);

    memReport = new QPlainTextEdit(this);
    memReport->setObjectName(QStringLiteral("memReport"));
    memReport->setReadOnly(true);
    memReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    memReport->setFont(xzpBillFont());
    QPalette page = memReport->palette();
    page.setColor(QPalette::Base, Qt::white);
    page.setColor(QPalette::Text, Qt::black);
    memReport->setPalette(page);
    QString shown = text;
    // Report lines end in CR LF. The editor gets bare LF so no stray carriage returns show, while
    // m_text keeps the original for printing.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memReport->setPlainText(shown);
    const QFontMetrics metrics(memReport->font());
    // The width is taken from the longest line, at least 20 characters, plus 4 as margin, measured
    // in the letter M. For example, a 38-character line gives a minimum width of 42 Ms.
    int longest = 20;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        longest = std::max(longest, int(line.size()));
    memReport->setMinimumWidth(metrics.horizontalAdvance(QString(longest + 4, QLatin1Char('M'))));

    btnPrint = MakeTextButton(this, QStringLiteral("btnPrint"), 643, QStringLiteral("Print"));
    btnPrint->setMinimumSize(110, 44);
    // Prints m_text, the unaltered CR LF text, not the editor's converted content.
    connect(btnPrint, &TVelmorButton::clicked, this, [this] { XZOutReports::PrintReportText(m_text); });
    btnClose = MakeTextButton(this, QStringLiteral("btnClose"), 5006, QStringLiteral("Close"));
    btnClose->setMinimumSize(110, 44);
    // Close is both the cancel and the default button, so Escape and Enter both close without
    // printing.
    btnClose->SetCancel(true);
    btnClose->SetDefault(true);
    connect(btnClose, &TVelmorButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memReport, 1);
    layout->addLayout(buttons);
    // The width follows the minimum that the widened editor imposes, and the height starts at 600.
    resize(minimumSizeHint().width(), 600);
    btnClose->setFocus();
}

namespace XZOutReports {
void ShowReportPreview(const QString& title, const QString& text) {
    // exec blocks until the dialog closes. The dialog lives on the stack and is destroyed on
    // return.
    TfrmReportPreview window(title, text, QApplication::activeWindow());
    window.exec();
}
} // namespace XZOutReports
