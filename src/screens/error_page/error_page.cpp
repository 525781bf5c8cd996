/*
 * Builds a centred column of icon, heading, message and button in the constructor. The two labels
 * are the page's own store of its texts, so heading() and message() read them back from there. A
 * click on the button runs goBack(), which looks for the navigator only then and pops it.
 */
#include "screens/error_page/error_page.h"

#include "platform/ui/app_icons.h"
#include "platform/ui/navigator.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/raised_button.h"
#include "platform/ui/type_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *createText(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    PlainText::makePlain(label);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setWeight(weight);
    label->setFont(font);
    TypeScale::setPixelSize(label, pixelSize);
    return label;
}

} // namespace

ErrorPage::ErrorPage(const QString &heading, const QString &message, QWidget *parent)
    : QWidget(parent),
      m_heading(createText(heading, 18, QFont::Normal, this)),
      m_message(createText(message, 16, QFont::Bold, this))
{
    setObjectName(QStringLiteral("errorPage"));
    setAccessibleName(heading);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("errorPageIcon"));
    icon->setFixedSize(IconSize, IconSize);
    // Rendered for the pixel ratio at construction: at a ratio of 2, the 100-pixel square asks for
    // 200 device pixels a side, so the icon stays sharp.
    icon->setPixmap(AppIcons::icon(IconGlyph::ErrorOutline).pixmap(QSize(IconSize, IconSize), devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Error"));

    m_heading->setObjectName(QStringLiteral("errorPageHeading"));
    m_message->setObjectName(QStringLiteral("errorPageMessage"));

    QPushButton *goBack = createRaisedButton(QStringLiteral("Go Back"), this);
    goBack->setObjectName(QStringLiteral("goBackButton"));
    connect(goBack, &QPushButton::clicked, this, &ErrorPage::goBack);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which keeps the group in
    // the middle. With the layout's spacing at 0, the gaps are just the 20, 10 and 20 added
    // between.
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(m_heading);
    column->addSpacing(10);
    column->addWidget(m_message);
    column->addSpacing(20);
    column->addWidget(goBack, 0, Qt::AlignHCenter);
    column->addStretch();
}

QString ErrorPage::heading() const
{
    return m_heading->text();
}

QString ErrorPage::message() const
{
    return m_message->text();
}

void ErrorPage::goBack()
{
    // With no navigator found, the click does nothing.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}
