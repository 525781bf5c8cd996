#include "screens/exam_form/components/exam_form_appbar.h"

#include "blocs/exam_timer/exam_timer_bloc.h"
#include "platform/errors/null_value_error.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/type_scale.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/reassurance_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

// What the title shows in place of the exam's when a value it needs is absent.
QString missing(const std::string &what)
{
    return QString::fromStdString(NullValueError(what).textForm());
}

} // namespace

namespace {

// The bar's title: one line, cut with an ellipsis where the bar is too narrow,
// so the bar and the page under it never change height. The whole title is
// its tooltip and what a screen reader says.
class BarTitle final : public QLabel {
public:
    BarTitle(const QString &title, QWidget *parent) : QLabel(parent), m_title(title)
    {
        PlainText::makePlain(this);
        PlainText::setToolTip(this, title);
        setAccessibleName(title);
        setProperty("elidesByDesign", true);
        setText(title);
    }

    QString fullTitle() const { return m_title; }
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            elide();
    }

private:
    void elide()
    {
        const QString shown = fontMetrics().elidedText(m_title, Qt::ElideRight, contentsRect().width());
        if (shown != text())
            setText(shown);
    }

    QString m_title;
};

// "Time Remaining: <b>44 min 9 sec</b>" with every digit the font's widest and
// the seconds in two: the widest the text gets while the minutes keep their
// number of digits.
QString widestTimeText(int minuteDigits, const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    return u"Time Remaining: <b>" % QString(minuteDigits, widest) % u" min " % QString(2, widest) % u" sec</b>";
}

} // namespace

QString examTitle(const ExamModel &exam)
{
    const std::string where = " of exam " + std::to_string(exam.id);
    if (!exam.term)
        return missing("term" + where);
    if (!exam.examItems)
        return missing("exam items" + where);
    if (!exam.timeLimit)
        return missing("time_limit" + where);
    std::int64_t points = 0;
    for (const ExamItemModel &item : *exam.examItems) {
        if (!item.points)
            return missing("points of exam item " + std::to_string(item.id));
        points += *item.points;
    }
    const bool named = exam.classList && exam.classList->name;
    const QString className = named ? QString::fromStdString(*exam.classList->name) : QStringLiteral("Unknown");
    return QString::fromStdString(*exam.term) % u" : " % className % u" (" % QString::number(exam.examItems->size())
           % u" Items - " % QString::number(points) % u" Points) | TIME LIMIT: " % QString::number(*exam.timeLimit)
           % u" mins.";
}

ExamFormAppbar::ExamFormAppbar(const ExamModel &exam, ExamTimerBloc *examTimerBloc, QWidget *parent)
    : QWidget(parent),
      m_examTimerBloc(examTimerBloc),
      m_title(new BarTitle(examTitle(exam), this)),
      m_countdown(new QWidget(this)),
      m_time(new QLabel(m_countdown)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("examFormAppbar"));
    // Heard by whoever reads the bar: how to hear the time without finding it.
    setAccessibleDescription(TimeLeftKey.toString(QKeySequence::NativeText)
                             + QStringLiteral(" says the time remaining"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("examTitle"));
    // A long title gives way to the time and the close button.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    TypeScale::setPixelSize(m_title, 18);

    auto *timerIcon = new QLabel(m_countdown);
    timerIcon->setPixmap(AppIcons::icon(IconGlyph::Timer).pixmap(QSize(24, 24)));
    m_time->setObjectName(QStringLiteral("examTimeText"));
    m_time->setTextFormat(Qt::RichText);
    TypeScale::setPixelSize(m_time, 16);
    m_countdown->setObjectName(QStringLiteral("examCountdown"));
    auto *countdownLayout = new QHBoxLayout(m_countdown);
    countdownLayout->setContentsMargins(0, 0, 0, 0);
    countdownLayout->setSpacing(6);
    countdownLayout->addWidget(timerIcon);
    countdownLayout->addWidget(m_time);
    m_countdown->hide();

    m_close->setObjectName(QStringLiteral("appBarCloseButton"));
    m_close->setIcon(AppIcons::icon(IconGlyph::Close));
    m_close->setIconSize(QSize(24, 24));
    m_close->setToolTip(QStringLiteral("Close App"));
    m_close->setAccessibleName(QStringLiteral("Close App"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(40, 40);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_countdown);
    layout->addSpacing(16);
    layout->addWidget(m_close);

    // The screen saves the answers on every close request, "Exit" included.
    connect(m_close, &QToolButton::clicked, this, [this] { showCloseDialog(this, {}, leavingHandsInLine()); });
    if (examTimerBloc)
        connect(examTimerBloc, &BlocNotifier::stateChanged, this, &ExamFormAppbar::showTimerState);
    showTimerState();
}

QString ExamFormAppbar::title() const
{
    return static_cast<const BarTitle *>(m_title)->fullTitle();
}

QString ExamFormAppbar::timeText() const
{
    // isVisibleTo() asks whether the countdown would show if the bar did, so the answer is right
    // even before the window is on screen. The accessible name is returned because the label's own
    // text contains markup.
    return m_countdown->isVisibleTo(this) ? m_time->accessibleName() : QString();
}

QSize ExamFormAppbar::sizeHint() const
{
    return {QWidget::sizeHint().width(), TypeScale::scaled(PreferredHeight)};
}

void ExamFormAppbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Draws the separator on the last pixel row inside the bar: at a height of 56 that is y = 55.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void ExamFormAppbar::showTimerState()
{
    const auto *remaining = m_examTimerBloc ? std::get_if<TimeRemainingState>(&m_examTimerBloc->state()) : nullptr;
    if (!remaining) {
        m_countdown->hide();
        return;
    }
    const QString time = QString::number(remaining->minutes) % u" min " % QString::number(remaining->seconds) % u" sec";
    reserveTimeWidth(remaining->minutes);
    m_time->setText(u"Time Remaining: <b>" % time % u"</b>");
    // Read out as plain text, without the markup.
    m_time->setAccessibleName(u"Time Remaining: " % time);
    m_countdown->show();
}

void ExamFormAppbar::reserveTimeWidth(int minutes)
{
    // The time takes the width of its widest text from the start, so neither
    // the title nor the close button moves as the seconds tick. It only ever
    // grows: going from 100 to 99 minutes leaves the room as it was.
    const int digits = int(QString::number(minutes).size());
    if (digits <= m_reservedMinuteDigits && m_time->font() == m_reservedFor)
        return;
    m_reservedMinuteDigits = std::max(digits, m_reservedMinuteDigits);
    m_reservedFor = m_time->font();
    QLabel sample(widestTimeText(m_reservedMinuteDigits, m_time->font()));
    sample.setFont(m_time->font());
    sample.setTextFormat(Qt::RichText);
    m_time->setMinimumWidth(std::max(m_time->minimumWidth(), sample.sizeHint().width()));
}
