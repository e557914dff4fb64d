#pragma once
// The icon list of the choosers (payment methods, modifiers, order types, client types, templates):
// each row of a data set becomes a big touch button, a rounded button face with the row's caption on it
// in bold. Loading keeps every row's value and caption, so the caller may close the data set afterwards.
//
// Views: icons, small icons and a plain list are shown by a QListView, the report (columns) by a
// QTreeView; both show the same items and the same selection. Only the icon view gets pictures, and
// only the report with ReportColumnFields gets texts: items loaded in another view are blank, as the
// choosers never use those. A tap or click selects, the arrow keys move, Enter raises activated().

#include "core/util/ColorRef.h"

#include "core/db/DataSet.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;
class TVelmorMemIniFile;

// What the list keeps of each row.
struct TButtonIcon {
    int Value = 0;
    QString Caption;
};

namespace VelmorDBListView {

// The picture of one icon: a width x height face drawn as a rounded button (radius 10, altitude 10,
// light and shadow 25 % brighter and darker than face), and the caption, trimmed, in font made bold,
// broken at words inside (1, 1, width - 1, height - 1) and centred across and, as a block, down.
QImage IconPicture(int width, int height, ColorRef face, const QString& caption, const QFont& font);
// The face alone, and the caption drawn on a face in font as given (IconPicture makes it bold); the
// order screen paints one face per list fill and draws each row's caption on a copy.
QImage IconFace(int width, int height, ColorRef face);
void DrawIconCaption(QImage& picture, const QString& caption, const QFont& font);

} // namespace VelmorDBListView

class TVelmorDBListView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int IconHeight READ IconHeight WRITE SetIconHeight)
    Q_PROPERTY(int IconWidth READ IconWidth WRITE SetIconWidth)
    Q_PROPERTY(QString IconCaptionField READ IconCaptionField WRITE SetIconCaptionField)
    Q_PROPERTY(QString ValueField READ ValueField WRITE SetValueField)
    Q_PROPERTY(int SelectedValue READ SelectedValue WRITE SetSelectedValue)
    Q_PROPERTY(QString SelectedCaption READ SelectedCaption)
    Q_PROPERTY(ColorRef IconFaceColor READ IconFaceColor WRITE SetIconFaceColor)
    Q_PROPERTY(TViewStyle ViewStyle READ ViewStyle WRITE SetViewStyle)

public:
    // Stored as their ordinals ("<view>.ViewStyle"): keep the order.
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    Q_ENUM(TViewStyle)

    // Roles of the items (column 0).
    enum Roles { ValueRole = Qt::UserRole + 1, CaptionRole };

    explicit TVelmorDBListView(QWidget* parent = nullptr);
    ~TVelmorDBListView() override;

    int IconHeight() const { return iconHeight_; }
    void SetIconHeight(int height);
    int IconWidth() const { return iconWidth_; }
    void SetIconWidth(int width);
    Db::DataSet* DataSet() const { return dataSet_; }
    void SetDataSet(Db::DataSet* dataSet) { dataSet_ = dataSet; }
    QString IconCaptionField() const { return iconCaptionField_; }
    void SetIconCaptionField(const QString& field) { iconCaptionField_ = field; }
    QString ValueField() const { return valueField_; }
    void SetValueField(const QString& field) { valueField_ = field; }
    ColorRef IconFaceColor() const { return iconFaceColor_; }
    void SetIconFaceColor(ColorRef color) { iconFaceColor_ = color; }
    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);

    // Comma-separated fields shown as further columns in the report view; empty: none.
    QString ReportColumnFields;
    // Integer field holding each row's face colour; empty: IconFaceColor for every icon.
    QString FaceColorField;

    // The value of the selected item, 0 when none is selected. Setting a value above 0 selects the first
    // item carrying it (nothing changes when none does); 0 clears the selection; below 0 is ignored.
    int SelectedValue() const;
    void SetSelectedValue(int value);
    // The caption of the selected item, empty when none is selected.
    QString SelectedCaption() const;
    int SelectedIndex() const; // -1 when none

    // Rebuilds every item from the data set's rows (all of them are fetched first; the data set's current
    // row does not move) and selects the first. A closed or missing data set gives an empty list.
    // Throws Db::SqlError when fetching fails; the items are then left as they were.
    void LoadFromDataSet();

    int ItemCount() const { return items_.rowCount(); }
    TButtonIcon Item(int index) const;
    // The picture of an item (null when it has none).
    QImage ItemPicture(int index) const;

    // Columns of the report view.
    void AddColumn(const QString& caption, int width, Qt::Alignment alignment = Qt::AlignLeft);
    int ColumnCount() const { return columnCount_; }

    // Keys "<view>.ColumnWidth.<i>" and "<view>.ViewStyle" (0 icons, 1 small icons, 2 list, 3 report) in
    // section; <view> is the objectName. Missing keys leave the widths and give the icon view.
    void LoadLayout(const TVelmorMemIniFile* config, const QString& section);
    void SaveLayout(TVelmorMemIniFile* config, const QString& section) const;

    QListView* IconView() const { return iconView_; }
    QTreeView* ReportView() const { return reportView_; }

signals:
    void clicked();
    void doubleClicked();
    void activated(); // Enter on an item
    void selectionChanged();

private:
    void ApplyIconSize();
    QAbstractItemView* ActiveView() const;

    QStandardItemModel items_;
    QListView* iconView_;
    QTreeView* reportView_;
    QStackedLayout* stack_;
    QPointer<Db::DataSet> dataSet_;
    int iconHeight_ = 65;
    int iconWidth_ = 65;
    QString iconCaptionField_;
    QString valueField_;
    ColorRef iconFaceColor_ = ColorRef(0x808080);
    TViewStyle viewStyle_ = vsIcon;
    int columnCount_ = 0;
    QList<Qt::Alignment> columnAlignments_;
};
