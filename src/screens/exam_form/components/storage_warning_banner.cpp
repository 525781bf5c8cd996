/*
 * A label that stays hidden until it is given a failure reason; hiding it again is left to its
 * owner.
 */
#include "screens/exam_form/components/storage_warning_banner.h"

#include "platform/ui/plain_text.h"

StorageWarningBanner::StorageWarningBanner(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("storageWarning"));
    PlainText::makePlain(this);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(16, 10, 16, 10);
    QFont bannerFont = font();
    bannerFont.setPixelSize(15);
    setFont(bannerFont);
    setAccessibleName(QStringLiteral("Saving problem"));
    // Hidden explicitly, so showing the parent does not reveal it, and isHidden() tells whether a
    // warning is up.
    hide();
}

QString StorageWarningBanner::textFor(const QString &reason)
{
    return u"Your answers could not be saved on this computer: " % reason
        % u". Keep this window open and tell your teacher.";
}

void StorageWarningBanner::showReason(const QString &reason)
{
    setText(textFor(reason));
    // The accessible name is fixed, so the description carries the full message, reason included.
    setAccessibleDescription(text());
    show();
}
