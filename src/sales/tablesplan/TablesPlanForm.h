#pragma once
// The tables plan page: the restaurant's tables as tiles at their places. In arrange mode (0) a tile is
// dragged to where the table stands and its place is stored at once; in choose mode (1) free tables are
// green, tables with an open order red, and a touch hands the table's code to TableChosenHandler.

#include "core/services/MainPages.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class TVelmorPanel;
namespace Db {
class Database;
}

class TfrmTablesPlan : public QWidget, public Services::ITablesPlanPage {
    Q_OBJECT
public:
    explicit TfrmTablesPlan(Db::Database& db, QWidget* parent = nullptr);

    // Registers the page as "TablesPlan" on the data module's connection.
    static void RegisterPage();

    int PlanMode = 0;
    QString ChosenTableCode;
    std::function<void(const QString&)> TableChosenHandler;

    // ---- Services::ITablesPlanPage
    void SetPlanMode(int mode) override { PlanMode = mode; }
    // Builds the tiles afresh from the tables as they are now, coloured by their own table in choose mode.
    void LoadTables() override;

    TVelmorPanel* pnlTablesPlan = nullptr;
    QLabel* lblHint = nullptr;
    const QList<TVelmorPanel*>& Tiles() const { return m_tiles; }
    // The tile of a table code; nullptr when there is none.
    TVelmorPanel* Tile(const QString& code) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TileClick(TVelmorPanel* tile);
    void DropTile(TVelmorPanel* tile, QPoint dropInPlan);

    Db::Database& m_db;
    QList<TVelmorPanel*> m_tiles;
    QPointer<TVelmorPanel> m_pressed;
    QPoint m_pressGlobal;
    QPoint m_pressPlace;
    bool m_dragging = false;
};
