/*
 * Moves icons between picture files and a data set's blob field as BMP bytes. LoadFitted scales a
 * picture to the configured icon size; LoadIcon stores that in the current row and ClearIcon nulls
 * the field, both posting. SaveAllIcons writes every fetched row's icon to a folder through
 * SaveAsBitmap. Failures return empty or false, with a translated message where an error pointer
 * is given.
 */
#include "backoffice/common/IconFiles.h"

#include "core/data/DataModule.h"
#include "core/db/DataSet.h"
#include "core/services/Prompt.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "core/util/ImageUtils.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSaveFile>

namespace IconFiles {

// Keeps only ASCII letters, digits, space, hyphen and underscore and adds .bmp: "Café/Bar" gives
// "CafBar.bmp", so names differing only in dropped characters share one file.
QString CleanFileName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ' ||
            u == u'-' || u == u'_')
            out += c;
    }
    return out + QStringLiteral(".bmp");
}

QString IconsFolder() { return frmDM().DataFolder() + QStringLiteral("Icons/"); }

// Empty on failure; the error then comes from the picture loader or from the BMP encoding.
QByteArray LoadFitted(const QString& fileName, QString* error) {
    const auto& s = POSUtils::Settings();
    QImage image;
    if (!ImageUtils::LoadPictureFitted(fileName, s.ItemIconWidth, s.ItemIconHeight, true, image, error))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) {
        if (error)
            *error = Tr(8204, "The picture %1 cannot be stored.").arg(fileName);
        return {};
    }
    return bytes;
}

// Empty or undecodable bytes are refused before the file is opened, so an existing file stays as
// it was; QSaveFile replaces it only on commit.
bool SaveAsBitmap(const QByteArray& icon, const QString& fileName, QString* error) {
    QImage image;
    if (icon.isEmpty() || !image.loadFromData(icon)) {
        if (error)
            *error = Tr(8205, "The icon cannot be read, so %1 was not written.").arg(fileName);
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP") || !file.commit()) {
        if (error)
            *error = Tr(8206, "The file %1 cannot be written: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// Needs a current row and a loadable picture before the row is put in edit mode; a row already
// being edited is reused.
bool LoadIcon(Db::DataSet& dataSet, const QString& iconField, const QString& fileName) {
    if (dataSet.currentRow() < 0)
        return false;
    const QByteArray bytes = LoadFitted(fileName);
    if (bytes.isEmpty())
        return false;
    if (!dataSet.isEditing() && !dataSet.edit())
        return false;
    if (!dataSet.setValue(iconField, bytes))
        return false;
    return POSUtils::PostIfEditing(dataSet);
}

bool ClearIcon(Db::DataSet& dataSet, const QString& iconField) {
    // An icon that is already null returns false, the same as a failure, without editing the row.
    if (dataSet.currentRow() < 0 || dataSet.isNull(iconField))
        return false;
    if (!dataSet.isEditing() && !dataSet.edit())
        return false;
    if (!dataSet.setValue(iconField, QVariant()))
        return false;
    return POSUtils::PostIfEditing(dataSet);
}

bool SaveAllIcons(Db::DataSet& dataSet, const QString& nameField, const QString& iconField, const QString& folder,
                  int* saved, QString* error) {
    if (saved)
        *saved = 0;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = Tr(8207, "The folder %1 cannot be made.").arg(folder);
        return false;
    }
    // "Icons" and "Icons/" both give "Icons/".
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    // Every row, read here rather than by moving the data set, so the list stays on its row.
    dataSet.fetchAll();
    const int nameColumn = dataSet.fieldIndex(nameField);
    const int iconColumn = dataSet.fieldIndex(iconField);
    // Missing fields are not an error: true, nothing written.
    if (nameColumn < 0 || iconColumn < 0)
        return true;
    // Stops at the first file that cannot be written; saved keeps the count before it, e.g. 2 when
    // the third of five icons fails.
    for (int row = 0; row < dataSet.fetchedCount(); ++row) {
        const QByteArray icon = dataSet.valueAt(row, iconColumn).toByteArray();
        // A blob no picture can be made of (a damaged row) is passed over, not a reason to stop.
        if (icon.isEmpty() || QImage::fromData(icon).isNull())
            continue;
        const QString file = base + CleanFileName(dataSet.valueAt(row, nameColumn).toString());
        if (!SaveAsBitmap(icon, file, error))
            return false;
        if (saved)
            ++*saved;
    }
    return true;
}

} // namespace IconFiles
