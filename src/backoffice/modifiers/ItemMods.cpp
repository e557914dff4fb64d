/*
 * Works directly on the modifier dataset. It swaps the stored positions of two neighbouring
 * modifiers in one transaction, writes a modifier's stock item and saves it, and reads the colour
 * that the colour dialog starts from.
 */
#include "backoffice/modifiers/ItemMods.h"

#include "core/data/DataModule.h"
#include "core/db/DataSet.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"

namespace ItemMods {

namespace {

const QString kPos = QStringLiteral("pos");

bool move(Db::DataSet& mods, int step) {
    if (!mods.isOpen() || mods.currentRow() < 0)
        return false;
    if (mods.isEditing()) {
        // A row just written may stand elsewhere in pos order: the neighbours are those of the list as stored.
        if (!POSUtils::PostIfEditing(mods) || !mods.refresh())
            return false;
    }
    const int row = mods.currentRow();
    const int other = row + step;
    if (row < 0 || other < 0)
        return false;
    // A neighbour beyond the rows fetched so far is fetched once more before the last-row test, so
    // Move Down still works at the end of a partly fetched list.
    if (other >= mods.fetchedCount())
        mods.fetchMore();
    if (other >= mods.fetchedCount())
        return false;
    const int posColumn = mods.fieldIndex(kPos);
    const int keyColumn = mods.fieldIndex(mods.keyField());
    const QVariant moved = mods.valueAt(row, keyColumn);
    const QVariant neighbour = mods.valueAt(other, keyColumn);
    // Example, Move Up on row 3 with pos 7: row 3 is written with pos 6 and row 2 with pos 7, both
    // in one transaction.
    const int formerPos = mods.valueAt(row, posColumn).toInt();
    const QString update = QStringLiteral("update Modifier set pos = ? where modifierid = ?");
    const bool done = Db::RunInTransaction(mods.database(), QString(), [&] {
        Db::Sql::exec(mods.database(), update, {formerPos + step, moved});
        Db::Sql::exec(mods.database(), update, {formerPos, neighbour});
    });
    // Read again in the new order, on the moved modifier.
    if (mods.refresh())
        mods.locateKey(moved);
    return done;
}

} // namespace

bool MoveUp(Db::DataSet& modifiers) { return move(modifiers, -1); }

bool MoveDown(Db::DataSet& modifiers) { return move(modifiers, 1); }

bool SetStockItem(Db::DataSet& modifiers, int itemId) {
    if (!modifiers.isOpen() || modifiers.currentRow() < 0)
        return false;
    // A row not in edit state is put into it; a refused edit or value shows the dataset's message,
    // if any, and nothing is saved.
    if (!modifiers.isEditing() && !modifiers.edit()) {
        if (!modifiers.errorToShow().isEmpty())
            Services::Prompt().error(QString(), modifiers.errorToShow());
        return false;
    }
    if (!modifiers.setValue(QStringLiteral("itemid"), itemId)) {
        if (!modifiers.errorToShow().isEmpty())
            Services::Prompt().error(QString(), modifiers.errorToShow());
        return false;
    }
    return POSUtils::PostIfEditing(modifiers);
}

ColorRef CurrentColor(const Db::DataSet& modifiers) {
    const QVariant stored = modifiers.value(QStringLiteral("btcolor"));
    if (!stored.isValid() || stored.isNull())
        return kNewModifierColor;
    // The stored integer is taken unchanged as the colour's 32-bit value.
    return ColorRef(quint32(stored.toInt()));
}

} // namespace ItemMods
