#include "platform/ui/spoken_notice.h"

#include "platform/ui/accessible_group.h"

#include <QEvent>

namespace {

// Holds a text for its speaker until the speaker appears.
class WaitingText final : public QObject {
public:
    WaitingText(QWidget *speaker, const QString &text) : QObject(speaker), m_speaker(speaker), m_text(text)
    {
        setObjectName(QStringLiteral("spokenNoticeWaiting"));
        speaker->installEventFilter(this);
    }

    void replace(const QString &text) { m_text = text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_speaker && event->type() == QEvent::Show) {
            m_speaker->removeEventFilter(this);
            setObjectName(QString()); // done: a later text waits anew
            SpokenNotice::say(m_speaker, m_text);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_speaker;
    QString m_text;
};

} // namespace

SpokenNotice::SpokenNotice(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("spokenNotice"));
    AccessibleGroup::markAsNotification(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Showing for the screen reader, invisible to the eye: one unpainted pixel.
    setGeometry(0, 0, 1, 1);
}

SpokenNotice *SpokenNotice::of(const QWidget *within)
{
    if (!within || !within->window())
        return nullptr;
    return within->window()->findChild<SpokenNotice *>(QString(), Qt::FindDirectChildrenOnly);
}

void SpokenNotice::say(QWidget *within, const QString &text)
{
    if (!within || text.isEmpty())
        return;
    SpokenNotice *notice = of(within);
    if (!notice)
        notice = new SpokenNotice(within->window());
    // Hidden and shown again: each text is a new appearance, also the same
    // text twice ("showing" is what screen readers act on, not the name).
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
    notice->raise();
}

void SpokenNotice::sayAsShown(QWidget *speaker, const QString &text)
{
    if (!speaker)
        return;
    auto *waiting = speaker->findChild<QObject *>(QStringLiteral("spokenNoticeWaiting"), Qt::FindDirectChildrenOnly);
    if (speaker->isVisible() && speaker->parentWidget()) {
        delete waiting;
        say(speaker, text);
        return;
    }
    if (waiting)
        static_cast<WaitingText *>(waiting)->replace(text);
    else
        new WaitingText(speaker, text);
}
