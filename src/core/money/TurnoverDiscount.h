#pragma once
// Turnover discount tiers: a client's standing discount follows the client's sales turnover. The
// preferences own one instance and keep it in the setting Main/TurnoverDiscount as
// "threshold;discount;threshold;discount..." with "." as decimal separator.
// The list keeps the order it was given in (the preferences grid's rows); it is never sorted.

#include <QString>
#include <vector>

struct TTDPair {
    double threshold = 0; // money amount
    double discount = 0; // percentage: 5 means 5 %
};

class TTurnoverDiscount {
public:
    void Clear() { m_pairs.clear(); }
    void Add(double threshold, double discount) { m_pairs.push_back({threshold, discount}); }

    // Appends the pairs of a setting text (the list is not emptied first), in the text's order. An empty
    // or malformed number counts as 0 (a malformed one is logged); it never raises.
    void LoadFromText(const QString& text);
    // The setting text of all pairs in list order; empty for an empty list.
    QString SaveToText() const;
    // Appends a pair typed by the user: the threshold read tolerantly (POSUtils::ParseAmount), the
    // discount by the locale's float conversion (raises POSUtils::EConvertError); empty texts count as 0.
    void AddText(const QString& threshold, const QString& discount);

    // The discount of the last pair in list order whose threshold the turnover strictly exceeds; 0 when none.
    double GetDiscount(double turnover) const;

    int Count() const { return int(m_pairs.size()); }
    // Index from 0; outside 0..Count()-1 raises std::out_of_range.
    double GetThreshold(int index) const;
    double GetDiscountAt(int index) const;

private:
    const TTDPair& at(int index) const;
    std::vector<TTDPair> m_pairs;
};
