/*
 * Builds the rooms calendar page. A top panel holds the month buttons and caption, above a
 * QTextBrowser that shows the HTML file written by a RoomCalendarLogic::MonthView. Every button
 * and every showEvent goes through ShowMonth. ShowMonth asks the view to render and save the
 * month, and only when that succeeds updates the caption and points the browser at the file. A
 * clicked link goes to RoomCalendarLogic::OpenLink first, and only links it does not take are
 * opened in the browser. Register gives PageRegistry a factory for the page under "RoomCalendar".
 */
#include "hotel/RoomCalendarForm.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using RoomCalendarLogic::Month;

// The renderer moves into the MonthView, which writes to ReportPath() unless another path is
// given.
TfrmRoomCalendar::TfrmRoomCalendar(RoomCalendarLogic::Renderer render, QWidget* parent)
    : QWidget(parent), m_view(std::move(render)) {
    setObjectName(QStringLiteral("frmRoomCalendar"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmRoomCalendar"));
    setWindowTitle(Tr(13801, QStringLiteral("Room Calendar")));
    agTranslator::SetTextTag(this, 13801);

    pnlTop = new TVelmorPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(52);
    auto* top = new QHBoxLayout(pnlTop);
    // Makes each top button the same way: a translated text button of fixed size, added left to
    // right to the panel's row.
    auto button = [this, top](const char* name, int textId, const char* english) {
        TVelmorButton* b = MakeTextButton(pnlTop, QString::fromLatin1(name), textId, QString::fromLatin1(english));
        b->setFixedSize(120, 40); // room for a finger
        top->addWidget(b);
        return b;
    };
    btnPrevMonth = button("btnPrevMonth", 13802, "Previous Month");
    btnToday = button("btnToday", 13803, "Today");
    btnNextMonth = button("btnNextMonth", 13804, "Next Month");
    lblMonth = new QLabel(pnlTop);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    QFont f = lblMonth->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblMonth->setFont(f);
    top->addSpacing(12);
    // The stretch factor 1 gives the caption all the width left after the buttons.
    top->addWidget(lblMonth, 1);

    wbCalendar = new QTextBrowser(this);
    wbCalendar->setObjectName(QStringLiteral("wbCalendar"));
    // The calendar's links open pages of the program; other addresses are followed by the page itself.
    wbCalendar->setOpenLinks(false);
    wbCalendar->setOpenExternalLinks(false);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(pnlTop);
    page->addWidget(wbCalendar, 1);
    setTabOrder(btnPrevMonth, btnToday);
    setTabOrder(btnToday, btnNextMonth);
    setTabOrder(btnNextMonth, wbCalendar);

    // Previous and Next step from the month the view shows, not from the caption. After a failed
    // render they continue from the month still on screen.
    connect(btnPrevMonth, &TVelmorButton::clicked, this, [this] { ShowMonth(m_view.Shown().Previous()); });
    connect(btnToday, &TVelmorButton::clicked, this, [this] { ShowMonth(Month::Current()); });
    connect(btnNextMonth, &TVelmorButton::clicked, this, [this] { ShowMonth(m_view.Shown().Next()); });
    connect(wbCalendar, &QTextBrowser::anchorClicked, this, &TfrmRoomCalendar::linkClicked);
}

void TfrmRoomCalendar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Rendered on every show: a booking changed meanwhile shows.
    ShowMonth(Month::Current());
}

void TfrmRoomCalendar::ShowMonth(const Month& m) {
    if (!m_view.Show(m)) {
        // The month shown before stays, label and page alike.
        Services::Prompt().error(QString(), m_view.Error());
        return;
    }
    lblMonth->setText(RoomCalendarLogic::MonthCaption(m_view.Shown()));
    // The browser's source is the absolute file URL of the report, so it can be compared with the
    // current source below.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(m_view.Path()).absoluteFilePath());
    // The report's folder is the search path, so relative references in the page resolve beside
    // report.htm.
    wbCalendar->setSearchPaths({QFileInfo(m_view.Path()).absolutePath()});
    // The same file again is only read afresh by a reload.
    if (wbCalendar->source() == url)
        wbCalendar->reload();
    else
        wbCalendar->setSource(url, QTextDocument::HtmlResource);
}

void TfrmRoomCalendar::linkClicked(const QUrl& url) {
    if (!RoomCalendarLogic::OpenLink(url))
        wbCalendar->setSource(url);
}

namespace RoomCalendarPage {

void Register(RoomCalendarLogic::Renderer render) {
    // render is captured by value, so each page the factory makes gets its own copy of the
    // renderer.
    PageRegistry::RegisterPage(QStringLiteral("RoomCalendar"), [render] { return new TfrmRoomCalendar(render); });
}

} // namespace RoomCalendarPage
