/*
 * Draws the app's own look over the platform's style: push buttons, line edits, the answer box,
 * list cards, the exam card's menu and the storage warning. The overrides recognise a widget by
 * its type, object name or button property, and pass what they do not recognise to QProxyStyle.
 * polish() sets fonts, palettes and hover tracking ahead of painting, while colours that depend on
 * state are worked out at each paint. Measuring and painting share the same padding and frame
 * constants, so the two stay in step. AppStyle::apply() installs the style first and the palette
 * after it.
 */
#include "widgets/app_style.h"

#include "platform/ui/button_kind.h"
#include "platform/ui/type_scale.h"
#include "widgets/app_config.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace {

// Replaces the colour's alpha rather than scaling it: 8 gives an opacity of 0.08. percent has to
// lie between 0 and 100.
QColor withAlpha(const QColor &color, int percent)
{
    QColor faded = color;
    faded.setAlphaF(percent / 100.0);
    return faded;
}

// For buttons, fields and the tint of a menu item; the cards take their corners from AppConfig.
constexpr qreal CornerRadius = 4;

// A null widget has no name and gives false, so callers can pass on the widget a style call gave
// them without a check.
bool named(const QWidget *widget, QLatin1StringView name)
{
    return widget && widget->objectName() == name;
}

// The search starts at the widget itself, so a widget that bears the name counts as inside.
bool inside(const QWidget *widget, QLatin1StringView name)
{
    for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (named(ancestor, name))
            return true;
    }
    return false;
}

// The kinds of push button the app draws itself.
enum class ButtonLook { Platform, Raised, Text, SnackBarAction, QuestionListEntry };

// The first match wins: the snack bar's name goes before the kind property, and the kind before
// the place in the question list. A button of kind Raised inside that list is therefore drawn
// raised. The look is not stored but worked out again at each call.
ButtonLook buttonLookOf(const QWidget *widget)
{
    const auto *button = qobject_cast<const QPushButton *>(widget);
    if (!button)
        return ButtonLook::Platform;
    if (named(button, QLatin1StringView("snackBarAction")))
        return ButtonLook::SnackBarAction;
    const QString kind = button->property(ButtonKind::Property).toString();
    if (kind == ButtonKind::Raised)
        return ButtonLook::Raised;
    if (kind == ButtonKind::Text)
        return ButtonLook::Text;
    // A push button of neither kind counts as an entry at whatever depth it lies under the list.
    if (inside(button, QLatin1StringView("questionList")))
        return ButtonLook::QuestionListEntry;
    return ButtonLook::Platform;
}

// Space between a button's edge and its text and icon. A focused button's
// ring is drawn inside this space, so the button keeps its size.
QMargins paddingOf(ButtonLook look)
{
    // sizeFromContents() adds these margins and drawButton() takes them off again for the label. A
    // raised button with contents of 60 by 20 becomes 92 by 36.
    switch (look) {
    case ButtonLook::Raised:
        return {16, 8, 16, 8};
    case ButtonLook::Text:
    case ButtonLook::SnackBarAction:
        return {12, 8, 12, 8};
    case ButtonLook::QuestionListEntry:
        return {16, 0, 16, 0};
    case ButtonLook::Platform:
        break;
    }
    return {};
}

// A fill or ring left transparent shows nothing. The text colour has no such default: coloursOf()
// sets it for each look except Platform, which drawControl() does not send to drawButton().
struct ButtonColours {
    QColor fill = Qt::transparent;
    QColor text;
    QColor ring = Qt::transparent; // the keyboard focus
};

