#pragma once
// What the modifier chooser does to one order line, without the window: one more of an available
// modifier (Add), one less of a modifier the line has (Delete), and a typed or scanned barcode that
// adds its modifier. It works on the data module's shared sets of the line: the available modifiers of
// the line item's category (tblAvMod, with NowPrice) and the line's modifier lines (tblOrderMod).
// Every change is written at once and the line's modifier lines are read again.
//
//   TChooseModLogic logic(frmDM().co(), frmDM().tblAvMod, frmDM().tblOrderMod, lineId);
//   logic.Add(modifierId);
//   logic.AddByBarcode(edtBarcode->text());  // true: matched and added, clear the box

#include <QString>

namespace Db {
class Database;
class DataSet;
} // namespace Db

namespace ChooseMod {

class TChooseModLogic {
public:
    TChooseModLogic(Db::Database& db, Db::DataSet& available, Db::DataSet& selected, int lineId);

    int LineId() const { return m_lineId; }

    // One more of an available modifier: the line's row of that modifier gets one more, else a new row of
    // quantity 1 at the modifier's NowPrice. The available set moves to the modifier. False (nothing
    // written) for 0 or a modifier not available for the line.
    bool Add(int modifierId);
    // One less of the selected set's current row: below 2 every row of that modifier on the line goes.
    // False when the line has no modifier.
    bool Delete();
    // The available modifier whose barcode is the trimmed text exactly (case counts); 0 for none or an
    // empty text. A barcode that begins a longer one matches as soon as it is complete.
    int FindBarcode(const QString& text);
    // Add of FindBarcode's modifier; false when nothing matched (the caller keeps the text).
    bool AddByBarcode(const QString& text);

private:
    void Reread();

    Db::Database& m_db;
    Db::DataSet& m_available;
    Db::DataSet& m_selected;
    int m_lineId;
};

} // namespace ChooseMod
