#pragma once
// "Enter Expiration Date": the expiry date and time of a stocked item for a stock change, not before
// today; OK closes only when the stock engine accepts it (IStockEngine::CheckExpDate).

#include "sales/linedialogs/POSDlg.h"

#include <QDateTime>

class QDateEdit;
class QTimeEdit;

class TfrmAskExpDate : public TfrmPOSDlg {
    Q_OBJECT
public:
    TfrmAskExpDate(int itemId, int changeType, QWidget* parent = nullptr);

    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTime = nullptr;

    // The picked date with the picked hour, minute and second (milliseconds 0).
    QDateTime Value() const;

    void OKClick() override;

private:
    int m_itemId;
    int m_changeType;
};

namespace AskExpDate {
// True with the date and time when confirmed.
bool AskExpirationDate(int itemId, int changeType, QDateTime& expDate);
} // namespace AskExpDate
