#pragma once
// The order screen's category and item lists: one model of list entries (row id, texts, picture or
// button face) shown by a QListView in icon or list mode or by a QTreeView for the details view.
// Pictures are decoded and button faces painted only when a row is shown, and kept for the fill.

#include "core/util/ColorRef.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QStyledItemDelegate;
class QTreeView;
class TVelmorMemIniFile;

struct TItemChoiceEntry {
    int id = 0; // itemcatid or itemid
    QStringList texts; // caption, then the sub-items (details columns)
    QString buttonCaption; // drawn on the button face (buttons view)
    QByteArray picture; // LargeIcon bytes already read (icons view)
    bool pictureToLoad = false; // a picture not read yet: pictureLoader reads it when the row is shown
    ColorRef face; // button face colour (buttons view)
};

class TItemChoiceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1 };
    enum Decoration { NoDecoration, PictureDecoration, ButtonDecoration };
    static constexpr const char* kMimeType = "application/x-velmor-itemchoice";

    explicit TItemChoiceModel(int columns, QObject* parent = nullptr);

    // A new fill: the previous rows, pictures and faces go.
    void SetEntries(QList<TItemChoiceEntry> entries, Decoration decoration, QSize iconSize, const QFont& buttonFont);
    void SetHeaders(const QStringList& headers) { headers_ = headers; }
    void Clear();

    int IdAt(int row) const;
    int RowOfId(int id) const;
    const TItemChoiceEntry& Entry(int row) const { return entries_[row]; }
    Decoration DecorationKind() const { return decoration_; }
    // How many pictures or faces were made in this fill (a measure of the laziness).
    int DecorationsMade() const { return decorationsMade_; }

    // Reads a row's picture when it is first shown (items are listed without their pictures).
    std::function<QByteArray(int id)> pictureLoader;
    // The button face of a colour and the caption drawn on a copy of it (buttons view); unset: the
    // icon list's own face and caption in the model's button font.
    std::function<QImage(ColorRef face)> makeFace;
    std::function<void(QImage& picture, const QString& caption)> drawCaption;
    // The info tip of a row; empty: none.
    std::function<QString(int row)> tipFor;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    QPixmap decorationOf(int row) const;

    int columns_;
    QStringList headers_;
    QList<TItemChoiceEntry> entries_;
    QHash<int, int> rowOfId_;
    Decoration decoration_ = NoDecoration;
    QSize iconSize_;
    QFont buttonFont_;
    mutable QHash<quint32, QImage> faces_; // one face per colour and fill
    mutable QCache<int, QPixmap> decorations_; // by row; a null pixmap: no picture
    mutable int decorationsMade_ = 0;
};

// The list control: both views share the model and the selection.
class TItemChoiceList : public QWidget {
    Q_OBJECT
public:
    explicit TItemChoiceList(int columns, QWidget* parent = nullptr);

    // Design name of the list; the views take it too (their saved column widths use it).
    void SetName(const QString& name);
    TItemChoiceModel* Model() const { return model_; }
    QListView* ListView() const { return list_; }
    QTreeView* DetailsView() const { return tree_; }
    QAbstractItemView* ActiveView() const;
    // 0 icons, 1 list, 2 details, 3 buttons; iconSize is ItemIconWidth x ItemIconHeight.
    void SetViewType(int viewType, QSize iconSize);
    int ViewType() const { return viewType_; }
    // Row ids: the current one (0 when none), and selecting a row.
    int CurrentId() const;
    int CurrentRow() const;
    void SelectRow(int row);
    bool IsPartOf(const QObject* object) const;

    void LoadColumns(const TVelmorMemIniFile* config, const QString& section);
    void SaveColumns(TVelmorMemIniFile* config, const QString& section) const;

signals:
    void clicked();
    void doubleClicked();

private:
    TItemChoiceModel* model_;
    QListView* list_;
    QStyledItemDelegate* delegate_ = nullptr;
    QTreeView* tree_;
    QStackedLayout* stack_;
    int viewType_ = 0;
};