// The state flags are independent and several can be set at once, so the order of the tests below
// decides which colour shows.
ButtonColours coloursOf(ButtonLook look, QStyle::State state, const QPalette &palette)
{
    const bool enabled = state & QStyle::State_Enabled;
    const bool hovered = state & QStyle::State_MouseOver;
    const bool pressed = state & QStyle::State_Sunken;
    const bool focused = state & QStyle::State_HasFocus;
    ButtonColours colours;
    switch (look) {
    case ButtonLook::Raised:
        // Raised: the main action of a screen or dialog.
        colours.text = enabled ? Theme::raisedButtonText() : Theme::disabledText(palette);
        colours.fill = enabled ? Theme::raisedButtonFill(hovered, pressed) : Theme::disabledFill(palette);
        if (enabled && focused)
            colours.ring = Theme::raisedButtonRing(palette);
        break;
    case ButtonLook::Text:
        // Text: flat blue text, tinted on hover, press and focus; focus also rings it.
        colours.text = !enabled                          ? Theme::disabledText(palette)
                       : (pressed || hovered || focused) ? Theme::accentOnTint(palette)
                                                         : Theme::accent(palette);
        // Press is tested before hover, as a button pressed with the mouse is usually under the
        // pointer too: it gets the 20 % tint, not the 8 % one.
        if (enabled && pressed)
            colours.fill = withAlpha(Theme::accent(palette), 20);
        else if (enabled && (hovered || focused))
            colours.fill = withAlpha(Theme::accent(palette), 8);
        if (enabled && focused)
            colours.ring = Theme::accent(palette);
        break;
    case ButtonLook::SnackBarAction:
        // A light action on the dark snack bar.
        colours.text = enabled ? Theme::SnackBarAction : Theme::disabledText(palette);
        // This look has no ring, so keyboard focus shows through the tint alone.
        if (enabled && (hovered || focused || pressed))
            colours.fill = withAlpha(Qt::white, 12);
        break;
    case ButtonLook::QuestionListEntry:
        // The exam page's question list: the current question tinted blue.
        colours.text = enabled ? palette.color(QPalette::WindowText) : Theme::disabledText(palette);
        // Tested first and without regard to enabled: the current question keeps its tint under
        // the pointer and when disabled.
        if (state & QStyle::State_On)
            colours.fill = withAlpha(Theme::Blue, 30);
        else if (enabled && hovered)
            colours.fill = withAlpha(palette.color(QPalette::WindowText), 6);
        break;
    case ButtonLook::Platform:
        break;
    }
    return colours;
}

// The outlined fields: the sign-in fields and the dialogs' password fields
// (a blue edge when focused, a red one under an error), and the exam page's
// answer box.
struct FieldEdge {
    QColor colour;
    int width = 1;
};

FieldEdge lineEditEdge(const QWidget *widget, QStyle::State state, const QPalette &palette)
{
    // An error goes before focus, so a wrong field stays red while the user types in it. The
    // property is read at each paint, and a change of it shows at the next repaint.
    if (widget && widget->property("error").toBool())
        return {Theme::fieldError(palette), 2};
    if (state & QStyle::State_HasFocus)
        return {Theme::Blue, 2};
    return {Theme::fieldEdge(palette), 1};
}

FieldEdge answerFieldEdge(QStyle::State state, const QPalette &palette)
{
    if (state & QStyle::State_HasFocus)
        return {Theme::Blue, 2};
    return {palette.color(QPalette::Text), 1};
}

// A field's rounded panel, in the palette's colour for text fields (white
// in the app's own light look), with its edge drawn inside the rectangle.
// The field's text is drawn in the palette's text colour: the two go
// together under any palette.
void drawOutlinedPanel(QPainter *painter, const QRect &rect, const FieldEdge &edge, const QPalette &palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the path moves in by half the pen's width. A 2 px edge has
    // an inset of 1 and covers the outer 2 px; without the inset, half of it would fall outside
    // the rectangle.
    const qreal inset = edge.width / 2.0;
    painter->setPen(QPen(edge.colour, edge.width));
    painter->setBrush(palette.color(QPalette::Base));
    painter->drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), CornerRadius, CornerRadius);
    painter->restore();
}

// Line edits keep 1 px of edge and 9 px (top and bottom) or 8 px (sides) of
// padding around their text; the answer box 1 px and 8 px all round.
constexpr QMargins LineEditFrame{9, 10, 9, 10};
// A focused or faulty field has an edge of 2 px, but the frames stay the same: the second pixel
// comes out of the padding, so the text does not move when the edge changes.
constexpr QMargins AnswerFieldFrame{9, 9, 9, 9};
// Has to match the width of AppConfig::defaultBorder(), which drawFrame() paints in this space.
constexpr QMargins CardFrame{1, 1, 1, 1};
// Height of the line along the bottom of the band: drawFrame() paints it and subElementRect()
// keeps the contents off it.
constexpr int StorageWarningEdge = 2;

bool isCard(const QWidget *widget)
{
    return named(widget, QLatin1StringView("classListItem")) || named(widget, QLatin1StringView("examListCard"));
}

