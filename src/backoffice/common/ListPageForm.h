#pragma once
// The back-office list page: a grid over the page's data set, a detail area bound to the current row,
// and the buttons that add, edit, save (post pending edits) and delete rows. Edit and Delete are enabled
// only while the list has rows. The grid's layout is read from the page's configuration section when
// the page is made and written back when the user changes it and when the page goes. Pages are made on
// first use and kept (PageRegistry / POSUtils::OpenPageOf).
//
// A page names its commands in the order its buttons stand, adds its detail fields with the Add*Field
// helpers and its own buttons with AddCommandButton. The commands themselves are ListPageLogic's.

#include "backoffice/common/DetailControlsForm.h"
#include "backoffice/common/ListPageLogic.h"

#include <QList>
#include <initializer_list>
#include <QWidget>
#include <memory>

class QFormLayout;
class TDBDropDownList;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorPanel;

namespace BackOffice {

// A row of a detail area: the field with its buttons beside it.
QWidget* FieldWithButtons(QWidget* parent, QWidget* field, std::initializer_list<QWidget*> buttons);

enum class ListCommand { New, Add, Edit, Save, Delete };

struct ListPageSpec {
    QString objectName; // "frmOrderTypes"
    QString className; // "TfrmOrderTypes": the language file's section
    QString caption; // header text (English) and its text id
    int textId = 0;
    QString layoutSection; // configuration section of the grid layout
    QStringList gridFields;
    QList<ListCommand> commands;
    bool closeWhenHidden = false; // the list (and lookup lists) close when the page is hidden
    bool saveWhenHidden = false; // pending edits are posted when the page is hidden
};

class TListPage : public QWidget {
    Q_OBJECT
public:
    // A page over one of the shared data sets.
    TListPage(Db::DataSet& dataSet, const ListPageSpec& spec, QWidget* parent = nullptr);
    // A page over a list of its own, kept as long as the page.
    TListPage(std::unique_ptr<OwnedList> list, const ListPageSpec& spec, QWidget* parent = nullptr);
    ~TListPage() override;

    ListPageLogic& Logic() { return m_logic; }
    Db::DataSet& Data() const { return *m_ds; }
    const ListPageSpec& Spec() const { return m_spec; }

    // The question Delete shows; replaced by tests. The default shows a message box.
    void SetConfirm(ListPageLogic::Confirm confirm) { m_confirm = std::move(confirm); }

    // The commands as the buttons run them; a page with commands of its own overrides them.
    virtual void NewClick();
    virtual void EditClick();
    virtual void SaveClick();
    virtual void DeleteClick();

    TVelmorDBGrid* grdList = nullptr;
    QWidget* pnlDetail = nullptr;
    TVelmorPanel* pnlButtons = nullptr;
    TVelmorButton* btnNew = nullptr; // "New" or "Add"
    TVelmorButton* btnEdit = nullptr;
    TVelmorButton* btnSave = nullptr;
    TVelmorButton* btnDelete = nullptr;

    void UpdateCommands();
    void SaveLayout();

protected:
    // A button of the page's own at position (-1: last).
    TVelmorButton* AddCommandButton(const QString& name, int textId, const QString& english, int position = -1);
    TDBEdit* AddTextField(const QString& name, const QString& field, int textId, const QString& label);
    TDBEdit* AddNumberField(const QString& name, const QString& field, int textId, const QString& label);
    TDBCheckBox* AddCheckField(const QString& name, const QString& field, int textId, const QString& caption);
    TDBMemo* AddMemoField(const QString& name, const QString& field, int textId, const QString& label);
    TDBDropDownList* AddListField(const QString& name, const QString& field, int textId, const QString& label,
                                  const QStringList& items);
    // A key field chosen by name from a lookup select, read again each time the page is shown.
    TDBLookupComboBox* AddLookupField(const QString& name, const QString& field, int textId, const QString& label,
                                      const QString& sql, const QString& keyField, const QString& textField);

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Asks a question the page's way (SetConfirm, else a message box); pages with commands of their own use it.
    bool Confirm(const QString& question, DeleteQuestion kind) { return confirm(question, kind); }

private:
    void build();
    void addLabelledRow(const QString& name, int textId, const QString& label, QWidget* field);
    void bind(TDataControlLink* link, const QString& field);
    bool confirm(const QString& question, DeleteQuestion kind);

    std::unique_ptr<OwnedList> m_owned;
    Db::DataSet* m_ds;
    ListPageLogic m_logic;
    ListPageSpec m_spec;
    ListPageLogic::Confirm m_confirm;
    QFormLayout* m_detailForm = nullptr;
    QList<TDBLookupComboBox*> m_lookups;
};

} // namespace BackOffice
