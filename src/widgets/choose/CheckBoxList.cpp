/*
 * Keeps a list of items and a matching set of check boxes placed by hand on a page inside the
 * scroll area. BuildCheckBoxes turns the items into boxes at fixed positions and sizes the page to
 * hold them. ReadCheckStates copies the ticks back by index, so box i stands for item i of the
 * last build.
 */
#include "widgets/choose/CheckBoxList.h"

#include "core/util/ColorRef.h"

#include <QCheckBox>
#include <QFontMetrics>

TCheckBoxList::TCheckBoxList(QWidget* parent) : QScrollArea(parent), items_(std::make_unique<TCheckBoxListItems>()) {
    // The boxes sit on a page of their own size; the view around it shows the window colour too.
    auto* page = new QWidget;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colors::clWindow.toQColor());
    page->setPalette(pal);
    page->setAutoFillBackground(true);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    setWidget(page);
    // The page keeps the size BuildCheckBoxes gives it instead of stretching to the view, so
    // scroll bars appear once the boxes outgrow the view.
    setWidgetResizable(false);
}

TCheckBoxList::~TCheckBoxList() = default;

void TCheckBoxList::SetItems(std::unique_ptr<TCheckBoxListItems> items) {
    items_ = items ? std::move(items) : std::make_unique<TCheckBoxListItems>();
}

void TCheckBoxList::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (sorted)
        items_->Sort();
}

void TCheckBoxList::BuildCheckBoxes() {
    if (sorted_)
        items_->Sort();
    qDeleteAll(boxes_);
    boxes_.clear();
    QWidget* page = widget();
    const QFontMetrics metrics(font());
    int right = 0, bottom = 0;
    for (int i = 0; i < items_->Count(); ++i) {
        const TCheckListItem& item = items_->GetItem(i);
        auto* box = new QCheckBox(item.caption, page);
        box->setFont(font());
        box->setChecked(item.checked);
        box->setProperty(kItemTagProperty, item.tag);
        const int height = box->sizeHint().height();
        // Example: a caption 70 pixels wide with a box height of 20 gives a width of 100 and a
        // right edge of 2 + 100 = 102, and the box for item 3 sits at top 60.
        box->setGeometry(2, i * height, metrics.horizontalAdvance(item.caption) + 30, height);
        box->show();
        right = std::max(right, box->geometry().right() + 1);
        bottom = box->geometry().bottom() + 1;
        boxes_ << box;
    }
    page->resize(right, bottom);
    viewport()->update();
}

void TCheckBoxList::ReadCheckStates() {
    const int n = std::min<int>(items_->Count(), static_cast<int>(boxes_.size()));
    for (int i = 0; i < n; ++i)
        items_->GetItem(i).checked = boxes_.at(i)->isChecked();
}