// The exam card's menu: a white panel with the card's border, its items
// tinted as text buttons are.
bool isCardMenu(const QWidget *widget)
{
    return named(widget, QLatin1StringView("examMenu"));
}

// Added around the text in sizeFromContents() and taken off again in drawMenuItem().
constexpr QMargins MenuItemPadding{16, 10, 16, 10};
constexpr int MenuPanelPadding = 4;

bool isAnswerField(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) && named(widget, QLatin1StringView("answerField"));
}

bool isStorageWarning(const QWidget *widget)
{
    return named(widget, QLatin1StringView("storageWarning"));
}

// The frames this style draws itself.
bool hasOwnFrame(const QWidget *widget)
{
    // Decides both what drawControl() sends to drawFrame() and which frames polish() measures
    // again. A kind added here also needs its own branch in drawFrame() and in subElementRect().
    return isCard(widget) || isAnswerField(widget) || isStorageWarning(widget);
}

// Changes one role in all colour groups and keeps the rest of the widget's palette.
void setPaletteColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Holds no state: each answer comes from the widget and the option passed in, so one instance
// serves the whole application.
class AppProxyStyle final : public QProxyStyle {
public:
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;

private:
    void drawButton(ButtonLook look, const QStyleOptionButton *option, QPainter *painter, const QWidget *widget) const;
    void drawFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuItem(const QStyleOptionMenuItem *option, QPainter *painter) const;
};

// The platform's polish runs first, so the app's fonts and colours land on top of it. Widgets are
// told apart by name and property, which must therefore be set before Qt polishes them, at the
// latest just before they are first shown.
void AppProxyStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    const ButtonLook look = buttonLookOf(widget);
    if (look != ButtonLook::Platform) {
        // Makes Qt repaint the button when the pointer enters or leaves; without it the hover tint
        // could fail to appear or stay behind.
        widget->setAttribute(Qt::WA_Hover);
        if (look == ButtonLook::QuestionListEntry) {
            TypeScale::setPixelSize(widget, 16);
        } else {
            QFont font = widget->font();
            font.setWeight(QFont::DemiBold);
            widget->setFont(font);
        }
        return;
    }
    if (isCardMenu(widget)) {
        TypeScale::setPixelSize(widget, 16);
        return;
    }
    if (named(widget, QLatin1StringView("inputFieldError"))) {
        setPaletteColour(widget, QPalette::WindowText, Theme::fieldError(widget->palette()));
    } else if (named(widget, QLatin1StringView("snackBarText"))) {
        setPaletteColour(widget, QPalette::WindowText, Qt::white);
    } else if (named(widget, QLatin1StringView("cardDivider"))) {
        setPaletteColour(widget, QPalette::WindowText, withAlpha(Theme::Grey, 50));
    } else if (named(widget, QLatin1StringView("questionList"))
               || named(widget, QLatin1StringView("questionListEntries"))) {
        // The exam page's question list, light grey.
        setPaletteColour(widget, QPalette::Window, Theme::questionListFill(widget->palette()));
        // A plain child widget does not paint its background by itself, so the Window colour set
        // above would not show without this.
        widget->setAutoFillBackground(true);
    } else if (isStorageWarning(widget)) {
        // The amber band under the exam page's bar.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, Theme::WarningBand);
        palette.setColor(QPalette::WindowText, Theme::WarningBandText);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    // Frames measure their edges when their style is set: again, now that
    // their names are known.
    if (auto *frame = qobject_cast<QFrame *>(widget); frame && hasOwnFrame(frame))
        frame->setFrameStyle(frame->frameStyle());
}

