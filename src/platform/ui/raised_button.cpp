#include "platform/ui/raised_button.h"

#include "platform/ui/button_kind.h"

#include <QPushButton>

QPushButton *createRaisedButton(const QString &text, QWidget *parent)
{
    return createRaisedButton(QIcon(), text, parent);
}

QPushButton *createRaisedButton(const QIcon &icon, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    // Named as shown: an escaped ampersand is read as one.
    button->setAccessibleName(QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")));
    // Enter in a field of the dialog must not press an action by surprise.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(ButtonKind::Property, ButtonKind::Raised);
    return button;
}
