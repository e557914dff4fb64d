/*
 * Shows one tile per table on a panel, in one of two modes chosen by PlanMode. With 1, a click
 * chooses a table and reports its code; with any other value, tiles are dragged to a new place
 * that is stored in the database. LoadTables rebuilds the tiles from the database and must run
 * after PlanMode is set, because it picks the hint, colours and cursors by mode. Every tile's
 * mouse events go through eventFilter, which keeps the pressed tile, its start place and the drag
 * flag shared with TileClick and DropTile.
 */
#include "sales/tablesplan/TablesPlanForm.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "sales/tablesplan/TablesPlanLogic.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
QString tpl(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmTablesPlan::TfrmTablesPlan(Db::Database& db, QWidget* parent) : QWidget(parent), m_db(db) {
    setObjectName(tpl("frmTablesPlan"));
    setWindowTitle(Tr(366, tpl("Tables Plan")));
    agTranslator::SetTextTag(this, 366);
    // The page's caption replaces the main window's header when it is shown, so the mode's instruction
    // stays on the page itself.
    lblHint = new QLabel(this);
    lblHint->setObjectName(tpl("lblHint"));
    lblHint->setContentsMargins(8, 4, 8, 4);
    pnlTablesPlan = new TVelmorPanel(this);
    pnlTablesPlan->setObjectName(tpl("pnlTablesPlan"));
    pnlTablesPlan->SetRole(tpl("tablesplan"));
    pnlTablesPlan->SetBevelOuter(TVelmorPanel::bvNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lblHint);
    layout->addWidget(pnlTablesPlan, 1);
}

void TfrmTablesPlan::RegisterPage() {
    // Each registered page is made on the data module's shared connection.
    PageRegistry::RegisterPage(tpl("TablesPlan"), [] { return new TfrmTablesPlan(frmDM().co()); });
}

// Tiles are matched by caption, which holds the table code. The first match is returned, or
// nullptr when there is none.
TVelmorPanel* TfrmTablesPlan::Tile(const QString& code) const {
    for (TVelmorPanel* tile : m_tiles)
        if (tile->Caption() == code)
            return tile;
    return nullptr;
}

void TfrmTablesPlan::LoadTables() {
    const bool choose = PlanMode == 1;
    lblHint->setText(choose ? Tr(10500, tpl("Tables Plan: click on a table to choose it"))
                            : Tr(10501, tpl("Tables Plan: drag-n-drop tables into desired position")));
    QList<TablesPlan::TableTile> tables;
    try {
        // The shared table list is read again too: the order screen picks the chosen code from it.
        if (HasDataModule() && &frmDM().co() == &m_db) {
            auto& shared = frmDM().qryTables;
            if (shared.isOpen())
                shared.close();
            shared.open();
        }
        // After a read error, tables stays empty, so the old tiles are removed and none are made.
        tables = TablesPlan::ReadTables(m_db);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    // Tables come and go (also at other tills): the tiles are made afresh each time, one per table.
    m_pressed = nullptr;
    m_dragging = false;
    // Freed later: a tile's own click may be what asked for the new load.
    for (TVelmorPanel* old : m_tiles) {
        old->hide();
        old->deleteLater();
    }
    m_tiles.clear();
    for (const TablesPlan::TableTile& t : tables) {
        auto* tile = new TVelmorPanel(pnlTablesPlan);
        tile->setObjectName(tpl("pnlTable%1").arg(t.tableId));
        tile->SetGradientStyle(TVelmorPanel::gsTopBottom);
        tile->SetCaption(t.code);
        // In choose mode the colour shows whether the table has an open order; in arrange mode
        // every tile is white.
        tile->SetColor(choose ? TablesPlan::TableColor(t.hasOpenOrder) : Colors::clWhite);
        tile->setGeometry(t.left, t.top, TablesPlan::kTileSize, TablesPlan::kTileSize);
        tile->setCursor(choose ? Qt::PointingHandCursor : Qt::SizeAllCursor);
        // The page itself handles each tile's mouse events through eventFilter.
        tile->installEventFilter(this);
        tile->show();
        m_tiles.append(tile);
    }
}

bool TfrmTablesPlan::eventFilter(QObject* watched, QEvent* event) {
    auto* tile = qobject_cast<TVelmorPanel*>(watched);
    // Events of objects that are not current tiles get the default handling.
    if (!tile || !m_tiles.contains(tile))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Only the left button starts a press; other buttons fall through to the default handling.
        if (me->button() != Qt::LeftButton)
            break;
        m_pressed = tile;
        m_pressGlobal = me->globalPosition().toPoint();
        m_pressPlace = tile->pos();
        m_dragging = false;
        // In arrange mode the pressed tile is raised so that it is drawn above the others while it
        // is dragged.
        if (PlanMode != 1)
            tile->raise();
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Moves are ignored in choose mode, for a tile other than the pressed one, or without the
        // left button held.
        if (PlanMode == 1 || m_pressed != tile || !(me->buttons() & Qt::LeftButton))
            break;
        const QPoint global = me->globalPosition().toPoint();
        // The tile stays put until the pointer has travelled the start drag distance. For example,
        // with a distance of 10, a move of 3 across and 4 down totals 7, so no drag starts.
        if (!m_dragging && (global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_dragging = true;
        // The tile follows the finger; it settles on the grid when dropped.
        tile->move(m_pressPlace + (global - m_pressGlobal));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || m_pressed != tile)
            break;
        m_pressed = nullptr;
        if (PlanMode == 1) {
            // A click counts only when the release is inside the tile, so pressing and then
            // sliding off chooses nothing.
            if (tile->rect().contains(me->position().toPoint()))
                TileClick(tile);
        } else if (m_dragging) {
            m_dragging = false;
            // The drop point is mapped into the panel's coordinates. A release without a drag in
            // arrange mode changes nothing.
            DropTile(tile, pnlTablesPlan->mapFromGlobal(me->globalPosition().toPoint()));
        }
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTablesPlan::TileClick(TVelmorPanel* tile) {
    ChosenTableCode = tile->Caption();
    // Reporting the chosen table to a handler is optional; ChosenTableCode is kept either way.
    if (TableChosenHandler)
        TableChosenHandler(ChosenTableCode);
}

void TfrmTablesPlan::DropTile(TVelmorPanel* tile, QPoint dropInPlan) {
    // DropPosition turns the drop point and the panel's size into the place to store.
    const QPoint place = TablesPlan::DropPosition(dropInPlan, pnlTablesPlan->size());
    try {
        // The position is passed top first, then left.
        TablesPlan::StoreTablePosition(m_db, tile->Caption(), place.y(), place.x());
    } catch (const Db::SqlError& e) {
        // When the store fails, the tile goes back to where the press began, so the screen matches
        // the database.
        tile->move(m_pressPlace);
        Services::Prompt().error(QString(), e.message());
        return;
    }
    tile->move(place);
}
