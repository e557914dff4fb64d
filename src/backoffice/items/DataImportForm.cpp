/*
 * The data-import dialog. SetTable copies the caller's column list into a check box list and keeps
 * a pointer to the original. Import asks for a file, copies the ticks back, and runs a
 * TDataImporter: LoadFile with the separator taken from the chosen filter, then Write with a
 * progress bar. During Write, events are pumped now and then, so Cancel only raises a flag that
 * the progress callback returns. A successful write shows warnings and a count, then accepts;
 * ImportData is the entry point.
 */
#include "backoffice/items/DataImportForm.h"

#include "backoffice/items/DataImport.h"
#include "core/choose/CheckListItems.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/text/DelimitedReader.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/choose/CheckBoxList.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

const QString kCommaType = QStringLiteral("CSV (Comma delimited) (*.csv)");
const QString kSemicolonType = QStringLiteral("CSV (Semicolon delimited) (*.csv)");
const QString kTabType = QStringLiteral("Text (Tab delimited) (*.txt)");

bool ShowOpenDialog(QWidget* parent, QString* fileName, QString* fileType) {
    QFileDialog dlgImportValues(parent);
    dlgImportValues.setObjectName(QStringLiteral("dlgImportValues"));
    dlgImportValues.setAcceptMode(QFileDialog::AcceptOpen);
    dlgImportValues.setFileMode(QFileDialog::ExistingFile);
    dlgImportValues.setNameFilters({kCommaType, kSemicolonType, kTabType});
    dlgImportValues.setDefaultSuffix(QStringLiteral("csv"));
    if (dlgImportValues.exec() != QDialog::Accepted || dlgImportValues.selectedFiles().isEmpty())
        return false;
    *fileName = dlgImportValues.selectedFiles().constFirst();
    *fileType = dlgImportValues.selectedNameFilter();
    return true;
}

} // namespace

// A replaceable hook. Assigning to the returned reference changes how every later import obtains
// its file name and filter.
TfrmDataImport::FileChooser& TfrmDataImport::ChooseFile() {
    static FileChooser chooser = ShowOpenDialog;
    return chooser;
}

TfrmDataImport::TfrmDataImport(Db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(Tr(695, QStringLiteral("Data Import")));
    agTranslator::SetTextTag(this, 695);
    resize(420, 480);

    lstColumns = new TCheckBoxList(this);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    lstColumns->SetSorted(false);
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->hide();

    btnImport = MakeTextButton(this, QStringLiteral("btnImport"), 696, QStringLiteral("Import"));
    btnImport->SetDefault(true);
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 380, QStringLiteral("Cancel"));
    btnHelp = MakeTextButton(this, QStringLiteral("btnHelp"), 4, QStringLiteral("Help"));
    for (TVelmorButton* b : {btnImport, btnCancel, btnHelp})
        b->setMinimumSize(110, 44);
    connect(btnImport, &TVelmorButton::clicked, this, &TfrmDataImport::btnImportClick);
    connect(btnCancel, &TVelmorButton::clicked, this, &TfrmDataImport::reject);
    connect(btnHelp, &TVelmorButton::clicked, this, &TfrmDataImport::btnHelpClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstColumns, 1);
    layout->addWidget(barProgress);
    layout->addLayout(buttons);
}

void TfrmDataImport::SetTable(const QString& table, TCheckBoxListItems& columns) {
    // The list widget gets its own copy, with tags. The caller's list must outlive the dialog and
    // is changed only when Import copies the ticks back.
    m_table = table;
    m_columns = &columns;
    auto items = std::make_unique<TCheckBoxListItems>();
    for (int i = 0; i < columns.Count(); ++i) {
        const TCheckListItem& c = columns.GetItem(i);
        items->AddItem(c.caption, c.value, c.checked).tag = c.tag;
    }
    lstColumns->SetItems(std::move(items));
    lstColumns->BuildCheckBoxes();
}

void TfrmDataImport::reject() {
    // Both the Cancel button and QDialog's Escape handling arrive here, so the window never closes
    // in the middle of a write.
    if (m_importing) {
        m_cancelRequested = true; // the running import stops and rolls back
        return;
    }
    QDialog::reject();
}

void TfrmDataImport::btnHelpClick() { POSUtils::OpenHelpPage(QStringLiteral("dataimport")); }

void TfrmDataImport::btnImportClick() {
    // The guard matters because events are processed during Write.
    if (m_importing || !m_columns)
        return;
    QString fileName, fileType;
    if (!ChooseFile()(this, &fileName, &fileType))
        return;
    lstColumns->ReadCheckStates();
    // Ticks are matched by position, bounded by the shorter of the two lists.
    for (int i = 0; i < m_columns->Count() && i < lstColumns->Items().Count(); ++i)
        m_columns->GetItem(i).checked = lstColumns->Items().GetItem(i).checked;

    DataImport::TDataImporter importer(m_db, m_table, *m_columns);
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The separator comes from the chosen name filter.
    const bool loaded = importer.LoadFile(fileName, DelimitedText::SeparatorForFileType(fileType), &error);
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        Services::Prompt().error(QString(), error);
        return;
    }

    m_importing = true;
    m_cancelRequested = false;
    btnImport->setEnabled(false);
    lstColumns->setEnabled(false);
    // With no records, max(1, …) avoids a 0..0 range, which QProgressBar shows as a busy
    // indicator.
    barProgress->setRange(0, std::max(1, importer.RecordCount()));
    barProgress->setValue(0);
    barProgress->show();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    bool cancelled = false;
    const bool written = importer.Write(
        [&](int n) {
            barProgress->setValue(n + 1);
            // Events are checked only every 11th record, and processed only when more than 500 ms
            // passed since the last time. That lets a Cancel click through without pumping events
            // for every row.
            if (n % 11 == 0 && sinceEvents.elapsed() > 500) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            return !m_cancelRequested;
        },
        &error, &cancelled);
    m_importing = false;
    barProgress->hide();
    btnImport->setEnabled(true);
    lstColumns->setEnabled(true);
    // After a cancel, Write has rolled back. The base reject closes the window without a message.
    if (cancelled) {
        QDialog::reject();
        return;
    }
    if (!written) {
        Services::Prompt().error(QString(), error);
        return;
    }
    if (!importer.Warnings().isEmpty())
        Services::Prompt().error(QString(), importer.Warnings().join(QLatin1Char('\n')));
    // The count shown is the file's non-empty line count, not the number of records written.
    Services::Prompt().information(QString(), Tr(697, QStringLiteral("Successfully imported")) + QLatin1Char(' ') +
                                                  QString::number(importer.LineCount()) + QLatin1Char(' ') +
                                                  Tr(698, QStringLiteral("records")));
    accept();
}

namespace DataImport {

bool ImportData(const QString& tableName, TCheckBoxListItems& columns) {
    // Parented to the active window. The result is true only when a write succeeded and the dialog
    // accepted.
    TfrmDataImport window(frmDM().co(), QApplication::activeWindow());
    window.SetTable(tableName, columns);
    return window.exec() == QDialog::Accepted;
}

} // namespace DataImport
