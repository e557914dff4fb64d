#pragma once
// The reservations list (page "StayResList"): searched by guest name or room code, sorted by a click on
// a column title, with Add, Show and Delete. The list is rebuilt whenever the page is shown and closed
// when it is hidden.

#include "core/db/DataSet.h"

#include <QWidget>

class TRVComboBox;
class TVelmorButton;
class TVelmorDBGrid;

class TfrmStayResList : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmStayResList")
public:
    explicit TfrmStayResList(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmStayResList() override;

    Db::DataSet& List() { return m_list; }
    const QString& SearchText() const { return m_searchText; }
    // Reads the list again for the search text and the grid's sort; a failure is shown.
    void RefreshList();

    void FindNowClick();
    void ClearClick();
    void ShowClick();
    void AddClick();
    void DeleteClick();

    TRVComboBox* cmbSearch;
    TVelmorButton* btnFindNow;
    TVelmorButton* btnClear;
    TVelmorDBGrid* grdList;
    TVelmorButton* btnAdd;
    TVelmorButton* btnShow;
    TVelmorButton* btnDelete;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateCommands();
    Db::DataSet m_list;
    Db::HookLink m_rules;
    QString m_searchText;
};
