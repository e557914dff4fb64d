#pragma once
// The rooms calendar page: a month of rooms by night, Previous Month, Today and Next Month, and links
// that open the reservation or the stay of a night. Each month is rendered afresh when shown, so a
// booking changed on another page shows when the calendar comes back.

#include "hotel/RoomCalendarLogic.h"

#include <QWidget>

class QLabel;
class QTextBrowser;
class TVelmorButton;
class TVelmorPanel;

class TfrmRoomCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRoomCalendar(RoomCalendarLogic::Renderer render, QWidget* parent = nullptr);

    TVelmorPanel* pnlTop = nullptr;
    TVelmorButton* btnPrevMonth = nullptr;
    TVelmorButton* btnToday = nullptr;
    TVelmorButton* btnNextMonth = nullptr;
    QLabel* lblMonth = nullptr;
    QTextBrowser* wbCalendar = nullptr;

    RoomCalendarLogic::MonthView& View() { return m_view; }
    // Renders the month, writes the file and shows it; on a failure shows the message and keeps the
    // month shown before.
    void ShowMonth(const RoomCalendarLogic::Month& m);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void linkClicked(const QUrl& url);

    RoomCalendarLogic::MonthView m_view;
};

namespace RoomCalendarPage {

// Registers the page "RoomCalendar" (made on first use and kept), rendering through render.
void Register(RoomCalendarLogic::Renderer render);

} // namespace RoomCalendarPage
