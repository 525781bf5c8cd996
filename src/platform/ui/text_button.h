#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A flat button that shows only its text, as dialog actions do. Its
// accessible name is its text.
QPushButton *createTextButton(const QString &text, QWidget *parent = nullptr);
