#pragma once
// The commission of one order line ("Choose Commission"): the hostess and the whole-percent rate of
// the item's catalogue price.

#include "sales/orderdialogs/OrderDialogsLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class TVelmorButton;

class TfrmChooseCommission : public QDialog {
    Q_OBJECT
public:
    TfrmChooseCommission(Db::Database& db, int lineId, QWidget* parent = nullptr);

    const OrderDialogsLogic::CommissionLine& Line() const { return m_line; }

    QLabel* lblItem = nullptr;
    QLabel* lblWorker = nullptr;
    QLineEdit* edtRate = nullptr;
    TVelmorButton* btnChooseWorker = nullptr;
    TVelmorButton* btnChoose = nullptr;
    TVelmorButton* btnCancel = nullptr;

    void btnChooseWorkerClick();
    void btnChooseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLine();
    Db::Database& m_db;
    int m_lineId;
    OrderDialogsLogic::CommissionLine m_line;
};

namespace ChooseCommission {
void ShowChooseCommission(Db::Database& db, int lineId);
}
