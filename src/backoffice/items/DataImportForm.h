#pragma once
// The "Data Import" dialog: the caller's columns as check boxes (in the caller's order), Import, Cancel
// and Help. Import asks for the file and its type, reads and checks the whole file, then writes it in
// one transaction with a progress bar; Cancel while it runs stops it and nothing is written.

#include <QDialog>

#include <functional>

class QProgressBar;
class TCheckBoxList;
class TCheckBoxListItems;
class TVelmorButton;
namespace Db {
class Database;
}

class TfrmDataImport : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmDataImport")
public:
    TfrmDataImport(Db::Database& db, QWidget* parent = nullptr);

    // The target table and the caller's column list (its check states are written back on Import).
    void SetTable(const QString& table, TCheckBoxListItems& columns);
    void btnImportClick();
    void btnHelpClick();
    bool Importing() const { return m_importing; }

    // The open-file dialog: the chosen file and file type, false when cancelled. Tests replace it.
    using FileChooser = std::function<bool(QWidget* parent, QString* fileName, QString* fileType)>;
    static FileChooser& ChooseFile();

    TCheckBoxList* lstColumns = nullptr;
    QProgressBar* barProgress = nullptr;
    TVelmorButton* btnImport = nullptr;
    TVelmorButton* btnCancel = nullptr;
    TVelmorButton* btnHelp = nullptr;

public slots:
    void reject() override;

private:
    Db::Database& m_db;
    QString m_table;
    TCheckBoxListItems* m_columns = nullptr;
    bool m_importing = false;
    bool m_cancelRequested = false;
};

namespace DataImport {
// Shows the dialog for the table with the columns; true when it closed after a successful import.
bool ImportData(const QString& tableName, TCheckBoxListItems& columns);
} // namespace DataImport
