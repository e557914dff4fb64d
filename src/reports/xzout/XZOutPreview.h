#pragma once
// The preview of a report as the receipt printer's page holds it: the text in the bill font on a
// white page, modal, with Print (on the receipt printer) and Close.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class TVelmorButton;

class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    TfrmReportPreview(const QString& title, const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* memReport = nullptr;
    TVelmorButton* btnPrint = nullptr;
    TVelmorButton* btnClose = nullptr;

private:
    QString m_text;
};

namespace XZOutReports {
// Shows the preview modally (the default preview of the output hooks).
void ShowReportPreview(const QString& title, const QString& text);
} // namespace XZOutReports
