#include "platform/ui/text_button.h"

#include "platform/ui/button_kind.h"

#include <QPushButton>

QPushButton *createTextButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setFlat(true);
    // Enter in a field of the dialog must not press an action by surprise.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(ButtonKind::Property, ButtonKind::Text);
    return button;
}
