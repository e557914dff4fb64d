#pragma once
// The frame the hotel set-up pages share: a list grid over the page's data set with its layout kept in
// the page's configuration section, a detail area bound to the current row and the command buttons
// along the bottom. Refusals of the data set (a check, the database's own message) are shown once.

#include "core/db/DataSet.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QFormLayout;
class QHBoxLayout;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorPanel;
class TDBDropDownList;
namespace DbControls {
class TDBEdit;
class TDBCheckBox;
class TDBLookupComboBox;
} // namespace DbControls

namespace HotelPages {

struct PageSpec {
    QString objectName; // "frmRooms"
    QString className; // "TfrmRooms": the language file's section
    QString caption;
    int textId = 0;
    QString layoutSection; // configuration section of the grid layout
    QStringList gridFields;
};

// Shows the data set's refusal when the step failed; returns ok.
bool Shown(Db::DataSet& ds, bool ok);

// The data set's commands as the pages' buttons run them.
bool AppendRow(Db::DataSet& ds);
bool EditRow(Db::DataSet& ds);
bool SaveRow(Db::DataSet& ds);
// Deletes the current row; false when there is none or the delete was refused.
bool DeleteRow(Db::DataSet& ds);
// Posts a pending edit (its refusal shown) and closes the data set.
void CloseList(Db::DataSet& ds);
// A check box on a "1"/"0" field, captioned by text id (or by the caption as given when the id is 0).
DbControls::TDBCheckBox* MakeCheck(QWidget* parent, const QString& name, Db::DataSet& ds, const QString& field,
                                   int textId, const QString& caption);

class THotelListPage : public QWidget {
    Q_OBJECT
public:
    THotelListPage(Db::DataSet& dataSet, const PageSpec& spec, QWidget* parent = nullptr);
    // A page over a data set of its own, kept as long as the page.
    THotelListPage(std::unique_ptr<Db::DataSet> dataSet, const PageSpec& spec, QWidget* parent = nullptr);
    ~THotelListPage() override;

    Db::DataSet& Data() const { return m_ds; }
    void SaveLayout();
    void UpdateCommands();

    TVelmorDBGrid* grdList = nullptr;
    QWidget* pnlDetail = nullptr;
    TVelmorPanel* pnlButtons = nullptr;
    TVelmorButton* btnNew = nullptr;
    TVelmorButton* btnEdit = nullptr;
    TVelmorButton* btnSave = nullptr;
    TVelmorButton* btnDelete = nullptr;

protected:
    // The usual four commands (New is captioned "Add" or "New").
    void AddListCommands(bool newCaption);
    TVelmorButton* AddButton(const QString& name, int textId, const QString& english);
    // A detail row; the detail area's fields are bound to the page's data set unless another is given.
    DbControls::TDBEdit* AddEdit(const QString& name, const QString& field, int textId, const QString& label,
                                 Db::DataSet* ds = nullptr, QFormLayout* form = nullptr);
    DbControls::TDBCheckBox* AddCheck(const QString& name, const QString& field, int textId, const QString& caption,
                                      Db::DataSet* ds = nullptr, QFormLayout* form = nullptr);
    void AddRow(const QString& name, int textId, const QString& label, QWidget* field, QFormLayout* form = nullptr);
    QFormLayout* DetailForm() const { return m_form; }
    // The grid and the detail area sit side by side unless the page puts something else there.
    QHBoxLayout* TopRow() const { return m_top; }

    virtual void NewClick();
    virtual void EditClick();
    virtual void SaveClick();
    virtual void DeleteClick();

private:
    void build();

    std::unique_ptr<Db::DataSet> m_owned;
    Db::DataSet& m_ds;
    PageSpec m_spec;
    QFormLayout* m_form = nullptr;
    QHBoxLayout* m_top = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};

} // namespace HotelPages
