#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A full page that shows what went wrong, with "Go Back" to the page below.
class ErrorPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int IconSize = 100;

    explicit ErrorPage(const QString &heading, const QString &message, QWidget *parent = nullptr);

    QString heading() const;
    QString message() const;

private:
    void goBack();

    QLabel *m_heading;
    QLabel *m_message;
};