// Paints the fill, then the focus mark, then the label, each over the one before.
void AppProxyStyle::drawButton(ButtonLook look, const QStyleOptionButton *option, QPainter *painter,
                               const QWidget *widget) const
{
    const ButtonColours colours = coloursOf(look, option->state, option->palette);
    const QRectF area = QRectF(option->rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colours.fill);
    const qreal radius = look == ButtonLook::QuestionListEntry ? 0 : CornerRadius;
    painter->drawRoundedRect(area, radius, radius);
    // A focused entry gets a 4 px bar at its left edge in place of a ring. The entry's left
    // padding of 16 px keeps the text clear of it.
    if (look == ButtonLook::QuestionListEntry && (option->state & State_HasFocus)) {
        painter->fillRect(QRectF(area.left(), area.top(), 4, area.height()), Theme::accent(option->palette));
    } else if (colours.ring.alpha() > 0) {
        // The 2 px pen runs on a path moved in by 1 px, so the ring covers the outermost 2 px of
        // the button. The radius drops from 4 to 3 along with it, so the ring follows the corner
        // of the fill.
        painter->setPen(QPen(colours.ring, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(area.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    painter->restore();

    // The option is const and shared with the caller, so the label's rectangle, colours and state
    // are changed in a copy.
    QStyleOptionButton label = *option;
    label.rect = option->rect.marginsRemoved(paddingOf(look));
    // In every group: a disabled label is drawn in the disabled group's colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        label.palette.setColor(group, QPalette::ButtonText, colours.text);
    // The label stays put when pressed: the fill says it.
    label.state &= ~(State_Sunken | State_On);
    // An entry's text starts at the left, so it is drawn here and not through the platform's
    // button label. Only text is drawn: an icon set on an entry would not show.
    if (look == ButtonLook::QuestionListEntry) {
        proxy()->drawItemText(painter, label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              label.palette, option->state & State_Enabled, label.text, QPalette::ButtonText);
        return;
    }
    // The platform lays out the icon and text inside the reduced rectangle, with the text colour
    // taken from the copied palette.
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}

// Expects a widget for which hasOwnFrame() holds; for others it paints nothing.
void AppProxyStyle::drawFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (isCard(widget)) {
        // The class and exam cards share the app's default border and corners.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen = AppConfig::defaultBorder().pen();
        painter->setPen(pen);
        // Draws the edge alone and leaves the card's background as it is.
        painter->setBrush(Qt::NoBrush);
        // For the border's width of 1 the inset is 0.5, which puts the line on the 1 px that
        // CardFrame reserves.
        const qreal inset = pen.widthF() / 2;
        const QRectF edge = QRectF(option->rect).adjusted(inset, inset, -inset, -inset);
        painter->drawPath(AppConfig::defaultBorderRadius().path(edge));
        painter->restore();
    } else if (isAnswerField(widget)) {
        drawOutlinedPanel(painter, option->rect, answerFieldEdge(option->state, option->palette), option->palette);
    } else if (isStorageWarning(widget)) {
        // Across the whole band, under its margins too.
        const QRect rect = widget->rect();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a band 40 px
        // high it is 39, so the line starts at row 38 and fills rows 38 and 39.
        painter->fillRect(QRect(rect.left(), rect.bottom() - StorageWarningEdge + 1, rect.width(), StorageWarningEdge),
                          Theme::WarningBandEdge);
    }
}

// Paints the tint and the text only: an icon, check mark or submenu arrow of an item would not
// appear.
void AppProxyStyle::drawMenuItem(const QStyleOptionMenuItem *option, QPainter *painter) const
{
    const bool enabled = option->state & State_Enabled;
    // A disabled item can still be the selected one; it gets no tint.
    const bool selected = enabled && (option->state & State_Selected);
    painter->save();
    if (selected) {
        // As a text button under the pointer or the keyboard.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(Theme::accent(option->palette), 8));
        painter->drawRoundedRect(QRectF(option->rect), CornerRadius, CornerRadius);
    }
    // The same font that sizeFromContents() measures the item with, so the text fits the room made
    // for it.
    painter->setFont(option->font);
    const QPalette &palette = option->palette;
    painter->setPen(!enabled   ? Theme::disabledText(palette)
                    : selected ? Theme::accentOnTint(palette)
                               : palette.color(QPalette::Text));
    painter->drawText(option->rect.marginsRemoved(MenuItemPadding),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, option->text);
    painter->restore();
}

void AppProxyStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == CE_MenuItem && isCardMenu(widget)) {
        // The cast gives null for an option of another type; the platform then draws the item.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            drawMenuItem(item, painter);
            return;
        }
    }
    // CE_PushButton stands for the whole button. Returning after drawButton() keeps the platform's
    // bevel and focus rectangle from being drawn as well.
    if (element == CE_PushButton) {
        const ButtonLook look = buttonLookOf(widget);
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (button && look != ButtonLook::Platform) {
            drawButton(look, button, painter, widget);
            return;
        }
    }
    if (element == CE_ShapedFrame && hasOwnFrame(widget)) {
        drawFrame(option, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if ((element == PE_PanelMenu || element == PE_FrameMenu) && isCardMenu(widget)) {
        // The panel below already includes the border, so the separate frame is dropped; otherwise
        // the platform would draw its own over it.
        if (element == PE_FrameMenu)
            return;
        // The card's own border, on white; square, as a window without a
        // compositor cannot show anything through rounded corners.
        painter->save();
        QPen pen = AppConfig::defaultBorder().pen();
        // A mitre join keeps the corners of the 1 px border sharp, where a bevel or round join
        // would cut them.
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(option->palette.color(QPalette::Base));
        const qreal inset = pen.widthF() / 2;
        painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
        painter->restore();
        return;
    }
    // Goes by type and not by name, so it covers each QLineEdit in the app. Other widgets that ask
    // for this panel keep the platform's.
    if (element == PE_PanelLineEdit && qobject_cast<const QLineEdit *>(widget)) {
        drawOutlinedPanel(painter, option->rect, lineEditEdge(widget, option->state, option->palette), option->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QSize AppProxyStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                      const QWidget *widget) const
{
    if (type == CT_PushButton) {
        const ButtonLook look = buttonLookOf(widget);
        // The size is the contents plus padding and nothing more: the platform's own minimum
        // button size does not apply to these looks.
        if (look != ButtonLook::Platform)
            return contentsSize.grownBy(paddingOf(look));
    }
    if (type == CT_MenuItem && isCardMenu(widget)) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The size passed in is set aside and the text measured afresh, since drawMenuItem()
            // leaves no column for icons or check marks. A text of 80 by 20 gives an item of 112
            // by 40.
            const QFontMetrics metrics(item->font);
            return QSize(metrics.horizontalAdvance(item->text), metrics.height()).grownBy(MenuItemPadding);
        }
    }
    // Makes the room that subElementRect() takes off again: contents 20 px high give a field 40 px
    // high.
    if (type == CT_LineEdit && qobject_cast<const QLineEdit *>(widget))
        return contentsSize.grownBy(LineEditFrame);
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int AppProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (isCardMenu(widget)) {
        // The width of the border painted in drawPrimitive(). With the 4 px margin below, the
        // items start 5 px in from the menu's edge.
        if (metric == PM_MenuPanelWidth)
            return 1;
        if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
            return MenuPanelPadding;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect AppProxyStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // The exact reverse of the growth in sizeFromContents(), so the text gets back the size it
    // asked for.
    if (element == SE_LineEditContents && qobject_cast<const QLineEdit *>(widget))
        return option->rect.marginsRemoved(LineEditFrame);
    // QFrame takes its contents rectangle from here, and the margins keep its contents off the
    // edge that drawFrame() paints.
    if (element == SE_ShapedFrameContents) {
        if (isCard(widget))
            return option->rect.marginsRemoved(CardFrame);
        if (isAnswerField(widget))
            return option->rect.marginsRemoved(AnswerFieldFrame);
        // The band has a line at the bottom only, so the other three sides give up nothing.
        if (isStorageWarning(widget))
            return option->rect.marginsRemoved({0, 0, 0, StorageWarningEdge});
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace

namespace AppStyle {

void apply()
{
    // A repeated call stops here, so neither the style nor the palette is set twice.
    if (dynamic_cast<AppProxyStyle *>(QApplication::style()))
        return;
    // The application takes ownership of the style. The palette is read only after this, as
    // installing a style can change it.
    QApplication::setStyle(new AppProxyStyle);
    QApplication::setPalette(paletteFor(QApplication::palette()));
}

// Works on a copy of the desktop's palette and replaces four roles in the active and inactive
// groups. The disabled group and the other roles stay as the desktop has them, so a dark desktop
// keeps its dark base colours.
QPalette paletteFor(QPalette desktop)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // A palette read that names no group uses the current one. Setting it here makes such
        // reads of the palette passed to Theme give the colours of the group being filled.
        desktop.setCurrentColorGroup(group);
        desktop.setColor(group, QPalette::Highlight, Theme::Blue700);
        desktop.setColor(group, QPalette::HighlightedText, Qt::white);
        desktop.setColor(group, QPalette::Link, Theme::accent(desktop));
        desktop.setColor(group, QPalette::PlaceholderText, Theme::placeholder(desktop));
    }
    // The loop ends with Inactive as the current group; left so, reads that name no group would
    // give inactive colours to the caller.
    desktop.setCurrentColorGroup(QPalette::Active);
    return desktop;
}

} // namespace AppStyle
