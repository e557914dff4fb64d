#pragma once
// "Refund Item": the refund of one order line: the order (and, chosen from it, the line) refunded,
// the reason and the price refunded. A serialized item or one with an expiry date in the retail
// flavours with the inventory module is first asked for the number or date taken back.

#include "sales/linedialogs/LineDialogsLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TVelmorButton;

class TfrmRefundItem : public QDialog {
    Q_OBJECT
public:
    // qty, serialNo and expiryDate: what the refund writes besides the fields of the window.
    TfrmRefundItem(Db::Database& db, const LineDialogsLogic::RefundLine& line, double qty, const QString& serialNo,
                   const QDateTime& expiryDate, QWidget* parent = nullptr);

    QLabel* lblItemName = nullptr;
    QLineEdit* edtOrderNo = nullptr;
    QLineEdit* edtItemNo = nullptr;
    TVelmorButton* btnChooseItem = nullptr;
    QPlainTextEdit* memReason = nullptr;
    QLineEdit* edtPrice = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // Whether OK wrote the line (false also after a failed write).
    bool Written() const { return m_written; }

    void btnChooseItemClick();
    void btnOKClick();

private:
    Db::Database& m_db;
    LineDialogsLogic::RefundLine m_line;
    double m_qty;
    QString m_serialNo;
    QDateTime m_expiryDate;
    int m_refundLineId;
    bool m_written = false;
};

// True when the refund was confirmed and written on the line.
bool RefundOrderLine(Db::Database& db, int lineId);
