#pragma once
// The Transfer Slips page: every slip with its code, status, dates and the two stock locations' names.
// Show (or a double click) and New open the slip page; Delete asks, then deletes the selected slip,
// reversing its transfer when it was closed (TransferSlips::DeleteSlip).

#include <QWidget>

#include <memory>

class DataModule;
class TVelmorButton;
class TVelmorDBGrid;
namespace Services {
class IStockEngine;
}

class TfrmTSlips : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTSlips")
public:
    explicit TfrmTSlips(DataModule& dm, QWidget* parent = nullptr);
    ~TfrmTSlips() override;

    void btnShowClick();
    void btnNewClick();
    void btnDeleteClick();
    void Reload();

    TVelmorDBGrid* grdTSlips;
    TVelmorButton* btnShow;
    TVelmorButton* btnNew;
    TVelmorButton* btnDelete;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void updateCommands();
    Services::IStockEngine& engine();

    DataModule& m_dm;
    std::unique_ptr<Services::IStockEngine> m_engine;
};
