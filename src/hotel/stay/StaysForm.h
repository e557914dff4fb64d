#pragma once
// "Stays": the list of stays (Folio #, Guest, Rooms, From, To, Status), checked-in ones unless "All
// stays" is ticked, with a search by guest name or room code; Open (also a double click or Enter)
// shows the stay, New Stay starts one. A page of the main window, made on first use.

#include "hotel/stay/StaysList.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class TVelmorButton;
class TVelmorDBGrid;

class TfrmStays : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmStays")
public:
    explicit TfrmStays(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmStays() override;

    Stay::TStaysListLogic& Logic() { return m_logic; }
    void RefreshList();

    QLineEdit* edtSearch;
    QCheckBox* chkAllStays;
    TVelmorDBGrid* grdStays;
    TVelmorButton* btnOpen;
    TVelmorButton* btnNewStay;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenCurrent();
    Stay::TStaysListLogic m_logic;
    QTimer m_searchDelay;
};

namespace Stay {

// Opens the page "Stays" (made on first use).
void ShowStaysList();
void RegisterStaysList();

} // namespace Stay
