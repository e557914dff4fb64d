#pragma once
// The worker chooser (all workers, waiters or hostesses) over the data module's qryChooseWorker, kept
// for the run. Search by name (contains) or employee card bar code (equals), typed or scanned.
//
// Installed behind Services::IOrderPrompts::ChooseWorker through WorkerChooserPrompts, which wraps the
// other prompts; the scanner comes from SetScannerSource.

#include "core/services/Devices.h"
#include "core/services/OrderPrompts.h"

#include <QDialog>
#include <functional>

class TRVComboBox;
class TVelmorButton;
class TVelmorDBGrid;

class TfrmChooseWorker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChooseWorker(QWidget* parent = nullptr);
    ~TfrmChooseWorker() override;

    int Mode = 0; // 0 all workers, 1 waiters, 2 hostesses
    int SelectedWorkerId = 0; // 0 none
    QString SelectedWorkerName;

    TRVComboBox* cbxSearchText = nullptr;
    TVelmorButton* btnFindNow = nullptr;
    TVelmorButton* btnClear = nullptr;
    TVelmorDBGrid* grdWorkers = nullptr;
    TVelmorButton* btnChoose = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // Loads the mode's list (as on show) and moves to SelectedWorkerId.
    void LoadList();
    void Search(const QString& text);
    void btnChooseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openList(const QString& sql, const QString& text);
};

namespace ChooseWorker {
// True with the chosen worker's id and name; false (both left alone) when cancelled.
bool ChooseWorker(int mode, int& workerId, QString& workerName);
TfrmChooseWorker& frmChooseWorker();
// Where the scanner comes from (nothing: no scanner); read each time the chooser is shown.
void SetScannerSource(std::function<Services::IPOSScanner*()> source);

class WorkerChooserPrompts : public Services::IOrderPrompts {
public:
    explicit WorkerChooserPrompts(Services::IOrderPrompts& inner) : m_inner(inner) {}
    std::optional<double> AskItemQty() override { return m_inner.AskItemQty(); }
    std::optional<QString> AskSerialNumber(int itemId, int changeType) override {
        return m_inner.AskSerialNumber(itemId, changeType);
    }
    std::optional<QDateTime> AskExpirationDate(int itemId, int changeType) override {
        return m_inner.AskExpirationDate(itemId, changeType);
    }
    std::optional<double> AskPrice(double linePrice, double unitPrice) override {
        return m_inner.AskPrice(linePrice, unitPrice);
    }
    std::optional<QString> AskNote(const QString& note) override { return m_inner.AskNote(note); }
    void ChooseModifiers(int orderId, int lineId) override { m_inner.ChooseModifiers(orderId, lineId); }
    std::optional<int> ChooseWorker(int mode, int preselectedWorkerId) override;
    void ChooseGiftCard(int orderId, int lineId) override { m_inner.ChooseGiftCard(orderId, lineId); }
    void Information(const QString& text) override { m_inner.Information(text); }
    void Error(const QString& text) override { m_inner.Error(text); }

private:
    Services::IOrderPrompts& m_inner;
};
} // namespace ChooseWorker
