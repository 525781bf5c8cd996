#include "platform/ui/text_button.h"

#include <QPushButton>

QPushButton *createTextButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setFlat(true);
    // Enter in a field of the dialog must not press an action by surprise.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; border-radius: 4px; padding: 8px 12px; background: transparent;"
        " color: palette(highlight); font-weight: 600; }"
        "QPushButton:hover { background: rgba(0, 0, 0, 6%); }"
        "QPushButton:pressed { background: rgba(0, 0, 0, 12%); }"
        "QPushButton:focus { background: rgba(0, 0, 0, 9%); }"
        "QPushButton:disabled { color: palette(mid); }"));
    return button;
}
