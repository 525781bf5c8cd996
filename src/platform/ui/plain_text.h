#pragma once

#include <QString>

class QLabel;
class QWidget;

// Text from the school's server or the student is shown as written, never as
// markup: "<b>" stays "<b>", "a < b > c" keeps its b, and an <img> in it
// loads no file. Labels and tooltips both take text that looks like markup
// for markup unless told otherwise; these tell them.
namespace PlainText {

// Makes the label show whatever text it is given as written.
void makePlain(QLabel *label);

// Sets a tooltip that shows text as written. A tooltip has no plain-text
// mode: the text goes in escaped, as a paragraph of rich text; the widget's
// accessible description is the text itself.
void setToolTip(QWidget *widget, const QString &text);

} // namespace PlainText
