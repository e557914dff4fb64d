#pragma once
// The Item Categories page (Configuration > Menu Item Categories...): the categories of the order
// screen's buttons with their code, colour, icon, parent and (restaurant and hotel lines) notification
// printer, over the data module's shared qryItemCats.

#include "backoffice/common/ListPageForm.h"

#include <QColor>
#include <functional>

class DataModule;
class QLabel;
class TDBColorPanel;

class TfrmItemCats : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmItemCats(DataModule& dm, QWidget* parent = nullptr);

    // The colour dialog and the file questions; tests replace them. An invalid colour or an empty name
    // is a cancel.
    using ColorAsk = std::function<QColor(QWidget* parent, const QColor& initial)>;
    static ColorAsk& AskColor();
    using FileAsk = std::function<QString(QWidget* parent, const QString& filter)>;
    static FileAsk& OpenFileAsk();
    static FileAsk& SaveFileAsk();

    static void RegisterPage();

    void btnColorClick();
    void btnLoadIconClick();
    void btnSaveIconClick();
    void btnClearIconClick();
    void btnClearParentClick();

    BackOffice::TDBEdit* edtCode;
    TDBColorPanel* pnlColor;
    TVelmorButton* btnColor;
    QLabel* imgIcon;
    TVelmorButton* btnLoadIcon;
    TVelmorButton* btnSaveIcon;
    TVelmorButton* btnClearIcon;
    BackOffice::TDBLookupComboBox* cbxParent;
    TVelmorButton* btnClearParent;
    BackOffice::TDBLookupComboBox* cbxNPrinter;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showIcon();
    DataModule& m_dm;
};
