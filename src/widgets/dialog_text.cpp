#include "widgets/dialog_text.h"

#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/type_scale.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/theme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QtMath>

#include <algorithm>

namespace {

// Long texts wrap at this width rather than stretch the dialog across the window.
constexpr int MaximumTextWidth = 640;

} // namespace

QLabel *createDialogText(const QString &text, int pixelSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    PlainText::makePlain(label);
    label->setWordWrap(true);
    label->setMaximumWidth(MaximumTextWidth);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    TypeScale::setPixelSize(label, pixelSize);
    keepToOneLineWhereItFits(label);
    return label;
}

void keepToOneLineWhereItFits(QLabel *label)
{
    // The widest line of the text, as it would be drawn unwrapped.
    // (Layout works in fractions of a pixel: round up, with a hair to spare.)
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString &line : label->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int oneLine = std::min(qCeil(widest) + 2 + 2 * label->margin(), MaximumTextWidth);
    label->setMinimumWidth(oneLine);
    // A window narrower than that line lets the dialog wrap it after all.
    label->setProperty(ModalDialog::OneLineWidthProperty, oneLine);
}

AlertDialogWidget *createWarningAlert(const QString &title, QWidget *parent)
{
    auto *alert = new AlertDialogWidget(title, parent);
    alert->setTitleIcon(AppIcons::icon(IconGlyph::Warning, Theme::WarningRed), 28);
    alert->setTitleStyle(Theme::WarningRed, 20);
    return alert;
}
