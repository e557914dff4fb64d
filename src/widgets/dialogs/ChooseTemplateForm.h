#pragma once
// The document template chooser: the templates of one type as big icon buttons under a header with the
// caller's title, and Choose and Cancel. A double click on an icon chooses it (one tap with
// "UseTouchScreen"); arrows move, Enter chooses, Esc cancels. A window is made for each question and
// freed when it is answered. ChooseTemplate::SelectTemplate reaches it through the template picker
// service, which the application installs with Services::SetTemplatePicker(&ChooseTemplateForm::Picker()).

#include "core/services/TemplatePicker.h"

#include <QDialog>

class TVelmorButton;
class TVelmorDBListView;
class TVelmorPanel;

class TfrmChooseTemplate : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseTemplate")

public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    // The icons' face as stored: red 171, green 172, blue 206.
    static constexpr quint32 kIconFaceColor = 13544619;

    explicit TfrmChooseTemplate(QWidget* parent = nullptr);

    // The window's caption and the header's; kept over the translation made when the window appears.
    void SetCaption(const QString& caption);

    TVelmorPanel* pnlHeader;
    TVelmorDBListView* lstTemplates;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnChoose;
    TVelmorButton* btnCancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void chooseSelected();
    QString caption_;
};

namespace ChooseTemplateForm {

// Shows the chooser over the templates; see Services::ITemplatePicker::PickTemplate.
std::optional<int> PickTemplate(const QString& title, Db::DataSet& templates, int preselectId);

// The chooser as the core's template picker.
Services::ITemplatePicker& Picker();

} // namespace ChooseTemplateForm
