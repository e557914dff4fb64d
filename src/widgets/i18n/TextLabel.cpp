/*
 * Builds labels a window's translation can find: the text comes from Tr by text id, and the id is
 * kept as the tag. Header labels get a larger bold font.
 */
#include "widgets/i18n/TextLabel.h"

#include "core/text/Tr.h"
#include "widgets/i18n/FormTranslator.h"

#include <QLabel>

QLabel* MakeTextLabel(QWidget* parent, const QString& name, int textId, const QString& english) {
    // An id of 0 or below gives the English text and no tag, so translation can find the label
    // only by its name.
    auto* label = new QLabel(textId > 0 ? Tr(textId, english) : english, parent);
    label->setObjectName(name);
    if (textId > 0)
        agTranslator::SetTextTag(label, textId);
    return label;
}

void SetHeaderFont(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
}
