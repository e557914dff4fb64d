#pragma once
// The denomination counter: one row per bill or coin of the setting "CurrencyDenominations", the
// count typed per row, each row's total and the running total below the grid.

#include <QDialog>
#include <QList>

class QLabel;
class QTableWidget;
class TVelmorButton;

class TfrmMediaCountCalc : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmMediaCountCalc")
public:
    explicit TfrmMediaCountCalc(const QString& denominations, QWidget* parent = nullptr);

    double Total() const { return m_total; }

    QTableWidget* grdMediaCount = nullptr;
    QLabel* lblTotal = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The rows from the denominations (run once, when the window first shows).
    void FormActivate();
    // A count cell changed: every row recounted.
    void grdMediaCountSetEditText(int row, int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
    QList<double> m_denominations;
    double m_total = 0;
    bool m_filled = false;
    bool m_recounting = false;
};

namespace MediaCountCalc {
// True with the counted total on OK, false on Cancel.
bool CountMedia(double& total);
} // namespace MediaCountCalc
