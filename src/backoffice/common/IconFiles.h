#pragma once
// The icons of items, categories and modifiers: a picture file loaded fitted to the icon size of the
// settings (ItemIconWidth x ItemIconHeight) and kept in a blob column as a bitmap, saved to a file,
// cleared, and every icon of a list saved to the data folder's "Icons/" folder under its row's name.
// No widgets: the pages ask for the file names and call these.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Db {
class DataSet;
}

namespace IconFiles {

// The row's name with every character removed that is not a letter A-Z or a-z, a digit, a blank,
// "-" or "_", followed by ".bmp": "Cola 0.5l" and "Cola 05l" both give "Cola 05l.bmp".
QString CleanFileName(const QString& name);
// The data folder's icon folder, with its closing separator.
QString IconsFolder();

// The picture of a file fitted to the icon size of the settings, as bitmap bytes; empty (error set)
// when it cannot be loaded.
QByteArray LoadFitted(const QString& fileName, QString* error = nullptr);
// Writes icon bytes (any picture format Qt reads) to a file as a bitmap. False with a message.
bool SaveAsBitmap(const QByteArray& icon, const QString& fileName, QString* error = nullptr);

// Loads a picture into the current row's icon field and posts; a picture that cannot be loaded
// changes nothing and says nothing (false). A refused post is shown.
bool LoadIcon(Db::DataSet& dataSet, const QString& iconField, const QString& fileName);
// Empties the current row's icon field and posts, when it holds an icon.
bool ClearIcon(Db::DataSet& dataSet, const QString& iconField);

// Walks every row of the (opened) data set and writes each icon to folder + CleanFileName(name); a
// later row with the same cleaned name overwrites the file. The folder is made when missing. False
// with a message when the folder or a file cannot be written; *saved counts the files written.
bool SaveAllIcons(Db::DataSet& dataSet, const QString& nameField, const QString& iconField, const QString& folder,
                  int* saved, QString* error);

} // namespace IconFiles
