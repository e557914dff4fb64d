#pragma once
// Worker rights: 41 numbered booleans decoded from the ";"-joined list of the worker's security role.
// A NULL list (a role that never had one saved) gives the flavour's defaults; an empty list grants
// nothing. The roles editor lists only the rights that matter in the running flavour, in a fixed order.

#include "core/state/LogOnState.h"

#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace SecRoles {

using Rights = std::array<bool, POSUtils::kRightsCount>;

// True when one item of list, split at separator, equals item exactly (no blanks trimmed).
bool RightInList(const QString& item, const QString& list, const QString& separator = QStringLiteral(";"));

// The rights of a role list; an invalid or NULL value gives the defaults of the flavour.
Rights DefaultRights(int flavour);
Rights DecodeRights(const QVariant& list, int flavour);
Rights DecodeRights(const QVariant& list); // at the running flavour

struct RightInfo {
    int number;
    int textId; // 0: shown as written
    const char* caption; // English
};
// Every right, by number.
const RightInfo& RightCaption(int number);
// The rights the roles editor shows in the running flavour, in its order.
std::vector<int> EditorRights(int flavour);

// The stored list of the given rights: ascending, ";" between, only rights the editor lists in this
// flavour (saving a role drops the others); empty text when none.
QString EncodeRights(const Rights& rights, int flavour);

} // namespace SecRoles
