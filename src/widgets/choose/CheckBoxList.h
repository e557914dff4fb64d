#pragma once
// A scroll box showing one check box per entry of its item list (core/choose/CheckListItems.h). The
// items are kept apart from the boxes: callers fill the items, call BuildCheckBoxes after every change,
// and call ReadCheckStates before reading the items back.

#include "core/choose/CheckListItems.h"

#include <QList>
#include <QScrollArea>

#include <memory>

class QCheckBox;

class TCheckBoxList : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)

public:
    // The check box's property holding its item's tag ("tag" is the translator's text id).
    static constexpr char kItemTagProperty[] = "itemTag";

    explicit TCheckBoxList(QWidget* parent = nullptr);
    ~TCheckBoxList() override;

    TCheckBoxListItems& Items() const { return *items_; }
    // Frees the current items and takes these (an empty list for nullptr).
    void SetItems(std::unique_ptr<TCheckBoxListItems> items);
    const QList<QCheckBox*>& CheckBoxes() const { return boxes_; }

    bool Sorted() const { return sorted_; }
    // Setting it on sorts the items at once (the boxes follow at the next build).
    void SetSorted(bool sorted);

    // Sorts the items when Sorted, then replaces the check boxes: box i shows item i at left 2 and
    // top i x its height, as wide as its caption in the list's font plus 30.
    void BuildCheckBoxes();
    // Copies each box's state into its item; items without a box (added since the last build) keep theirs.
    void ReadCheckStates();

private:
    std::unique_ptr<TCheckBoxListItems> items_;
    QList<QCheckBox*> boxes_;
    bool sorted_ = false;
};
