#include "screens/exam_form/components/exam_form_item_widget.h"

#include "platform/ui/plain_text.h"
#include "screens/exam_form/components/exam_form_buttons.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const auto AnswerHint = QStringLiteral("Type your answer here");

// The page's own bar: a bold title over a thin line.
class QuestionBar final : public QLabel {
public:
    explicit QuestionBar(const QString &title, QWidget *parent) : QLabel(title, parent)
    {
        setObjectName(QStringLiteral("questionTitle"));
        PlainText::makePlain(this);
        setContentsMargins(16, 0, 16, 0);
        setFixedHeight(56);
        QFont titleFont = font();
        titleFont.setPixelSize(20);
        titleFont.setBold(true);
        setFont(titleFont);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QString pointsText(const ExamItemModel &item)
{
    return item.points ? QString::number(*item.points) : QStringLiteral("?");
}

} // namespace

ExamFormItemWidget::ExamFormItemWidget(const ExamItemModel &item, int position, ResponsesLogModel &response,
                                       QuestionPager *tabController, QWidget *parent)
    : QWidget(parent),
      m_response(response),
      m_title(new QuestionBar(u"Question #" % QString::number(position + 1) % u" (" % pointsText(item)
                                  % u" Points) : ",
                              this)),
      m_answer(new QPlainTextEdit),
      // Parentless until laid out below the answer: the bar joins the focus
      // chain after it, so Tab goes down the page as it reads.
      m_buttons(new ExamFormButtons(tabController))
{
    setObjectName(QStringLiteral("examFormItem"));

    auto *description = new QLabel(QString::fromStdString(item.description.value_or(std::string())));
    description->setObjectName(QStringLiteral("questionDescription"));
    PlainText::makePlain(description);
    description->setWordWrap(true);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont descriptionFont = description->font();
    descriptionFont.setPixelSize(18);
    descriptionFont.setBold(true);
    description->setFont(descriptionFont);

    m_answer->setObjectName(QStringLiteral("answerField"));
    m_answer->setPlaceholderText(AnswerHint);
    m_answer->setAccessibleName(QStringLiteral("Answer"));
    m_answer->setAccessibleDescription(AnswerHint);
    m_answer->setFixedHeight(AnswerFieldHeight);
    m_answer->setTabChangesFocus(true);
    m_answer->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { border: 1px solid black; border-radius: 4px; padding: 8px; background: white; }"));
    QFont answerFont = m_answer->font();
    answerFont.setPixelSize(16);
    m_answer->setFont(answerFont);
    m_answer->setPlainText(QString::fromStdString(response.responses.value_or(std::string())));
    connect(m_answer, &QPlainTextEdit::textChanged, this,
            [this] {
                m_response.responses = m_answer->toPlainText().toStdString();
                Q_EMIT answerChanged();
            });

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(description);
    bodyLayout->addSpacing(20);
    bodyLayout->addWidget(m_answer);
    bodyLayout->addSpacing(20);
    bodyLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("questionScroll"));
    // Not a stop of its own: Tab goes to the controls in it and scrolls them into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_buttons);
}

QString ExamFormItemWidget::title() const
{
    return m_title->text();
}
