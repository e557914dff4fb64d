#pragma once
// The converter window of the log-on: the two paths, Convert, the overall and table bars and the
// status log. The conversion itself is TAccessConversion, run on its own thread by TDbConvRun.

#include "exchange/access/AccessConversion.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class TVelmorButton;

namespace Services {
class IAccessConversion;
}

namespace DBConv {
class TDbConvRun;

// Shows the converter for the Access file modally and answers whether it converted it; the window is
// freed on every path.
bool ConvertAccessDatabase(const QString& accessPath, QWidget* parent = nullptr,
                           AccessUpgradeStep upgrade = DefaultAccessUpgradeStep());

// The log-on's conversion service (installed at start-up).
Services::IAccessConversion& TheAccessConversionService();
} // namespace DBConv

class TfrmDBConv : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmDBConv")

public:
    explicit TfrmDBConv(QWidget* parent = nullptr,
                        DBConv::AccessUpgradeStep upgrade = DBConv::DefaultAccessUpgradeStep());
    ~TfrmDBConv() override;

    QLabel* lblAccessFilePath;
    QLineEdit* edtAccessFilePath;
    QLabel* lblFirebirdFilePath;
    QLineEdit* edtFirebirdFilePath;
    QLabel* lblInfo;
    TVelmorButton* btnConvert;
    QLabel* lblProgress;
    QProgressBar* barProgress;
    QLabel* lblTable;
    QProgressBar* barTable;
    QPlainTextEdit* mmoStatus;

    void AddStatus(const QString& message);
    void StepDone();
    void ShowRowProgress(qint64 row, qint64 count);
    void btnConvertClick();

    bool Running() const { return m_run != nullptr; }
    bool Succeeded() const { return m_success; }

    // Escape and the window's close: while a run goes on, asks first and then stops it.
    void reject() override;

signals:
    // A run ended, however it ended; tests wait for it.
    void convertFinished();

private:
    void runFinished();
    // While a run goes on: asks whether to stop it; true when the window may close now.
    bool mayClose();

    DBConv::AccessUpgradeStep m_upgrade;
    DBConv::TDbConvRun* m_run = nullptr;
    bool m_success = false;
    bool m_closeWhenStopped = false;
};
