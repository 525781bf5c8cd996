#pragma once

#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

// A raised button, as the screens' main actions are: the app's style fills
// it with the app's blue. Its accessible name is its text as shown.
QPushButton *createRaisedButton(const QString &text, QWidget *parent = nullptr);
QPushButton *createRaisedButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
