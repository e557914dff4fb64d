#pragma once
// What the plain order prompts offer and write, without widgets: the workers and the unsold gift cards
// to choose from, and the sale of the chosen card.

#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace PromptLists {

struct Choice {
    int id = 0;
    QString caption;
};

// The workers a chooser offers by surname: mode 1 the waitresses, 2 the hostesses, else everyone.
QList<Choice> WorkerChoices(Db::Database& db, int mode);
// The gift cards no order line holds yet, by id, captioned by their code.
QList<Choice> UnsoldGiftCards(Db::Database& db);
// Sells the chosen card on the line now (Clock); false when another till sold it since the list was read.
bool SellChosenGiftCard(Db::Database& db, int giftCardId, int lineId);

} // namespace PromptLists
