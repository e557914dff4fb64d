/*
 * Maps right numbers to captions and to the roles editor's order, and converts between the stored
 * ";"-joined role list and a fixed array of booleans. Decoding tests every right number against
 * the list, or falls back to DefaultRights for a missing or NULL value. Encoding and EditorRights
 * both filter through listedIn, so a right hidden in a flavour is neither shown by the editor nor
 * saved.
 */
#include "core/security/Rights.h"

#include "core/state/Flavour.h"

#include <stdexcept>

namespace SecRoles {

namespace {
// Indexed by right number, and each entry's number equals its index, so RightCaption can return an
// entry by that index.
const RightInfo kRightInfos[POSUtils::kRightsCount] = {
    {0, 0, "Create workers"},
    {1, 0, "Set Admin attribute to worker"},
    {2, 0, "View reports"},
    {3, 497, "Show Delete Order button"},
    {4, 0, "Show Split Order button"},
    {5, 0, "Show Divide Order button"},
    {6, 0, "Show Transfer Order button"},
    {7, 0, "Show Choose Commission button"},
    {8, 1507, "Show Delete button for Stays"},
    {9, 0, "Show New Quote button"},
    {10, 0, "Show Quotes button"},
    {11, 0, "Show New Order button"},
    {12, 0, "Show Orders button"},
    {13, 0, "Show Delete Deposit button"},
    {14, 0, "Show Print Client Form button"},
    {15, 0, "Show Items window"},
    {16, 0, "Show Open Order button"},
    {17, 0, "Show New button on Gift Cards window"},
    {18, 0, "Show Print Bill button for closed orders"},
    {19, 237, "Show Discount field"},
    {20, 1504, "Show Reservations and Stays windows"},
    {21, 1506, "Show Room Cleaning window"},
    {22, 1505, "Show hotel configuration windows"},
    {23, 0, "Show Clients button"},
    {24, 0, "Show Shifts button"},
    {25, 0, "Show Notes window"},
    {26, 0, "Show Tasks window"},
    {27, 0, "Disable Clients editing"},
    {28, 0, "Show Transfer to Worker button"},
    {29, 0, "Show Refund Order button"},
    {30, 0, "Show Email Sender button"},
    {31, 0, "Show Check In button"},
    {32, 0, "Show Check Out button"},
    {33, 0, "Show Room Discount"},
    {34, 0, "Show Price Type"},
    {35, 0, "Show Make Deposit button"},
    {36, 0, "Disable Stay editing"},
    {37, 0, "Show Kitchen/Bar button"},
    {38, 0, "Show Accounting menu"},
    {39, 0, "Show Change Qty button"},
    {40, 0, "Hide closed orders"},
};

// Each right from 0 to 40 appears exactly once; EditorRights keeps this order and drops the rights
// that listedIn rejects.
const int kEditorOrder[] = {0, 1,  2,  9,  10, 11, 16, 12, 40, 28, 23, 27, 37, 24, 30, 3,  29, 18, 4,  5, 6,
                            7, 39, 19, 20, 22, 21, 8,  31, 32, 33, 34, 36, 35, 13, 14, 38, 15, 25, 26, 17};

// Rights 8, 20 to 22, 31 to 34 and 36 are listed only in a hotel flavour, 9 and 10 only in
// flavours 0, 1 and 3, and 37 only in flavour 0; every other right is listed in all flavours.
bool listedIn(int right, int flavour) {
    const bool hotel = POSUtils::IsHotelFlavour(flavour);
    switch (right) {
    case 8:
    case 20:
    case 21:
    case 22:
    case 31:
    case 32:
    case 33:
    case 34:
    case 36: return hotel;
    case 9:
    case 10: return flavour == 0 || flavour == 1 || flavour == 3;
    case 37: return flavour == 0;
    default: return true;
    }
}
} // namespace

bool RightInList(const QString& item, const QString& list, const QString& separator) {
    // An empty list would split into a single empty item, so it is answered here instead.
    if (list.isEmpty())
        return false;
    const QStringList items = list.split(separator);
    return items.contains(item);
}

Rights DefaultRights(int flavour) {
    Rights r{};
    const bool hotel = POSUtils::IsHotelFlavour(flavour);
    for (int n : {4, 5, 6, 7, 8, 11, 12, 17, 18, 19, 23, 24, 25, 26, 29, 30, 35, 37, 38, 39})
        r[n] = true;
    // Rights 9 and 10 are on in every flavour except 0; rights named nowhere here, such as 0 to 3,
    // start off.
    r[9] = r[10] = flavour != 0;
    for (int n : {20, 21, 22, 31, 32, 33, 34})
        r[n] = hotel;
    return r;
}

Rights DecodeRights(const QVariant& list, int flavour) {
    // Only a missing or NULL value falls back to the defaults; an empty text reaches the loop and
    // grants nothing.
    if (!list.isValid() || list.isNull())
        return DefaultRights(flavour);
    const QString text = list.toString();
    Rights r{};
    // Items must match exactly: "0;19" grants rights 0 and 19 but not 1 or 9.
    for (int n = 0; n < POSUtils::kRightsCount; ++n)
        r[n] = RightInList(QString::number(n), text, QStringLiteral(";"));
    return r;
}

Rights DecodeRights(const QVariant& list) { return DecodeRights(list, POSUtils::ProductFlavour()); }

const RightInfo& RightCaption(int number) {
    if (number < 0 || number >= POSUtils::kRightsCount)
        throw std::out_of_range("right number");
    return kRightInfos[number];
}

std::vector<int> EditorRights(int flavour) {
    std::vector<int> out;
    for (int n : kEditorOrder)
        if (listedIn(n, flavour))
            out.push_back(n);
    return out;
}

QString EncodeRights(const Rights& rights, int flavour) {
    QStringList items;
    // The result is ascending by number: with rights 8 and 12 set outside a hotel flavour, 8 is
    // dropped and the result is "12".
    for (int n = 0; n < POSUtils::kRightsCount; ++n)
        if (rights[n] && listedIn(n, flavour))
            items << QString::number(n);
    return items.join(QLatin1Char(';'));
}

} // namespace SecRoles
