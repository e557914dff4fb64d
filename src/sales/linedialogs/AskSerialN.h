#pragma once
// "Enter Serial Number": the serial number of a stocked item for a stock change; OK closes only when
// the stock engine knows the number for that change (IStockEngine::CheckSerialN).

#include "sales/linedialogs/POSDlg.h"

class QLineEdit;

class TfrmAskSerialN : public TfrmPOSDlg {
    Q_OBJECT
public:
    TfrmAskSerialN(int itemId, int changeType, QWidget* parent = nullptr);

    QLineEdit* edtSerialN = nullptr;

    // The trimmed number; set when the dialog closed with OK.
    const QString& SerialN() const { return m_serialN; }

    void OKClick() override;

private:
    int m_itemId;
    int m_changeType;
    QString m_serialN;
};

namespace AskSerialN {
// True with the trimmed serial number when confirmed.
bool AskSerialNumber(int itemId, int changeType, QString& serialN);
} // namespace AskSerialN
