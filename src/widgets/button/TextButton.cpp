#include "widgets/button/TextButton.h"

#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

TVelmorButton* MakeTextButton(QWidget* parent, const QString& name, int textId, const QString& english) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(name);
    b->SetCaption(textId > 0 ? Tr(textId, english) : english);
    if (textId > 0)
        agTranslator::SetTextTag(b, textId);
    return b;
}
