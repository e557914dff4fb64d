#pragma once
// The current order's lines with each line's unit price net of its taxes. The order screen owns one
// for the whole run; the total calculation clears it and, with ticket numbering on, adds one entry per
// line in the order of the lines; bill printing reads the net prices for its ticket-style tags.
// No database, no calculation of its own.

#include <vector>

struct TOrderItem {
    int LineId = 0; // MenuItem.menuitemid of the order line
    double NetPrice = 0; // unit price less the taxes that apply to the line, for a quantity of one
};

class TOrderModel {
public:
    void Clear() { items_.clear(); }
    // Appends an entry, also when one with this line id is already there.
    void Add(int lineId, double netPrice) { items_.push_back({lineId, netPrice}); }
    // The net unit price of the first entry with this line id in the order they were added; 0 when
    // there is none (a line added after the last calculation, or ticket numbering off). Orders hold few
    // lines: a linear search.
    double NetPriceOf(int lineId) const;

    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<TOrderItem>& Items() const { return items_; }

private:
    std::vector<TOrderItem> items_;
};
