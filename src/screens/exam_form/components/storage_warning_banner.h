#pragma once

#include <QLabel>

// The exam screen's warning that the answers could not be written on this
// computer. It sits above the question and never takes the focus: the
// student types on while saving is tried again.
class StorageWarningBanner final : public QLabel {
    Q_OBJECT

public:
    explicit StorageWarningBanner(QWidget *parent = nullptr);

    // Shows the warning with the store's reason.
    void showReason(const QString &reason);

    // Shows another warning of the same kind.
    void showText(const QString &text);

    static QString textFor(const QString &reason);
    // Before any answer is typed: the data folder will not take the database.
    static QString textForUnsavable(const QString &reason);
};
