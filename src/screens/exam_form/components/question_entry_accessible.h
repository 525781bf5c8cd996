#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// How screen readers see an entry of the question list: a plain button
// ("Question 2") whose description says whether it is the current question
// and whether it is answered. The entry is checkable only to be tinted while
// current; left to Qt it is a toggle button whose "pressed" means nothing a
// student would guess.
class QuestionEntryAccessible final : public QAccessibleWidget {
public:
    explicit QuestionEntryAccessible(QAbstractButton *entry);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // Exposes entry this way. Call it before anything asks for the entry's
    // accessible interface: Qt keeps the first.
    static void mark(QAbstractButton *entry);

private:
    QAbstractButton *entry() const;
};
